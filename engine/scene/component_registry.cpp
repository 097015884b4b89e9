// Component type registry.
#include "engine/scene/component_registry.h"

#include <map>

namespace engine {
namespace {
// Keeps component types in one map by name, filled by Register and read by the lookups and Create.
// Being a function-local static, it is built on first use, so registrars in other source files can
// run during static initialisation in any order.
std::map<std::string, ComponentType>& Types() {
    static std::map<std::string, ComponentType> types;
    return types;
}
}  // namespace

void ComponentRegistry::Register(ComponentType type) {
    std::string name = type.name;
    // Registering a name again replaces the earlier type.
    Types()[name] = std::move(type);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Types()) out.push_back(k);
    return out;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    const ComponentType* t = Find(name);
    if (!t || !t->create) return nullptr;
    return t->create();
}

}  // namespace engine
