// The Java bridge stand-in: the engine's way to reach Android Java classes (read a static field,
// call a method by name, implement a Java interface by a native proxy), served on the desktop by
// a registry of simulated Java classes.
//
// Errors never throw out of the bridge and never crash: a missing class, field or method, a null
// object, or a Java-side exception is logged with Log::Error (text starting "JavaException: ") and
// reported by the call's result (ok() false, empty value). Simulated Java code signals its own
// failures by throwing JavaException, which the bridge catches and reports the same way.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JavaInstance;
class JavaObject;
class JavaProxy;
struct JavaCallResult;

// One argument or result crossing the bridge. monostate stands for void and Java null.
using JavaValue = std::variant<std::monostate, std::string, int, bool, double, JavaObject,
                               std::shared_ptr<JavaProxy>>;
using JavaArgs = std::vector<JavaValue>;

// A handle to a (simulated) Java object; null when default-constructed or when a call failed.
// Copies refer to the same object. Safe to copy and call from any thread.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

    bool ok() const { return instance_ != nullptr; }
    explicit operator bool() const { return ok(); }
    std::string className() const;  // "" when null
    const std::shared_ptr<JavaInstance>& instance() const { return instance_; }
    bool operator==(const JavaObject& other) const { return instance_ == other.instance_; }

    // Calls an instance method by name: see JavaCallResult. Arguments convert to JavaValue.
    template <typename... Args>
    JavaCallResult Call(std::string_view method, Args&&... args) const;
    JavaCallResult CallWith(std::string_view method, const JavaArgs& args) const;

private:
    std::shared_ptr<JavaInstance> instance_;
};

// What a call gave back: the value (monostate for void or on failure) and, on failure, the error.
struct JavaCallResult {
    JavaValue value;
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
    // The value as T, or T{} when it holds something else.
    template <typename T>
    T As() const {
        if (const T* v = std::get_if<T>(&value)) return *v;
        return T{};
    }
};

// Thrown by simulated Java code (a method, a field getter, a proxy's Invoke) to report a Java
// exception. The bridge catches it, logs it and turns it into a failed JavaCallResult.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using JavaMethod = std::function<JavaValue(const JavaArgs& args)>;

// The Java side of an object: its class name and its methods. Methods are defined before the
// object is handed out and are not changed afterwards, so calls need no lock; a method itself
// must be safe on whatever thread calls it.
class JavaInstance {
public:
    explicit JavaInstance(std::string className) : className_(std::move(className)) {}
    virtual ~JavaInstance() = default;

    const std::string& className() const { return className_; }
    void DefineMethod(std::string name, JavaMethod method);
    bool HasMethod(std::string_view name) const;
    JavaCallResult Invoke(std::string_view method, const JavaArgs& args) const;

private:
    std::string className_;
    std::map<std::string, JavaMethod, std::less<>> methods_;
};

// How a simulated Java class is defined in the registry. Static fields are read through their
// getter every time, as a Java static field would be.
struct JavaClassDefinition {
    std::map<std::string, std::function<JavaValue()>, std::less<>> staticFields;
    std::map<std::string, JavaMethod, std::less<>> staticMethods;
};

// The simulated Java classes that exist in this process. Thread-safe.
class JavaRegistry {
public:
    // Defines (or redefines) a class; handles made earlier keep the definition they found.
    static void Register(std::string className, JavaClassDefinition definition);
    static bool Unregister(std::string_view className);  // false when it was not registered
    static void Clear();
    static bool IsRegistered(std::string_view className);
    static std::shared_ptr<const JavaClassDefinition> Find(std::string_view className);
};

// A handle to a Java class. Constructing one for a class that does not exist logs
// "JavaException: java.lang.ClassNotFoundException: <name>" and gives a handle whose ok() is
// false; every use of such a handle fails the same way.
class JavaClass {
public:
    explicit JavaClass(std::string className);

    bool ok() const { return definition_ != nullptr; }
    const std::string& className() const { return className_; }

    // Reads a static field; on failure (no class, no field, another type) logs the error and
    // returns T{}. GetStaticValue gives the full result.
    template <typename T>
    T GetStatic(std::string_view field) const;
    JavaCallResult GetStaticValue(std::string_view field) const;

    template <typename... Args>
    JavaCallResult CallStatic(std::string_view method, Args&&... args) const {
        return CallStaticWith(method, JavaArgs{JavaValue(std::forward<Args>(args))...});
    }
    JavaCallResult CallStaticWith(std::string_view method, const JavaArgs& args) const;

private:
    std::string className_;
    std::shared_ptr<const JavaClassDefinition> definition_;
};

// A native object that implements a Java interface: subclass it and override Invoke. The Java
// side calls it through Dispatch, on a thread of the Java side's choosing, so an implementation
// must be thread-safe. Hand it across the bridge as std::shared_ptr<JavaProxy>.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;

    const std::string& interfaceName() const { return interfaceName_; }

    // The interface's methods. The default knows none: it throws JavaException (reported as a
    // failed call), as Java does for a method the proxy does not implement.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

    // What the Java side calls: Invoke, with any exception caught, logged and reported.
    JavaCallResult Dispatch(const std::string& method, const JavaArgs& args);

private:
    std::string interfaceName_;
};

// Helpers for simulated Java code reading its arguments: the i-th argument as T, or a
// JavaException naming the method when it is missing or of another type.
template <typename T>
const T& JavaArg(const JavaArgs& args, size_t index, std::string_view method);

// Logs and builds a failed result; shared by the bridge's pieces.
JavaCallResult JavaFailure(std::string error);

// ---- implementation of the templates ----

template <typename... Args>
JavaCallResult JavaObject::Call(std::string_view method, Args&&... args) const {
    return CallWith(method, JavaArgs{JavaValue(std::forward<Args>(args))...});
}

template <typename T>
T JavaClass::GetStatic(std::string_view field) const {
    JavaCallResult result = GetStaticValue(field);
    if (!result.ok()) return T{};
    if (const T* v = std::get_if<T>(&result.value)) return *v;
    JavaFailure("JavaException: java.lang.ClassCastException: static field " + className_ + "." +
                std::string(field) + " has another type");
    return T{};
}

template <typename T>
const T& JavaArg(const JavaArgs& args, size_t index, std::string_view method) {
    if (index < args.size()) {
        if (const T* v = std::get_if<T>(&args[index])) return *v;
    }
    throw JavaException("java.lang.IllegalArgumentException: " + std::string(method) +
                        ": argument " + std::to_string(index) + " is missing or of another type");
}

}  // namespace engine
