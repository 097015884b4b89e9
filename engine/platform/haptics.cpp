// Haptics: the play record and the mapping of kinds to controller rumble.
#include "engine/platform/haptics.h"

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/platform/sdl_rumble.h"

namespace engine {
namespace {

// Turns a haptic kind into a controller rumble and keeps a bounded log of what was played. Play()
// looks up motor strengths, drives the controllers, then appends an entry under the mutex. Readers
// copy, count or serialize the log under the same mutex. The ready flag is only stored and
// reported; Play() does not consult it.
struct HapticsState {
    std::mutex mutex;
    std::deque<HapticRecord> record;
    bool ready = false;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

// How each kind feels on a controller: low/high motor strength and length. Impacts differ in
// weight; notifications are a little longer so they read as a pattern rather than a tap.
struct Rumble {
    float low;
    float high;
    uint32_t ms;
};

Rumble RumbleFor(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return {0.0f, 0.25f, 20};
        case HapticTypes::Success:
            return {0.3f, 0.6f, 120};
        case HapticTypes::Warning:
            return {0.5f, 0.5f, 150};
        case HapticTypes::Failure:
            return {0.8f, 0.4f, 200};
        case HapticTypes::LightImpact:
            return {0.0f, 0.4f, 30};
        case HapticTypes::MediumImpact:
            return {0.4f, 0.6f, 40};
        case HapticTypes::HeavyImpact:
            return {0.9f, 0.9f, 60};
    }
    // Reached only by a number outside the enum, which then gives zero strength for zero time.
    // Leaving out a default case lets compilers warn when a new kind has no entry.
    return {0, 0, 0};
}

}  // namespace

const char* HapticTypeName(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return "Selection";
        case HapticTypes::Success:
            return "Success";
        case HapticTypes::Warning:
            return "Warning";
        case HapticTypes::Failure:
            return "Failure";
        case HapticTypes::LightImpact:
            return "LightImpact";
        case HapticTypes::MediumImpact:
            return "MediumImpact";
        case HapticTypes::HeavyImpact:
            return "HeavyImpact";
    }
    return "Unknown";
}

void Haptics::InitFeedbackGenerators() {
    std::lock_guard lock(State().mutex);
    State().ready = true;
}

void Haptics::ReleaseFeedbackGenerators() {
    std::lock_guard lock(State().mutex);
    State().ready = false;
}

bool Haptics::feedbackGeneratorsReady() {
    std::lock_guard lock(State().mutex);
    return State().ready;
}

void Haptics::Play(HapticTypes type, bool fallbackToVibrate) {
    const Rumble r = RumbleFor(type);
    // Done before the lock is taken, so a slow device call does not hold up threads reading the
    // record.
    const int controllers = RumbleGameControllers(r.low, r.high, r.ms);
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    // A play is recorded whatever the controller count, so tests need no hardware. The fallback
    // flag is noted here and has no effect on the rumble.
    s.record.push_back({type, fallbackToVibrate, Time::frameCount, Time::time, controllers});
    // One entry goes in per call, so one pop keeps the bound: the 10001st play pushes out the
    // first.
    if (s.record.size() > kRecordLimit) s.record.pop_front();
}

std::vector<HapticRecord> Haptics::Record() {
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    // The vector is built before the lock is released, so later plays do not alter what the caller
    // holds.
    return {s.record.begin(), s.record.end()};
}

size_t Haptics::PlayCount() {
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    // Counts the entries kept, so it levels off at kRecordLimit and is not a lifetime total.
    return s.record.size();
}

void Haptics::ClearRecord() {
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    s.record.clear();
}

nlohmann::ordered_json Haptics::ToJson() {
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    // Made an array explicitly so that an empty record is written as [] and not as null.
    nlohmann::ordered_json plays = nlohmann::ordered_json::array();
    for (const HapticRecord& r : s.record) {
        // A braced list made up of string-keyed pairs becomes a JSON object, and ordered_json
        // keeps the keys in this order.
        plays.push_back({{"type", HapticTypeName(r.type)},
                         {"frame", r.frame},
                         {"time", r.time},
                         {"fallbackToVibrate", r.fallbackToVibrate},
                         {"controllers", r.controllers}});
    }
    nlohmann::ordered_json out;
    out["feedbackGeneratorsReady"] = s.ready;
    out["plays"] = std::move(plays);
    return out;
}

}  // namespace engine
