// HostEditorVelaAnalytics: the editor's log lines.
#include "sdk/services/host_editor_vela_analytics.h"

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Replaces analytics in the editor with log output. The generate methods ignore their input and
// return null maps, so code that builds event parameters from them must accept null, while the two
// log methods write one information line per call.
VelaMap HostEditorVelaAnalytics::generateProductsReceived(const VelaMapList&, const VelaMap&,
                                                          const VelaMapList&) {
    return nullptr;
}
VelaMap HostEditorVelaAnalytics::generateProductsSpent(const VelaMapList&, const VelaMap&,
                                                       const VelaMapList&) {
    return nullptr;
}
VelaMap HostEditorVelaAnalytics::generateItem(int, const NullableString&, const NullableString&) {
    return nullptr;
}
VelaMap HostEditorVelaAnalytics::generateVirtualCurrency(int, const NullableString&,
                                                         const NullableString&) {
    return nullptr;
}
VelaMap HostEditorVelaAnalytics::generateRealCurrency(const NullableString&,
                                                      const NullableString&) {
    return nullptr;
}

void HostEditorVelaAnalytics::LogEvent(const NullableString& eventName, const NullableStringMap&,
                                       bool timed) {
    // The parameter map is not printed: the arrow is followed directly by ", timed:" and the flag,
    // even when parameters were supplied.
    engine::Log::Info("Vela Analytic Event: " + LogText(eventName) + " -> " +
                      ", timed:" + BoolText(timed));
}

void HostEditorVelaAnalytics::LogComplexEvent(const NullableString& eventName,
                                              const VelaMap& eventParams) {
    // Here the parameters are written out as JSON. A null map from the generate methods reaches
    // DumpJson unchanged, as there is no check before it.
    engine::Log::Info("Vela Analytic Log Complex Event: " + LogText(eventName) + " -> " +
                      engine::DumpJson(eventParams));
}

}  // namespace Corvane::Plugins::Vela
