// ServicesConfig: content/config.json, read once.
#include "services/services_config.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"

namespace Corvane {
namespace {

// Loads the services settings on first use and keeps them for later callers. Get fills the cache
// through Reload, which starts from the struct's defaults, reads the file's text and lets Parse
// lay the members it finds over them. Failures are logged and leave defaults, so Get has a value
// to return either way. The URL methods join a configured host to a fixed path.
std::optional<ServicesConfig>& Cached() {
    static std::optional<ServicesConfig> config;
    return config;
}

std::string HttpsUrl(const std::string& host, const char* path) {
    return host.empty() ? std::string() : "https://" + host + path;
}

}  // namespace

std::string ServicesConfig::PingUrl() const {
    return HttpsUrl(pingHost, kPingPath);
}
std::string ServicesConfig::SwitchStateUrl() const {
    return HttpsUrl(switchStateHost, kSwitchStatePath);
}

bool ServicesConfig::Parse(const std::string& text, ServicesConfig& out, std::string& error) {
    engine::Json json;
    if (!engine::ParseJson(text, json, error)) return false;
    if (!json.is_object()) {
        error = "the settings must be a JSON object";
        return false;
    }
    auto readString = [&](const char* key, std::string& into) {
        // An absent key keeps the value already in place and logs nothing; a value of the wrong
        // type keeps it too, but with a warning.
        auto it = json.find(key);
        if (it == json.end()) return;
        if (it->is_string())
            into = it->get<std::string>();
        else
            engine::Log::Warning(std::string(kFile) + ": \"" + key + "\" must be a string");
    };
    readString("pingHost", out.pingHost);
    readString("switchStateHost", out.switchStateHost);
    auto interval = json.find("interstitialIntervalSeconds");
    if (interval != json.end()) {
        // Zero is accepted. A negative number or another type leaves the earlier value, which is
        // 90 when Reload is the caller.
        if (interval->is_number() && interval->get<double>() >= 0)
            out.interstitialIntervalSeconds = interval->get<double>();
        else
            engine::Log::Warning(std::string(kFile) +
                                 ": \"interstitialIntervalSeconds\" must be a number >= 0");
    }
    return true;
}

const ServicesConfig& ServicesConfig::Get() {
    if (!Cached()) Reload();
    return *Cached();
}

void ServicesConfig::Reload() {
    ServicesConfig config;
    std::string text, error;
    if (!engine::Content::ReadText(kFile, text, error)) {
        engine::Log::Warning(std::string("Services settings not read: ") + error);
    } else if (!Parse(text, config, error)) {
        engine::Log::Error(std::string("Services settings ") + kFile + ": " + error);
        config = ServicesConfig{};
    }
    // Assigned on every path, which lets Get dereference the optional straight after Reload.
    Cached() = config;
}

}  // namespace Corvane
