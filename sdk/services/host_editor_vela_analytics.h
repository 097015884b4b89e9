// HostEditorVelaAnalytics: the editor's analytics: logs the events it would send and builds no
// records of its own.
#pragma once

#include "sdk/contracts/i_vela_analytics.h"

namespace Corvane::Plugins::Vela {

// Answers the analytics interface in the editor, mostly with empty bodies that drop their
// arguments. The int64_t overloads of LogEvent do nothing, while the overload taking a string map
// and LogComplexEvent write to the log, so the overload a call resolves to decides whether a trace
// appears. The class has no fields, so no call depends on an earlier one.
class HostEditorVelaAnalytics : public IVelaAnalytics {
  public:
    // The leading int64_t separates this overload from the string-map one; an event sent through
    // it leaves no line in the editor log.
    void LogEvent(int64_t, const NullableString&, const VelaMap&, bool) override {}
    void LogEvent(int64_t, const NullableString&, const VelaMap&, bool, bool) override {}
    void EndLogEvent(const NullableString&, const VelaMap&) override {}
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
    void LevelUp(const NullableString&, const NullableString&, int, const VelaMap&) override {}
    // Logs "Vela Analytic Event: <name> -> , timed:<True|False>" (the parameters are not printed).
    void LogEvent(const NullableString& eventName, const NullableStringMap& eventParams,
                  bool timed) override;
    // Empty, so a timed event logged through the string-map LogEvent gets no closing line.
    void EndLogEvent(const NullableString&, const NullableStringMap&) override {}
    // Logs "Vela Analytic Log Complex Event: <name> -> <parameters as JSON>".
    void LogComplexEvent(const NullableString& eventName, const VelaMap& eventParams) override;
    void ReportPurchase(const NullableString&, const NullableString&,
                        const NullableString&) override {}
    // False for every input, so code that waits for a true answer does not get one in the editor.
    bool RequestEngagement(const NullableString&, const VelaMap&) override { return false; }
    IVelaAnalytics* GetImplementation() override { return this; }
    void MissionStarted(int, const NullableString&, const NullableString&,
                        const VelaMap&) override {}
    void MissionComplete(const VelaMap&) override {}
    void velaStartedEvent() override {}
};

}  // namespace Corvane::Plugins::Vela
