// Stand-in for the native registration of the event system's direct-callback entries.
#include "sdk/native/vela_event_system_native.h"

#include <atomic>

namespace Corvane::Plugins::Vela::native {
namespace {
// Holds the last registered pair of callbacks in process-wide atomics and hands them back on
// request. Nothing here calls them, so a caller must test for null first.
std::atomic<VelaEventSystemCallbackFromNative_callback_t> g_callback{nullptr};
std::atomic<VelaEventSystemCallbackFromNativeWithReturn_callback_t> g_callbackWithReturn{nullptr};
}  // namespace

void velaRegisterEventSystemCallbacks(
    VelaEventSystemCallbackFromNative_callback_t callback,
    VelaEventSystemCallbackFromNativeWithReturn_callback_t callbackWithReturn) {
    // Each store is atomic, the pair is not: between the two, another thread can read the new
    // first callback beside the previous second one.
    g_callback.store(callback);
    g_callbackWithReturn.store(callbackWithReturn);
}

VelaEventSystemCallbackFromNative_callback_t RegisteredEventSystemCallback() {
    return g_callback.load();
}

VelaEventSystemCallbackFromNativeWithReturn_callback_t RegisteredEventSystemCallbackWithReturn() {
    return g_callbackWithReturn.load();
}

}  // namespace Corvane::Plugins::Vela::native
