// Per-type tables of the handlers that SendMessage (and the native bridges) may call by name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Component;

// Whether a handler is part of the type's public surface. The native synchronous bridge may reach
// only non-public handlers, so the flag is part of the table, not a convention.
enum class MessageVisibility { Public, NonPublic };

struct MessageEntry {
    std::string name;
    MessageVisibility visibility = MessageVisibility::Public;
    bool takesArgument = false;
    bool returnsValue = false;
    // Calls the handler on `target` (whose type owns the table); the result is set only for
    // handlers that return a string.
    std::function<std::optional<std::string>(Component& target, const std::string& arg)> call;
};

class MessageTable {
public:
    template <class T>
    MessageTable& Add(const std::string& name, void (T::*fn)(), MessageVisibility vis) {
        return Push(name, vis, false, false, [fn](Component& c, const std::string&) {
            (static_cast<T&>(c).*fn)();
            return std::optional<std::string>{};
        });
    }
    template <class T>
    MessageTable& Add(const std::string& name, void (T::*fn)(const std::string&), MessageVisibility vis) {
        return Push(name, vis, true, false, [fn](Component& c, const std::string& a) {
            (static_cast<T&>(c).*fn)(a);
            return std::optional<std::string>{};
        });
    }
    template <class T>
    MessageTable& Add(const std::string& name, void (T::*fn)(std::string), MessageVisibility vis) {
        return Push(name, vis, true, false, [fn](Component& c, const std::string& a) {
            (static_cast<T&>(c).*fn)(a);
            return std::optional<std::string>{};
        });
    }
    template <class T>
    MessageTable& Add(const std::string& name, std::string (T::*fn)(), MessageVisibility vis) {
        return Push(name, vis, false, true, [fn](Component& c, const std::string&) {
            return std::optional<std::string>{(static_cast<T&>(c).*fn)()};
        });
    }
    template <class T>
    MessageTable& Add(const std::string& name, std::string (T::*fn)(const std::string&), MessageVisibility vis) {
        return Push(name, vis, true, true, [fn](Component& c, const std::string& a) {
            return std::optional<std::string>{(static_cast<T&>(c).*fn)(a)};
        });
    }
    template <class T>
    MessageTable& Add(const std::string& name, std::string (T::*fn)(std::string), MessageVisibility vis) {
        return Push(name, vis, true, true, [fn](Component& c, const std::string& a) {
            return std::optional<std::string>{(static_cast<T&>(c).*fn)(a)};
        });
    }

    const MessageEntry* Find(const std::string& name) const {
        for (auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<MessageEntry>& entries() const { return entries_; }

private:
    MessageTable& Push(const std::string& name, MessageVisibility vis, bool arg, bool ret,
                       std::function<std::optional<std::string>(Component&, const std::string&)> call) {
        entries_.push_back({name, vis, arg, ret, std::move(call)});
        return *this;
    }
    std::vector<MessageEntry> entries_;
};

}  // namespace engine
