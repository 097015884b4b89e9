// Fuzzes the SDK's local configuration reader with arbitrary text and key paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "sdk/core/vela_local_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    engine::Log::ClearHistory();
    std::string input(reinterpret_cast<const char*>(data), size);
    // The first line is a key path ("a/b/c"), the rest the configuration text.
    auto newline = input.find('\n');
    std::string pathText = newline == std::string::npos ? input : input.substr(0, newline);
    std::string json = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    Corvane::Plugins::Vela::VelaLocalConfig::Path path;
    std::string part;
    for (char c : pathText) {
        if (c == '/') {
            path.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    path.push_back(part);
    Corvane::Plugins::Vela::VelaLocalConfig config(json);
    (void)config.Get(path);
    (void)config.GetString(path, std::string("default"));
    (void)config.GetLong(path, 7);
    (void)config.GetBool(path, true);
    (void)config.GetArray(path);
    return 0;
}
