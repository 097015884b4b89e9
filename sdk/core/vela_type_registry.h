// VelaTypeRegistry: the SDK layer's classes by full name ("Corvane.Plugins.Vela.X"), with the
// constructor that takes the root service manager and the static operations callable by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

class IVelaServiceManager;

// C++ has no run-time type lookup by name, so a class the SDK manager may look up by name
// registers here (usually from a static object in its own source file).
struct VelaTypeInfo {
    using ServiceFactory = std::function<std::unique_ptr<IVelaService>(IVelaServiceManager*)>;
    using StaticOperation = std::function<VelaValue()>;

    std::string fullName;    // "Corvane.Plugins.Vela.VelaAnalyticsService"
    std::string moduleName;  // the library that holds the class, for log lines
    // The constructor taking exactly one IVelaServiceManager; empty when the class has none.
    ServiceFactory constructWithServiceManager;
    // Static operations without arguments, by name; the answer is a JSON value (null for none).
    std::map<std::string, StaticOperation> staticOperations;
};

// Safe from any thread. Registering a name again replaces the earlier entry.
class VelaTypeRegistry {
  public:
    static constexpr const char* kNamespace = "Corvane.Plugins.Vela.";
    static constexpr const char* kModuleName = "pinstring_game";

    static void Register(VelaTypeInfo info);
    static bool Unregister(const std::string& fullName);
    // A copy, so the entry stays usable while another thread registers.
    static std::optional<VelaTypeInfo> Find(const std::string& fullName);
    static std::vector<std::string> Names();
};

namespace detail {
// Registers T under "Corvane.Plugins.Vela." + shortName with a factory `new T(serviceManager)`.
template <class T>
struct VelaServiceTypeRegistrar {
    explicit VelaServiceTypeRegistrar(const char* shortName) {
        VelaTypeInfo info;
        info.fullName = std::string(VelaTypeRegistry::kNamespace) + shortName;
        info.moduleName = VelaTypeRegistry::kModuleName;
        info.constructWithServiceManager =
            [](IVelaServiceManager* mgr) -> std::unique_ptr<IVelaService> {
            return std::make_unique<T>(mgr);
        };
        VelaTypeRegistry::Register(std::move(info));
    }
};
}  // namespace detail

// In the service's source file: VELA_REGISTER_SERVICE_TYPE(VelaAnalyticsService); the class needs
// a constructor taking `IVelaServiceManager*` and must implement IVelaService.
#define VELA_REGISTER_SERVICE_TYPE_CAT2(a, b) a##b
#define VELA_REGISTER_SERVICE_TYPE_CAT(a, b) VELA_REGISTER_SERVICE_TYPE_CAT2(a, b)
#define VELA_REGISTER_SERVICE_TYPE(Type)                                    \
    static ::Corvane::Plugins::Vela::detail::VelaServiceTypeRegistrar<Type> \
    VELA_REGISTER_SERVICE_TYPE_CAT(kVelaTypeRegistrar_, __COUNTER__) {      \
#Type                                                               \
    }

}  // namespace Corvane::Plugins::Vela
