// Installs the native SDK stand-in whenever the engine's runtime starts.
#include "engine/platform/engine_runtime.h"
#include "sdk/native/vela_native_sdk.h"

namespace {
struct VelaNativeSdkInstaller {
    VelaNativeSdkInstaller() {
        engine::EngineRuntime::AddInstaller([] { Corvane::Plugins::Vela::VelaNativeSdk::Install(); });
    }
};
VelaNativeSdkInstaller g_installer;
}  // namespace
