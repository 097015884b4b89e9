// HostSyncDelegate: the native SDK's synchronous door into the event system — runs one of the
// event system's query handlers by name, at once, on the calling thread.
#pragma once

#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Only the event system's non-public handlers can be reached (its message table marks them);
// public and static operations are not found. A handler takes no argument or one string: a
// message with at least one character is passed as the argument, an empty or none message calls
// the handler without one.
//
// The caller is a native thread, which may only read: the synchronous queries
// (VelaEventSystem::IsSynchronousQuery) run at once; any other handler changes the game, so it is
// handed to the main thread (run at the next frame, logged) and gives no answer.
class HostSyncDelegate {
  public:
    // Runs the handler; its result is discarded and an exception a query throws reaches the
    // caller. A message that does not fit the handler's argument form is logged and nothing runs.
    void sendSyncMessage(const NullableString& methodName, const NullableString& message);
    // Runs the query and answers its text; none (logged) when the name is none or not found,
    // the handler is not a query (handed to the main thread), gives no text, or throws.
    NullableString sendSyncMessageWithReturn(const NullableString& methodName,
                                             const NullableString& message);
};

}  // namespace Corvane::Plugins::Vela
