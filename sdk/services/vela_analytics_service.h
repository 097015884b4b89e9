// VelaAnalyticsService: the SDK analytics service as the SDK manager hands it out: forwards events
// to the platform implementation and builds the SDK's own records (transactions with their
// products and currencies, tutorial steps, the main-screen event).
#pragma once

#include <memory>

#include "sdk/contracts/i_vela_analytics.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// Editors get HostEditorVelaAnalytics, iPhone IphoneVelaAnalytics, Android none (forwarded
// operations then do nothing and answers are neutral). Main thread only.
//
// Record operations that merge caller keys (LogTransaction, TutorialStep) refuse a key that is
// already in the record: they throw std::invalid_argument and send nothing.
class VelaAnalyticsService : public IVelaAnalytics {
  public:
    // Throws std::runtime_error "Platform not supported for Analytics." on other platforms.
    explicit VelaAnalyticsService(IVelaServiceManager* sm);
    // Over a given implementation (a back end of the caller's; none behaves as Android).
    explicit VelaAnalyticsService(std::unique_ptr<IVelaAnalytics> implementation);
    ~VelaAnalyticsService() override;

    void LogEvent(int64_t targets, const NullableString& eventName, const VelaMap& eventParams,
                  bool timed) override;
    void LogEvent(int64_t targets, const NullableString& eventName, const VelaMap& eventParams,
                  bool timed, bool velaEvent) override;
    void EndLogEvent(const NullableString& eventName, const VelaMap& eventParams) override;
    // Sends "transaction" to DeltaDNA (targets 4) as a SDK event: "transactionName" (or
    // "transaction"), "transactionType" "PURCHASE", "productsReceived" and "productsSpent" (empty
    // maps for none), "userScore" when the game's score handler answers 0 or more, then the
    // caller's keys.
    void LogTransaction(const NullableString& transactionName, const VelaMap& productsReceived,
                        const VelaMap& productsSpent, const VelaMap& otherEventParams) override;
    VelaMap generateProductsReceived(const VelaMapList& items, const VelaMap& realCurrency,
                                     const VelaMapList& virtualCurrencies) override;
    VelaMap generateProductsSpent(const VelaMapList& items, const VelaMap& realCurrency,
                                  const VelaMapList& virtualCurrencies) override;
    // None (and an error logged) without a name or a type.
    VelaMap generateItem(int itemAmount, const NullableString& itemName,
                         const NullableString& itemType) override;
    VelaMap generateVirtualCurrency(int virtualCurrencyAmount,
                                    const NullableString& virtualCurrencyName,
                                    const NullableString& virtualCurrencyType) override;
    // {"realCurrencyAmount": amount in minor units, "realCurrencyType": code}. The amount text is
    // a decimal number ("1.99"), shifted by the currency's ISO 4217 minor-unit digits and
    // truncated toward zero, exactly ("1.99" USD -> 199, "0.999" USD -> 99, "150" JPY -> 150).
    // An unknown code gives amount 0 with a warning. Throws std::invalid_argument for amount text
    // that is not a decimal number, std::overflow_error when the minor units leave 32 bits, and
    // VelaXmlError / std::runtime_error when the ISO 4217 list cannot be read.
    VelaMap generateRealCurrency(const NullableString& realCurrencyAmount,
                                 const NullableString& realCurrencyType) override;
    void TutorialStep(bool isMandatory, int tutorialStepID, const NullableString& tutorialName,
                      const NullableString& tutorialStepName,
                      const VelaMap& additionalParams) override;
    void ReachedMainScreen(const VelaMap& additionalParams) override;
    void LevelUp(const NullableString& skinName, const NullableString& levelUpName, int level,
                 const VelaMap& additionalParams) override;
    // Copies the pairs into a map and sends it to the SDK's internal targets (3).
    void LogEvent(const NullableString& eventName, const NullableStringMap& eventParams,
                  bool timed) override;
    void EndLogEvent(const NullableString& eventName,
                     const NullableStringMap& eventParams) override;
    void LogComplexEvent(const NullableString& eventName, const VelaMap& eventParams) override;
    void ReportPurchase(const NullableString& price, const NullableString& currency,
                        const NullableString& productId) override;
    bool RequestEngagement(const NullableString& decisionPoint, const VelaMap& parameters) override;
    IVelaAnalytics* GetImplementation() override { return _impl.get(); }
    void MissionStarted(int id, const NullableString& name, const NullableString& type,
                        const VelaMap& additionalParams) override;
    void MissionComplete(const VelaMap& additionalParams) override;
    void velaStartedEvent() override;

    // The minor units of `value` in the currency `code` (see generateRealCurrency); 0 with a
    // warning for an unknown code.
    static int32_t ConvertCurrency(const std::string& code, const std::string& value);

  private:
    std::unique_ptr<IVelaAnalytics> _impl;
};

}  // namespace Corvane::Plugins::Vela
