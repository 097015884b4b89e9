// PersistentCall: sending an authored call to its target.
#include "engine/ui/persistent_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// Resolves the target, then switches the object itself or sends it a message, logging a warning
// for a lost target and an error when nothing handles the message.
void PersistentCall::Invoke(const std::string& eventArgument) const {
    GameObject* go = target.get();
    if (!go) {
        Log::Warning("UI event: the target of '" + method + "' is missing or destroyed");
        return;
    }
    const std::string& arg = argument.empty() ? eventArgument : argument;
    if (method == "SetActive") {
        // Other text, even an empty one, deactivates the object.
        go->SetActive(arg == "true" || arg == "1");
        return;
    }
    if (!go->SendMessage(method, arg))
        Log::Error("UI event: no component of '" + go->path() + "' handles '" + method + "'");
}

}  // namespace engine
