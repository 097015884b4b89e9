// IphoneVelaBannersService: set-up.
#include "sdk/services/iphone_vela_banners_service.h"

#include "sdk/services/vela_banners_utils.h"

namespace Corvane::Plugins::Vela {

// A false answer does not mean nothing was done: the house-ads copy has already run by then.
bool IphoneVelaBannersService::Setup() {
    VelaBannersUtils::CopyHouseAdsDirToVelahomeFolder();
    return false;
}

}  // namespace Corvane::Plugins::Vela
