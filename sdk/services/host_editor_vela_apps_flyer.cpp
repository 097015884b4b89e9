// HostEditorVelaAppsFlyer: the editor's log line.
#include "sdk/services/host_editor_vela_apps_flyer.h"

#include "engine/core/log.h"
#include "sdk/services/vela_service_support.h"

namespace Corvane::Plugins::Vela {

// Writes the purchase to the editor log and sends nothing; both nullable texts pass through
// LogText so that they can be joined into the line.
void HostEditorVelaAppsFlyer::ReportPurchase(const NullableString& price,
                                             const NullableString& currency) {
    engine::Log::Info("Reporting purchase of " + LogText(price) + " " + LogText(currency) +
                      " to AppsFlyer");
}

}  // namespace Corvane::Plugins::Vela
