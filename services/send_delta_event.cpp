// SendDeltaEvent: building and sending the mission events.
#include "services/send_delta_event.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "sdk/contracts/analytics_targets.h"
#include "sdk/contracts/i_vela_analytics.h"
#include "services/event_names.h"
#include "services/event_params.h"
#include "services/vela_service_source.h"

namespace Corvane {

using Plugins::Vela::VelaMap;

// Reads the level from the static levelId, so LogMissionStarted stores it before calling this. The
// same text serves as id and name: with levelId "7", both missionID and missionName carry "7".
VelaMap SendDeltaEvent::MissionStartedParams() {
    VelaMap map = VelaMap::object();
    map[EventParams::missionType] = "levels";
    map[EventParams::missionID] = levelId;
    map[EventParams::missionName] = levelId;
    map[EventParams::missionStartedType] = "new";
    map[EventParams::isTutorial] = false;
    return map;
}

// Takes no arguments: each varying value comes from the static fields, which LogMissionCompleted
// fills before it calls this. A direct call reports whatever the last event left there.
VelaMap SendDeltaEvent::MissionCompletedParams() {
    VelaMap map = VelaMap::object();
    map[EventParams::isTutorial] = false;
    map[EventParams::missionType] = "levels";
    map[EventParams::missionID] = levelId;
    map[EventParams::missionName] = levelId;
    map[EventParams::missionStartedType] = "new";
    map[EventParams::tryCounter] = tryCounter;
    map[EventParams::useHint] = useHint;
    map[EventParams::skippedLevel] = skippedLevel;
    // Not passed in by the caller, unlike the other counters. It is the running count kept by
    // AnnounceRope and ResetRopes: a reset followed by three announcements reports 3.
    map[EventParams::numberOfStrings] = numberOfStrings;
    return map;
}

void SendDeltaEvent::LogMissionStarted(const std::string& _levelId) {
    levelId = _levelId;
    Send(EventNames::missionStarted, MissionStartedParams());
}

void SendDeltaEvent::LogMissionCompleted(const std::string& _levelId, int32_t _tryCounter,
                                         int32_t _useHint, int32_t _skippedLevel,
                                         int32_t _pullCount) {
    levelId = _levelId;
    tryCounter = _tryCounter;
    useHint = _useHint;
    skippedLevel = _skippedLevel;
    tryCounter = _pullCount;
    Send(EventNames::missionCompleted, MissionCompletedParams());
}

void SendDeltaEvent::AnnounceRope() {
    ++numberOfStrings;
}
void SendDeltaEvent::ResetRopes() {
    numberOfStrings = 0;
}

void SendDeltaEvent::Send(const char* eventName, const VelaMap& params) {
    auto* analytics = VelaServiceSource::Current().GetAnalyticsService();
    if (!analytics) {
        // exchange returns the old flag while setting it, so the first miss logs and later misses
        // drop their events silently.
        if (!std::exchange(saidNoAnalytics, true)) engine::Log::Info("Analytics service is null");
        return;
    }
    // Finding a service re-arms the notice, so a later loss of the service is logged once more.
    saidNoAnalytics = false;
    analytics->LogEvent(Plugins::Vela::AnalyticsTargets::ANALYTICS_TARGET_DELTA_DNA,
                        std::string(eventName), params, false);
}

// With name "a" and data {"isTutorial": false, "missionID": "7"} the text is "#### Event::a", then
// "isTutorial::False" and "missionID::7" on tab-indented lines.
std::string SendDeltaEvent::FormatEvent(const std::string& name, const VelaMap& data) {
    std::string text = "#### Event::" + name + "\n";
    // Data that is not an object has no named entries, so only the heading line is returned.
    if (data.is_object()) {
        for (const auto& [key, value] : data.items()) {
            // Text prints bare; numbers print as numbers; bools as the platform writes them.
            std::string shown = value.is_string()    ? value.get<std::string>()
                                : value.is_boolean() ? (value.get<bool>() ? "True" : "False")
                                                     : engine::DumpJson(value);
            text += "\t" + key + "::" + shown + "\n";
        }
    }
    return text;
}

void SendDeltaEvent::OutputEvent(const std::string& name, const VelaMap& data) {
    engine::Log::Info(FormatEvent(name, data));
}

}  // namespace Corvane
