// The Java bridge stand-in: the class registry, class and object handles, proxies.
#include "engine/platform/java_bridge.h"

#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

// Simulates calls into Java by finding callables by name and running them. A JavaClass takes its
// definition from the mutex-guarded registry once, at construction, and serves static fields and
// methods from it; a JavaInstance holds its own methods, and JavaObject forwards to it. Failed
// lookups go straight to JavaFailure(), while callables run inside RunJava(), which turns standard
// exceptions into logged, failed results. The registry lock is not held while a method or getter
// runs.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const JavaClassDefinition>, std::less<>> classes;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Runs simulated Java code, turning what it throws into a reported failure.
template <typename F>
JavaCallResult RunJava(const std::string& where, F&& body) {
    try {
        return JavaCallResult{body(), {}};
    } catch (const JavaException& e) {
        // JavaException has to be caught first, since it is itself a std::exception. Its text is
        // expected to name a Java class already, while other exceptions get
        // java.lang.RuntimeException put in front.
        return JavaFailure("JavaException: " + std::string(e.what()) + " (in " + where + ")");
    } catch (const std::exception& e) {
        return JavaFailure("JavaException: java.lang.RuntimeException: " + std::string(e.what()) +
                           " (in " + where + ")");
    }
}

}  // namespace

JavaCallResult JavaFailure(std::string error) {
    Log::Error(error);
    // The text must not be empty: ok() tests only for an empty error, so an empty one would read
    // as success.
    return JavaCallResult{std::monostate{}, std::move(error)};
}

std::string JavaObject::className() const {
    return instance_ ? instance_->className() : "";
}

JavaCallResult JavaObject::CallWith(std::string_view method, const JavaArgs& args) const {
    if (!instance_) {
        return JavaFailure("JavaException: java.lang.NullPointerException: call of " +
                           std::string(method) + " on a null object");
    }
    return instance_->Invoke(method, args);
}

void JavaInstance::DefineMethod(std::string name, JavaMethod method) {
    // A second definition under the same name replaces the first, so there are no overloads; a
    // method sorts out its argument types itself.
    methods_[std::move(name)] = std::move(method);
}

bool JavaInstance::HasMethod(std::string_view name) const {
    return methods_.find(name) != methods_.end();
}

JavaCallResult JavaInstance::Invoke(std::string_view method, const JavaArgs& args) const {
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        return JavaFailure("JavaException: java.lang.NoSuchMethodError: no method " +
                           std::string(method) + " in " + className_);
    }
    return RunJava(className_ + "." + std::string(method), [&] { return it->second(args); });
}

void JavaRegistry::Register(std::string className, JavaClassDefinition definition) {
    // Built before locking, which keeps this allocation out of the critical section.
    auto shared = std::make_shared<const JavaClassDefinition>(std::move(definition));
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.classes[std::move(className)] = std::move(shared);
}

bool JavaRegistry::Unregister(std::string_view className) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) return false;
    // Drops only the registry's reference; a JavaClass made earlier goes on working with its
    // definition.
    r.classes.erase(it);
    return true;
}

void JavaRegistry::Clear() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.classes.clear();
}

bool JavaRegistry::IsRegistered(std::string_view className) {
    // Find() takes the lock itself, so it must not be held here: std::mutex is not recursive.
    return Find(className) != nullptr;
}

std::shared_ptr<const JavaClassDefinition> JavaRegistry::Find(std::string_view className) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    // The shared_ptr is copied under the lock, so the definition outlives an Unregister() or
    // Clear() on another thread.
    return it == r.classes.end() ? nullptr : it->second;
}

// The lookup reads className_ after the argument was moved into it, which relies on className_
// being declared before definition_ in the class.
JavaClass::JavaClass(std::string className)
    : className_(std::move(className)), definition_(JavaRegistry::Find(className_)) {
    if (!definition_) JavaFailure("JavaException: java.lang.ClassNotFoundException: " + className_);
}

JavaCallResult JavaClass::GetStaticValue(std::string_view field) const {
    // The handle does not look again, so registering the class later does not revive it; a new
    // JavaClass is needed.
    if (!definition_) {
        return JavaFailure("JavaException: java.lang.ClassNotFoundException: " + className_);
    }
    auto it = definition_->staticFields.find(field);
    if (it == definition_->staticFields.end()) {
        return JavaFailure("JavaException: java.lang.NoSuchFieldError: no static field " +
                           std::string(field) + " in " + className_);
    }
    return RunJava(className_ + "." + std::string(field), [&] { return it->second(); });
}

JavaCallResult JavaClass::CallStaticWith(std::string_view method, const JavaArgs& args) const {
    if (!definition_) {
        return JavaFailure("JavaException: java.lang.ClassNotFoundException: " + className_);
    }
    auto it = definition_->staticMethods.find(method);
    if (it == definition_->staticMethods.end()) {
        return JavaFailure("JavaException: java.lang.NoSuchMethodError: no static method " +
                           std::string(method) + " in " + className_);
    }
    return RunJava(className_ + "." + std::string(method), [&] { return it->second(args); });
}

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs&) {
    // JavaValue has no room for an error, so this throws and leaves the reporting to Dispatch(). A
    // direct call to Invoke() lets the exception out.
    throw JavaException("java.lang.NoSuchMethodError: " + interfaceName_ + "." + method +
                        " is not implemented by the proxy");
}

JavaCallResult JavaProxy::Dispatch(const std::string& method, const JavaArgs& args) {
    // The call is virtual, so overrides run inside the same guard. For interface "Listener"
    // without "onDone", the error ends in "Listener.onDone is not implemented by the proxy (in
    // Listener.onDone)".
    return RunJava(interfaceName_ + "." + method, [&] { return Invoke(method, args); });
}

}  // namespace engine
