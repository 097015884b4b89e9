// VelaTypeRegistry: the table behind the SDK manager's lookups by class name.
#include "sdk/core/vela_type_registry.h"

#include <mutex>

namespace Corvane::Plugins::Vela {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, VelaTypeInfo> types;
};

// Built on first use: registrars run from static initialisers in any order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void VelaTypeRegistry::Register(VelaTypeInfo info) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string name = info.fullName;
    r.types[name] = std::move(info);
}

bool VelaTypeRegistry::Unregister(const std::string& fullName) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.types.erase(fullName) > 0;
}

std::optional<VelaTypeInfo> VelaTypeRegistry::Find(const std::string& fullName) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.types.find(fullName);
    if (it == r.types.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> VelaTypeRegistry::Names() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.types.size());
    for (auto& [name, info] : r.types) names.push_back(name);
    return names;
}

}  // namespace Corvane::Plugins::Vela
