// The service contracts: a platform object may implement several of them and is still one service.
#include "sdk/contracts/i_vela_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "sdk/contracts/i_vela_analytics.h"
#include "sdk/contracts/i_vela_android_service.h"
#include "sdk/contracts/i_vela_app_life_cycle_manager.h"
#include "sdk/contracts/i_vela_apps_flyer.h"
#include "sdk/contracts/i_vela_audience.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_billing.h"
#include "sdk/contracts/i_vela_consent.h"
#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/contracts/i_vela_cross_device_persistency.h"
#include "sdk/contracts/i_vela_cross_device_persistency_internal.h"
#include "sdk/contracts/i_vela_external_configuration.h"
#include "sdk/contracts/i_vela_game_level_data.h"
#include "sdk/contracts/i_vela_in_app_purchase.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_locations_listner_interface.h"
#include "sdk/contracts/i_vela_native_campaign.h"
#include "sdk/contracts/i_vela_rate_us.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "sdk/contracts/i_vela_share.h"
#include "sdk/contracts/i_vela_singular.h"
#include "sdk/contracts/i_vela_social.h"
#include "sdk/contracts/i_vela_splash.h"

namespace Corvane::Plugins::Vela {
namespace {

// The listener contracts are receivers, not services.
static_assert(!std::is_base_of_v<IVelaService, IVelaLocationsListnerInterface>);
// These are settled at compile time: a contract that gains or loses the service base stops the
// build. is_base_of does not tell whether that base is shared between contracts, which is left to
// the test below.
static_assert(!std::is_base_of_v<IVelaService, IVelaCrossDevicePersistencyInternal>);
static_assert(!std::is_base_of_v<IVelaService, IVelaAndroidService>);
static_assert(std::is_base_of_v<IVelaService, IVelaBilling>);
static_assert(std::is_base_of_v<IVelaService, IVelaSocial>);

// A stand-in that plays both the consent and the rate-us service, as a test double might.
class ConsentAndRateUs : public IVelaConsent, public IVelaRateUs {
  public:
    // Counts start notices per object, so 2 would mean that it was told once for each contract.
    int started = 0;
    // One override answers for both contracts, since they share the same service base.
    void velaStartedEvent() override { ++started; }
    // The test calls none of the methods from here down, so their fixed answers have no bearing on
    // its result.
    ConsentType GetConsent() override { return ConsentType::PA; }
    void SetConsent(ConsentType) override {}
    void ForgetUser() override {}
    bool ShouldShowPrivacyPolicyOption() override { return true; }
    void ShowPrivacySettings() override {}
    bool SmallSatisfactionPointReached() override { return false; }
    bool LargeSatisfactionPointReached() override { return false; }
    bool ShouldShowRateUs() override { return false; }
    void Show(bool) override {}
    void NeverShow() override {}
};

// The conversion to IVelaService compiles only while both contracts inherit that base virtually;
// with two separate bases it would be ambiguous.
TEST(IVelaServiceTest, AnObjectImplementingTwoContractsIsOneServiceAndHearsTheStartOnce) {
    auto both = std::make_unique<ConsentAndRateUs>();
    IVelaService* asService = both.get();  // unambiguous: one IVelaService base
    // Starting from either contract, the cast must arrive at the same base address, so a list of
    // services can recognise the object by its pointer.
    EXPECT_EQ(dynamic_cast<IVelaService*>(static_cast<IVelaConsent*>(both.get())), asService);
    EXPECT_EQ(dynamic_cast<IVelaService*>(static_cast<IVelaRateUs*>(both.get())), asService);

    // The list holds plain pointers and owns nothing; `both` keeps the object alive while the loop
    // runs.
    std::vector<IVelaService*> registered = {asService};
    for (IVelaService* service : registered) service->velaStartedEvent();
    EXPECT_EQ(both->started, 1);

    // Owners may hold and delete a service through any of its contracts.
    std::unique_ptr<IVelaRateUs> owner(both.release());
    // Deleting through IVelaRateUs is defined only if that contract has a virtual destructor. From
    // here on asService and the pointer in `registered` dangle, and `both` has been null since the
    // release.
    owner.reset();
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
