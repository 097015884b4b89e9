// HostSyncDelegate: lookup of non-public event-system handlers and the result rules.
#include "sdk/events/host_sync_delegate.h"

#include <exception>
#include <stdexcept>

#include "engine/core/log.h"
#include "sdk/events/vela_event_system.h"

namespace Corvane::Plugins::Vela {
namespace {

const engine::MessageEntry* FindHandler(VelaEventSystem* target, const std::string& methodName) {
    return target ? target->FindNonPublicHandler(methodName) : nullptr;
}

bool FitsArgumentForm(const engine::MessageEntry& entry, const NullableString& message) {
    return (message && !message->empty()) == entry.takesArgument;
}

}  // namespace

void HostSyncDelegate::sendSyncMessage(const NullableString& methodName,
                                       const NullableString& message) {
    engine::Log::Info("HostSyncDelegate::sendSyncMessage - " + methodName.value_or(std::string()) +
                      " - " + message.value_or(std::string()));
    if (!methodName) return;
    VelaEventSystem* target = VelaEventSystem::LiveInstance();
    const engine::MessageEntry* entry = FindHandler(target, *methodName);
    if (!entry) return;
    if (!FitsArgumentForm(*entry, message)) {
        // The native side chose the wrong form; refusing keeps its thread alive.
        engine::Log::Error("HostSyncDelegate::sendSyncMessage - " + *methodName +
                           " - Parameter count mismatch.");
        return;
    }
    if (!VelaEventSystem::IsSynchronousQuery(*methodName)) {
        // A handler that changes the game (input blocking, readiness, rewarded results) must not
        // run on the native thread: it runs on the main thread at the next frame.
        VelaEventSystem::PostToMainThread(*methodName, message,
                                          VelaEventSystem::InboxRoute::Bridge);
        engine::Log::Info("HostSyncDelegate::sendSyncMessage - " + *methodName +
                          " - not a query: handed to the main thread.");
        return;
    }
    target->InvokeHandler(*entry, message);
}

NullableString HostSyncDelegate::sendSyncMessageWithReturn(const NullableString& methodName,
                                                           const NullableString& message) {
    engine::Log::Info("HostSyncDelegate::sendSyncMessageWithReturn - " +
                      methodName.value_or(std::string()) + " - " + message.value_or(std::string()));
    if (!methodName) {
        engine::Log::Info("HostSyncDelegate::sendSyncMessageWithReturn - methodName is null.");
        return std::nullopt;
    }
    VelaEventSystem* target = VelaEventSystem::LiveInstance();
    const engine::MessageEntry* entry = FindHandler(target, *methodName);
    if (!entry) {
        engine::Log::Info("HostSyncDelegate::sendSyncMessageWithReturn - method info is null.");
        return std::nullopt;
    }
    // Only a query answers at once; any other handler runs on the main thread at the next frame,
    // too late for an answer. A message of the wrong form fails below as it would have run.
    if (!VelaEventSystem::IsSynchronousQuery(*methodName) && FitsArgumentForm(*entry, message)) {
        VelaEventSystem::PostToMainThread(*methodName, message,
                                          VelaEventSystem::InboxRoute::Bridge);
        engine::Log::Info("HostSyncDelegate::sendSyncMessageWithReturn - " + *methodName +
                          " - not a query: handed to the main thread, no answer.");
        return std::nullopt;
    }
    try {
        std::optional<std::string> answer = target->InvokeHandler(*entry, message);
        if (answer) return answer;
        engine::Log::Info(
            "HostSyncDelegate::sendSyncMessageWithReturn - return object is not of type string or "
            "null.");
        return std::nullopt;
    } catch (const std::exception& e) {
        // No stack trace in C++: the frame that failed is the handler itself.
        engine::Log::Error(
            "HostSyncDelegate::sendSyncMessageWithReturn - invocation failed. "
            "Exception - " +
            std::string(e.what()) + ", at " + VelaEventSystem::kFullTypeName + "." + *methodName);
        return std::nullopt;
    } catch (...) {
        engine::Log::Error(
            "HostSyncDelegate::sendSyncMessageWithReturn - invocation failed. "
            "Exception - unknown exception, at " +
            std::string(VelaEventSystem::kFullTypeName) + "." + *methodName);
        return std::nullopt;
    }
}

}  // namespace Corvane::Plugins::Vela
