// IVelaAnalytics: the SDK analytics service (events, transactions, tutorial and mission records).
#pragma once

#include <cstdint>

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots. `targets` are
// AnalyticsTargets bits. Maps are VelaMap objects; a null VelaMap is none.
class IVelaAnalytics : public virtual IVelaService {
  public:
    virtual void LogEvent(int64_t targets, const NullableString& eventName,
                          const VelaMap& eventParams, bool timed) = 0;
    // velaEvent marks an event the SDK itself generates (transactions, tutorial steps, ...).
    virtual void LogEvent(int64_t targets, const NullableString& eventName,
                          const VelaMap& eventParams, bool timed, bool velaEvent) = 0;
    virtual void EndLogEvent(const NullableString& eventName, const VelaMap& eventParams) = 0;
    virtual void LogTransaction(const NullableString& transactionName,
                                const VelaMap& productsReceived, const VelaMap& productsSpent,
                                const VelaMap& otherEventParams) = 0;
    virtual VelaMap generateProductsReceived(const VelaMapList& items, const VelaMap& realCurrency,
                                             const VelaMapList& virtualCurrencies) = 0;
    virtual VelaMap generateProductsSpent(const VelaMapList& items, const VelaMap& realCurrency,
                                          const VelaMapList& virtualCurrencies) = 0;
    virtual VelaMap generateItem(int itemAmount, const NullableString& itemName,
                                 const NullableString& itemType) = 0;
    virtual VelaMap generateVirtualCurrency(int virtualCurrencyAmount,
                                            const NullableString& virtualCurrencyName,
                                            const NullableString& virtualCurrencyType) = 0;
    virtual VelaMap generateRealCurrency(const NullableString& realCurrencyAmount,
                                         const NullableString& realCurrencyType) = 0;
    virtual void TutorialStep(bool isMandatory, int tutorialStepID,
                              const NullableString& tutorialName,
                              const NullableString& tutorialStepName,
                              const VelaMap& additionalParams) = 0;
    virtual void ReachedMainScreen(const VelaMap& additionalParams) = 0;
    virtual void LevelUp(const NullableString& skinName, const NullableString& levelUpName,
                         int level, const VelaMap& additionalParams) = 0;
    virtual void LogEvent(const NullableString& eventName, const NullableStringMap& eventParams,
                          bool timed) = 0;
    virtual void EndLogEvent(const NullableString& eventName,
                             const NullableStringMap& eventParams) = 0;
    virtual void LogComplexEvent(const NullableString& eventName, const VelaMap& eventParams) = 0;
    virtual void ReportPurchase(const NullableString& price, const NullableString& currency,
                                const NullableString& productId) = 0;
    virtual bool RequestEngagement(const NullableString& decisionPoint,
                                   const VelaMap& parameters) = 0;
    // The platform object that does the work (a wrapper's target; a platform object itself or
    // nullptr). Not owned by the caller.
    virtual IVelaAnalytics* GetImplementation() = 0;
    virtual void MissionStarted(int id, const NullableString& name, const NullableString& type,
                                const VelaMap& additionalParams) = 0;
    virtual void MissionComplete(const VelaMap& additionalParams) = 0;
};

}  // namespace Corvane::Plugins::Vela
