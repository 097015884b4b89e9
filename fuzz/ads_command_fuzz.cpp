// Fuzzes the simulated ads plugin's command parser, which reads what the game sends it: any
// bytes give a command number or a reason, under the size and depth limits of all outside JSON.
#include "engine/platform/simulated_ads_plugin.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int cmd = 0;
    std::string error;
    const bool ok = engine::SimulatedAdsPlugin::ParseCommand(fuzz::Text(data, size), cmd, error);
    if (ok && size > engine::SimulatedAdsPlugin::kMaxCommandBytes) __builtin_trap();
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
