// HostSyncDelegate: the native SDK's synchronous door into the event system — runs one of the
// event system's non-public handlers by name, at once, on the calling thread.
#pragma once

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Only the event system's non-public handlers can be reached (its message table marks them);
// public and static operations are not found. A handler takes no argument or one string: a
// message with at least one character is passed as the argument, an empty or none message calls
// the handler without one.
class HostSyncDelegate {
  public:
    // Runs the handler; its result is discarded and an exception it throws reaches the caller.
    // A message that does not fit the handler's argument form is logged and nothing runs.
    void sendSyncMessage(const NullableString& methodName, const NullableString& message);
    // Runs the handler and answers its text; none (logged) when the name is none or not found,
    // the handler gives no text, or it throws.
    NullableString sendSyncMessageWithReturn(const NullableString& methodName,
                                             const NullableString& message);
};

}  // namespace Corvane::Plugins::Vela
