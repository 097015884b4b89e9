// FieldVisitor: one list of a component's fields serves loading from JSON, dumping and cloning.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/json.h"
#include "engine/core/object_ptr.h"

namespace engine {

class GameObject;
class Object;
class FieldVisitor;

using FieldJson = Json;

// Resolves object references written as paths once every object of a file exists, and writes
// references back as paths when dumping.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // Loading: remember that `path` must be resolved later and handed to `assign`.
    virtual void Defer(const std::string& path, std::function<void(GameObject*)> assign) = 0;
    // Dumping: the text written for a reference to `target`.
    virtual std::string PathOf(const GameObject* target) const = 0;
};

template <class T, class = void>
struct FieldCodec;

class FieldVisitor {
public:
    enum class Mode { Load, Dump };

    FieldVisitor(Mode mode, FieldJson* json, ReferenceResolver* refs) : mode_(mode), json_(json), refs_(refs) {}

    bool loading() const { return mode_ == Mode::Load; }
    bool dumping() const { return mode_ == Mode::Dump; }
    Mode mode() const { return mode_; }
    FieldJson& json() { return *json_; }
    ReferenceResolver* refs() const { return refs_; }

    // Loading leaves the field untouched when the key is absent; a value of the wrong type is
    // recorded as an error naming the field and the value is left untouched.
    template <class T>
    void Field(const char* name, T& value) {
        if (mode_ == Mode::Load) {
            if (!json_->is_object()) return;
            auto it = json_->find(name);
            if (it == json_->end()) return;
            std::string previous = fieldPath_;
            fieldPath_ = previous.empty() ? name : previous + "." + name;
            try {
                FieldCodec<T>::Load(*it, value, *this);
            } catch (const std::exception& e) {
                errors_.push_back("field '" + fieldPath_ + "': " + e.what());
            }
            fieldPath_ = previous;
        } else {
            (*json_)[name] = FieldCodec<T>::Dump(value, *this);
        }
    }

    const std::vector<std::string>& errors() const { return errors_; }
    void AddError(std::string e) { errors_.push_back(std::move(e)); }

private:
    Mode mode_;
    FieldJson* json_;
    ReferenceResolver* refs_;
    std::string fieldPath_;
    std::vector<std::string> errors_;
};

// A JSON number as T, refused (with a message) when T cannot hold it: converting an out-of-range
// number would be undefined, or would quietly give another value (4294967304 read as 8).
template <class T>
T CheckedNumber(const FieldJson& j) {
    auto outside = [&j] { return std::runtime_error("the number " + j.dump() + " is outside the range of the field"); };
    if constexpr (std::is_integral_v<T>) {
        constexpr bool kWide = sizeof(T) >= sizeof(int64_t);
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw outside();
            return static_cast<T>(u);
        }
        if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (!kWide && i > static_cast<int64_t>(std::numeric_limits<T>::max())))
                throw outside();
            return static_cast<T>(i);
        }
        // A number with a fraction or an exponent: truncated as before, when T can hold it.
        const double d = j.get<double>();
        if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) && d < std::ldexp(1.0, std::numeric_limits<T>::digits)))
            throw outside();
        return static_cast<T>(d);
    } else {
        const double d = j.get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) throw outside();
        return static_cast<T>(d);
    }
}

// Plain values: whatever nlohmann converts (numbers, bools, strings, enums, math types).
template <class T, class>
struct FieldCodec {
    static void Load(const FieldJson& j, T& v, FieldVisitor&) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean() && !j.is_number_integer()) throw std::runtime_error("expected a boolean");
            v = j.is_boolean() ? j.get<bool>() : j.get<int64_t>() != 0;
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!j.is_number()) throw std::runtime_error("expected a number");
            v = CheckedNumber<T>(j);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) throw std::runtime_error("expected a string");
            v = j.get<std::string>();
        } else {
            v = j.get<T>();
        }
    }
    static FieldJson Dump(const T& v, FieldVisitor&) { return FieldJson(v); }
};

// Structs that list their own fields: void VisitFields(FieldVisitor&).
template <class T>
struct FieldCodec<T, std::void_t<decltype(std::declval<T&>().VisitFields(std::declval<FieldVisitor&>()))>> {
    static void Load(const FieldJson& j, T& v, FieldVisitor& outer) {
        if (!j.is_object()) throw std::runtime_error("expected an object");
        FieldJson copy = j;
        FieldVisitor inner(FieldVisitor::Mode::Load, &copy, outer.refs());
        v.VisitFields(inner);
        for (auto& e : inner.errors()) outer.AddError(e);
    }
    static FieldJson Dump(T& v, FieldVisitor& outer) {
        FieldJson out = FieldJson::object();
        FieldVisitor inner(FieldVisitor::Mode::Dump, &out, outer.refs());
        v.VisitFields(inner);
        return out;
    }
    static FieldJson Dump(const T& v, FieldVisitor& outer) { return Dump(const_cast<T&>(v), outer); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(const FieldJson& j, std::vector<T>& v, FieldVisitor& visitor) {
        if (!j.is_array()) throw std::runtime_error("expected an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Load(j[i], v[i], visitor);
    }
    static FieldJson Dump(std::vector<T>& v, FieldVisitor& visitor) {
        FieldJson out = FieldJson::array();
        for (auto& e : v) out.push_back(FieldCodec<T>::Dump(e, visitor));
        return out;
    }
};

// A reference to another object of the file, written as its path; a component reference picks
// that object's first component of the type. null or "" is no reference; "." is the prefab's root.
GameObject* ObjectOfReference(Object* target);
template <class T>
struct FieldCodec<ObjectPtr<T>> {
    static void Load(const FieldJson& j, ObjectPtr<T>& v, FieldVisitor& visitor) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throw std::runtime_error("expected a path string or null");
        std::string path = j.get<std::string>();
        if (path.empty()) {
            v = nullptr;
            return;
        }
        if (!visitor.refs()) throw std::runtime_error("references are not allowed here");
        ObjectPtr<T>* slot = &v;
        // "." is the root of the file's object (a prefab referring to itself).
        visitor.refs()->Defer(path == "." ? std::string() : path, [slot](GameObject* go) { *slot = ResolveAs(go); });
    }
    static FieldJson Dump(const ObjectPtr<T>& v, FieldVisitor& visitor) {
        T* t = v.get();
        if (!t || !visitor.refs()) return nullptr;
        return visitor.refs()->PathOf(ObjectOfReference(t));
    }
    static T* ResolveAs(GameObject* go);
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <class T>
T* FieldCodec<ObjectPtr<T>>::ResolveAs(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        return go;
    } else {
        return go->GetComponent<T>();
    }
}
}  // namespace engine
