// The function types through which the native half of the SDK and the event system call each
// other directly (not by engine message).
#pragma once

#include <string>

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Entry points handed to the native side, called on its own thread.
using VelaEventSystemCallbackFromNative_callback_t = void (*)(const NullableString& message,
                                                              const NullableString& param);
using VelaEventSystemCallbackFromNativeWithReturn_callback_t =
    NullableString (*)(const NullableString& message, const NullableString& param);
// A managed callback registered under a native message name; it receives the message's parameter.
using VelaNativeStringCallback = void (*)(const std::string& param);

}  // namespace Corvane::Plugins::Vela
