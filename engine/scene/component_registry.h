// ComponentRegistry: component types by name, with their factories and message tables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message_table.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::unique_ptr<MessageTable> messages;  // null when the type has no handlers
};

class ComponentRegistry {
public:
    static void Register(ComponentType type);
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> Names();
    static std::unique_ptr<Component> Create(const std::string& name);
};

namespace detail {
template <class T>
concept HasMessages = requires(MessageTable& t) { T::RegisterMessages(t); };

template <class T>
struct ComponentRegistrar {
    ComponentRegistrar() {
        ComponentType type;
        type.name = T::kTypeName;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (HasMessages<T>) {
            type.messages = std::make_unique<MessageTable>();
            T::RegisterMessages(*type.messages);
        }
        ComponentRegistry::Register(std::move(type));
    }
};
}  // namespace detail

// Registers a component type (with ENGINE_COMPONENT in its class) so content can name it.
// A type with `static void RegisterMessages(engine::MessageTable&)` also gets a message table.
#define ENGINE_REGISTER_COMPONENT_CAT2(a, b) a##b
#define ENGINE_REGISTER_COMPONENT_CAT(a, b) ENGINE_REGISTER_COMPONENT_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(Type) \
    static ::engine::detail::ComponentRegistrar<Type> ENGINE_REGISTER_COMPONENT_CAT(kRegistrar_, __COUNTER__)

}  // namespace engine
