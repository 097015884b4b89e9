// Fuzzes content/config.json (the services' hosts and switches): any bytes give a configuration
// or a reason.
#include "fuzz/fuzz_support.h"
#include "services/services_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    Corvane::ServicesConfig config;
    std::string error;
    if (Corvane::ServicesConfig::Parse(fuzz::Text(data, size), config, error)) (void)config.PingUrl();
    return 0;
}
