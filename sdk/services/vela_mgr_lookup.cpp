// FindVelaMgr: VelaMgr::Instance() without the exception.
#include "sdk/services/vela_mgr_lookup.h"

#include <exception>

#include "sdk/core/vela_mgr.h"

namespace Corvane::Plugins::Vela {

VelaMgr* FindVelaMgr() {
    try {
        return VelaMgr::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace Corvane::Plugins::Vela
