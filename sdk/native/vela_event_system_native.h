// Stand-in for the native SDK function that receives the event system's direct-callback entries
// once the SDK has started; it keeps them so the stand-in native side can call back through them.
#pragma once

#include "sdk/events/vela_native_callback_types.h"

namespace Corvane::Plugins::Vela::native {

void velaRegisterEventSystemCallbacks(
    VelaEventSystemCallbackFromNative_callback_t callback,
    VelaEventSystemCallbackFromNativeWithReturn_callback_t callbackWithReturn);

// What was handed over last; null before the first registration.
VelaEventSystemCallbackFromNative_callback_t RegisteredEventSystemCallback();
VelaEventSystemCallbackFromNativeWithReturn_callback_t RegisteredEventSystemCallbackWithReturn();

}  // namespace Corvane::Plugins::Vela::native
