// ExActivityListener: the plugin's reply entry, safe on any thread.
#include "services/ex_activity_listener.h"

#include <utility>
#include <variant>

namespace Corvane {

void ExActivityListener::Inbox::Push(std::string message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::deque<std::string> ExActivityListener::Inbox::TakeAll() {
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

size_t ExActivityListener::Inbox::size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

ExActivityListener::ExActivityListener(std::shared_ptr<Inbox> inbox)
    : engine::JavaProxy(kInterface), inbox_(std::move(inbox)) {}

engine::JavaValue ExActivityListener::Invoke(const std::string& method,
                                             const engine::JavaArgs& args) {
    if (method != kSendToHost) return engine::JavaProxy::Invoke(method, args);
    // Java may pass null for the String; it is handled as text that does not decode.
    std::string text;
    if (!args.empty() && !std::holds_alternative<std::monostate>(args[0]))
        text = engine::JavaArg<std::string>(args, 0, kSendToHost);
    inbox_->Push(std::move(text));
    return {};
}

}  // namespace Corvane
