// Listener tokens for events.
#include "engine/core/event.h"

namespace engine::detail {

ListenerToken NextListenerToken() {
    static std::atomic<ListenerToken> next{1};
    return next.fetch_add(1);
}

}  // namespace engine::detail
