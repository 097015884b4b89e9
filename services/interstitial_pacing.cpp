// InterstitialPacing: the paced activity in front of the simulated plugin.
#include "services/interstitial_pacing.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/time.h"
#include "engine/platform/json.h"
#include "engine/platform/simulated_ads_plugin.h"
#include "services/ads_manager_info.h"
#include "services/const.h"

namespace Corvane {
namespace {

// Each wrapper's two method closures share one PacingState, which lives as long as either of them
// does. setListener stores the listener here and also hands it to the inner activity.
// receiveHostMessage decodes each command and, for an interstitial request, compares the clock
// with lastShown under the mutex; the request is then either forwarded or answered through the
// stored listener. InstallOver builds such a wrapper and publishes it as the player class's
// current activity, so callers of the bridge reach the pacing first.
struct PacingState {
    engine::JavaObject inner;
    double interval = 0;
    InterstitialPacing::Clock clock;
    std::mutex mutex;
    std::shared_ptr<engine::JavaProxy> listener;
    double lastShown = 0;  // the wrapper's creation counts as the start of the first interval
};

// Text that does not decode or carries no "cmd" gives nullopt, which equals no command code, so
// Wrap passes it on for the inner activity to judge.
std::optional<int> CommandCode(const std::string& text) {
    auto reply = AdsManagerInfo::DecodeReply(text);
    if (!reply) return std::nullopt;
    auto cmd = reply->find("cmd");
    if (cmd == reply->end()) return std::nullopt;
    return AdsManagerInfo::ParseDecimalInt(cmd->second);
}

}  // namespace

engine::JavaObject InterstitialPacing::Wrap(engine::JavaObject inner, double intervalSeconds,
                                            Clock clock) {
    auto state = std::make_shared<PacingState>();
    state->inner = std::move(inner);
    state->interval = intervalSeconds;
    state->clock = std::move(clock);
    // The clock is called right here, so Wrap needs a non-empty one; an empty std::function would
    // throw. InstallOver fills in its default beforehand.
    state->lastShown = state->clock();

    auto activity = std::make_shared<engine::JavaInstance>(
        engine::SimulatedAdsPlugin::kPlayerClass + std::string("$PacedActivity"));
    activity->DefineMethod("setListener", [state](const engine::JavaArgs& args) {
        {
            std::lock_guard lock(state->mutex);
            state->listener =
                engine::JavaArg<std::shared_ptr<engine::JavaProxy>>(args, 0, "setListener");
        }
        // The inner activity gets the same listener, so its replies go straight there and only
        // refusals come from the wrapper. Its errors are rethrown so that the caller sees them as
        // if no wrapper stood between.
        engine::JavaCallResult r = state->inner.CallWith("setListener", args);
        if (!r.ok()) throw engine::JavaException(r.error);
        return r.value;
    });
    activity->DefineMethod("receiveHostMessage", [state](const engine::JavaArgs& args) {
        const std::string& text = engine::JavaArg<std::string>(args, 0, "receiveHostMessage");
        if (CommandCode(text) == Const::CMD_SHOW_INTERSTITIAL) {
            bool tooEarly = false;
            std::shared_ptr<engine::JavaProxy> listener;
            {
                std::lock_guard lock(state->mutex);
                const double now = state->clock();
                // With an interval of 30 and a wrapper made at 0, a request at 29 is refused and
                // one at 30 passes, setting lastShown to 30. A refusal leaves lastShown alone, so
                // repeated early requests do not push the next interstitial back.
                tooEarly = now - state->lastShown < state->interval;
                if (tooEarly)
                    listener = state->listener;
                else
                    state->lastShown = now;
            }
            if (tooEarly) {
                // Answered outside the lock: the listener may take locks of its own.
                if (listener) {
                    engine::Json reply = engine::Json::object();
                    reply["cmd"] = std::to_string(Const::CMD_CLOSE_INTERSTITIAL);
                    reply[Const::FLAG] = Const::FLAG_FALSE;
                    listener->Dispatch("sendToHost", {engine::DumpJson(reply)});
                }
                return engine::JavaValue{};
            }
        }
        engine::JavaCallResult r = state->inner.CallWith("receiveHostMessage", args);
        if (!r.ok()) throw engine::JavaException(r.error);
        return r.value;
    });
    return engine::JavaObject(activity);
}

void InterstitialPacing::InstallOver(const std::shared_ptr<engine::SimulatedAdsPlugin>& plugin,
                                     double intervalSeconds, Clock clock) {
    if (!plugin) return;
    if (!clock) clock = [] { return static_cast<double>(engine::Time::realtimeSinceStartup); };
    engine::JavaObject paced = Wrap(plugin->activity(), intervalSeconds, std::move(clock));
    engine::JavaClassDefinition player;
    // The lambda keeps its own handle to the wrapper, so the wrapper outlives this call and each
    // read of the field yields the same pacing state.
    player.staticFields[engine::SimulatedAdsPlugin::kCurrentActivityField] = [paced] {
        return engine::JavaValue(paced);
    };
    engine::JavaRegistry::Register(engine::SimulatedAdsPlugin::kPlayerClass, std::move(player));
}

}  // namespace Corvane
