// PersistentEvent: an Event whose content can also name calls ("onClick": [{"target":
// "Canvas/Settings", "method": "ToggleSettings", "argument": "true"}]). A call sends the message
// to the target object (its components' message tables); the method "SetActive" switches the
// object itself. Authored calls run first, then listeners added by code. RemoveAllListeners
// removes only the listeners added by code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object_ptr.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class GameObject;

struct PersistentCall {
    ObjectPtr<GameObject> target;
    std::string method;
    // Passed to the handler; when empty, the event's own argument is passed (as text).
    std::string argument;

    void Invoke(const std::string& eventArgument) const;
    void VisitFields(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("method", method);
        v.Field("argument", argument);
    }
};

namespace detail {
inline std::string EventArgText() {
    return {};
}
inline std::string EventArgText(bool b) {
    return b ? "true" : "false";
}
inline std::string EventArgText(const std::string& s) {
    return s;
}
inline std::string EventArgText(int i) {
    return std::to_string(i);
}
inline std::string EventArgText(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
inline std::string EventArgText(Vec2 v) {
    return EventArgText(v.x) + "," + EventArgText(v.y);
}
}  // namespace detail

template <class... Args>
class PersistentEvent : public Event<Args...> {
  public:
    std::vector<PersistentCall> persistentCalls;

    void Invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            std::string text = detail::EventArgText(args...);
            auto calls = persistentCalls;  // a call may change the list
            for (auto& c : calls) c.Invoke(text);
        }
        Event<Args...>::Invoke(args...);
    }
};

template <class... Args>
struct FieldCodec<PersistentEvent<Args...>, void> {
    static void Load(const FieldJson& j, PersistentEvent<Args...>& v, FieldVisitor& visitor) {
        FieldCodec<std::vector<PersistentCall>>::Load(j, v.persistentCalls, visitor);
    }
    static FieldJson Dump(PersistentEvent<Args...>& v, FieldVisitor& visitor) {
        return FieldCodec<std::vector<PersistentCall>>::Dump(v.persistentCalls, visitor);
    }
};

}  // namespace engine
