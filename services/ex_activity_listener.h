// ExActivityListener: the listener the channel ads plugin calls back with its replies, and the
// inbox that carries them from the plugin's thread to the game's main thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/java_bridge.h"

namespace Corvane {

class ExActivityListener : public engine::JavaProxy {
  public:
    static constexpr const char* kInterface = "com.qmrb.dlpk.kora.ExActivityListener";
    static constexpr const char* kSendToHost = "sendToHost";

    // Replies waiting for the main thread. The plugin pushes from its own thread; the bridge
    // takes them all once a frame. Shared, so a late reply after the bridge is gone is harmless.
    class Inbox {
      public:
        void Push(std::string message);
        std::deque<std::string> TakeAll();
        size_t size() const;

      private:
        mutable std::mutex mutex_;
        std::deque<std::string> messages_;
    };

    explicit ExActivityListener(std::shared_ptr<Inbox> inbox);

    // sendToHost(String): queues the text (a Java null arrives as the empty text). Any thread;
    // never blocks beyond the inbox's lock. Other methods fail as Java does for unknown ones.
    engine::JavaValue Invoke(const std::string& method, const engine::JavaArgs& args) override;

    const std::shared_ptr<Inbox>& inbox() const { return inbox_; }

  private:
    std::shared_ptr<Inbox> inbox_;
};

}  // namespace Corvane
