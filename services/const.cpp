// Const: the configured server address and the switches' initial values.
#include "services/const.h"

#include "services/services_config.h"

namespace Corvane {

std::string Const::ServerUrl() {
    return SERVER_URL.empty() ? ServicesConfig::Get().SwitchStateUrl() : SERVER_URL;
}

void Const::ResetSwitches() {
    adShow = false;
    permanent_banner = false;
    inference_status = false;
    little_native_ad = false;
    box_status = false;
    table_screen = false;
    table_screen_rate = 50;
    interstitialRate = 0;
    notchHeight = 0;
    forceToExit = false;
    excludeForce = true;
    autoVedio = false;
}

}  // namespace Corvane
