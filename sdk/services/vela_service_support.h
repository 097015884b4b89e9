// Small helpers every SDK service wrapper and platform implementation shares: which family of
// implementations the running platform gets, C texts for the native stand-ins, and the
// "True"/"False" spelling of booleans in the SDK's log lines.
#pragma once

#include <string>

#include "engine/platform/application.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// The implementation families: the two desktop development editors share the simulating one.
enum class VelaPlatformFamily { Editor, IPhone, Android, Unsupported };

inline VelaPlatformFamily CurrentVelaPlatformFamily() {
    switch (engine::Application::platform) {
        case engine::RuntimePlatform::OSXEditor:
        case engine::RuntimePlatform::WindowsEditor:
            return VelaPlatformFamily::Editor;
        case engine::RuntimePlatform::IPhonePlayer:
            return VelaPlatformFamily::IPhone;
        case engine::RuntimePlatform::Android:
            return VelaPlatformFamily::Android;
        default:
            return VelaPlatformFamily::Unsupported;
    }
}

// The native side takes none as a null C text.
inline const char* NativeText(const NullableString& text) {
    return text ? text->c_str() : nullptr;
}

// The SDK's log lines print booleans as "True" and "False".
inline const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Text for a log line: none prints as nothing.
inline std::string LogText(const NullableString& text) {
    return text.value_or(std::string());
}

}  // namespace Corvane::Plugins::Vela
