// AndroidVelaAudience: the set-up check.
#include "sdk/services/android_vela_audience.h"

#include "engine/core/log.h"
#include "sdk/platform/android_vela_service_mgr.h"

namespace Corvane::Plugins::Vela {

// Keeps the manager only as its Android type; a null or differently typed one leaves a null
// pointer, which Setup later logs and reports as failure.
AndroidVelaAudience::AndroidVelaAudience(IVelaServiceManager* platformMgr)
    : _sm(dynamic_cast<AndroidVelaServiceMgr*>(platformMgr)) {}

bool AndroidVelaAudience::Setup() {
    if (_sm) return true;
    engine::Log::Error("AndroidVelaAudience::Setup - the Android Vela service manager is missing");
    return false;
}

}  // namespace Corvane::Plugins::Vela
