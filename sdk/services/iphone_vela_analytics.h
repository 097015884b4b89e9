// IphoneVelaAnalytics: analytics over the iPhone native SDK. Maps are handed to the native side as
// JSON texts; the native library is a stand-in in this build, so nothing is sent.
#pragma once

#include "sdk/contracts/i_vela_analytics.h"

namespace Corvane::Plugins::Vela {

class IphoneVelaAnalytics : public IVelaAnalytics {
  public:
    void LogEvent(int64_t targets, const NullableString& eventName, const VelaMap& eventParams,
                  bool timed) override;
    void LogEvent(int64_t targets, const NullableString& eventName, const VelaMap& eventParams,
                  bool timed, bool velaEvent) override;
    void EndLogEvent(const NullableString& eventName, const VelaMap& eventParams) override;
    void LogTransaction(const NullableString&, const VelaMap&, const VelaMap&,
                        const VelaMap&) override {}
    VelaMap generateProductsReceived(const VelaMapList&, const VelaMap&,
                                     const VelaMapList&) override;
    VelaMap generateProductsSpent(const VelaMapList&, const VelaMap&, const VelaMapList&) override;
    VelaMap generateItem(int, const NullableString&, const NullableString&) override;
    VelaMap generateVirtualCurrency(int, const NullableString&, const NullableString&) override;
    VelaMap generateRealCurrency(const NullableString&, const NullableString&) override;
    void TutorialStep(bool, int, const NullableString&, const NullableString&,
                      const VelaMap&) override {}
    void ReachedMainScreen(const VelaMap&) override {}
    // "userLevel", "levelUpName", "skinName" and the additional parameters.
    void LevelUp(const NullableString& skinName, const NullableString& levelUpName, int level,
                 const VelaMap& additionalParams) override;
    void LogEvent(const NullableString& eventName, const NullableStringMap& eventParams,
                  bool timed) override;
    void EndLogEvent(const NullableString& eventName,
                     const NullableStringMap& eventParams) override;
    void LogComplexEvent(const NullableString& eventName, const VelaMap& eventParams) override;
    void ReportPurchase(const NullableString& price, const NullableString& currency,
                        const NullableString& productId) override;
    bool RequestEngagement(const NullableString& decisionPoint, const VelaMap& parameters) override;
    IVelaAnalytics* GetImplementation() override { return this; }
    // "missionID" (decimal text), "missionName", "missionType", the additional parameters, and
    // "isTutorial" false.
    void MissionStarted(int id, const NullableString& name, const NullableString& type,
                        const VelaMap& additionalParams) override;
    // The additional parameters with "isTutorial" false.
    void MissionComplete(const VelaMap& additionalParams) override;
    void velaStartedEvent() override {}

    // The native parameters the three operations above prepare (exposed for tests).
    static VelaMap LevelUpParams(const NullableString& skinName, const NullableString& levelUpName,
                                 int level, const VelaMap& additionalParams);
    static VelaMap MissionStartedParams(int id, const NullableString& name,
                                        const NullableString& type,
                                        const VelaMap& additionalParams);
    static VelaMap MissionCompleteParams(const VelaMap& additionalParams);
};

}  // namespace Corvane::Plugins::Vela
