// VelaServiceSource: where the game's services code gets the SDK manager's services. By default
// the SDK manager itself (VelaMgr), asked at the moment of use; tests put a source with services
// of their own in its place, to exercise the paths of an SDK that offers them.
#pragma once

#include <memory>

#include "sdk/contracts/vela_types.h"

namespace Corvane {
namespace Plugins::Vela {
class IVelaAnalytics;
class IVelaBanners;
class IVelaBilling;
class IVelaConsent;
class IVelaCrashTool;
class IVelaLocationManagerService;
class IVelaRateUs;
class IVelaRewardedAds;
}  // namespace Plugins::Vela

// Every getter may answer null: the service is absent. Main thread.
class VelaServiceSource {
  public:
    virtual ~VelaServiceSource() = default;

    // The manager's own operations; nothing (false) when the manager cannot be made.
    virtual bool Setup(const Plugins::Vela::NullableString& language,
                       const Plugins::Vela::NullableString& configJson);
    virtual void AppIsReady();
    virtual bool OnBackPressed();

    virtual Plugins::Vela::IVelaBilling* GetBilling();
    virtual Plugins::Vela::IVelaRewardedAds* GetRewardedAdsService();
    virtual Plugins::Vela::IVelaLocationManagerService* GetLocationManagerService();
    virtual Plugins::Vela::IVelaBanners* GetBannersService();
    virtual Plugins::Vela::IVelaRateUs* GetRateUs();
    virtual Plugins::Vela::IVelaCrashTool* GetCrashMonitoringToolService();
    virtual Plugins::Vela::IVelaAnalytics* GetAnalyticsService();
    virtual Plugins::Vela::IVelaConsent* GetConsentService();

    // The source in use (the SDK manager unless one was set).
    static VelaServiceSource& Current();
    // Null goes back to the SDK manager.
    static void Set(std::shared_ptr<VelaServiceSource> source);
};

}  // namespace Corvane
