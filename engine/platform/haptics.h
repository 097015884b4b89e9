// Haptics: the haptics package stand-in. Turns a haptic kind into feedback (on the desktop, a
// rumble of any connected game controller) and records every haptic played, so tests and the
// player's state dump can see exactly what the player would have felt.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace engine {

enum class HapticTypes {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
};

const char* HapticTypeName(HapticTypes type);  // "Selection", "LightImpact", ...

struct HapticRecord {
    HapticTypes type;
    bool fallbackToVibrate;  // the caller allowed a plain long vibration where kinds are missing
    int frame;               // Time::frameCount when it played
    float time;              // Time::time when it played
    int controllers;         // game controllers that rumbled
};

// Static. The record may be read from any thread; Play belongs on the main thread, since it
// drives SDL's game controllers.
class Haptics {
public:
    // Prepares the device's feedback generators (a phone's; nothing to do on the desktop).
    static void InitFeedbackGenerators();
    static void ReleaseFeedbackGenerators();
    static bool feedbackGeneratorsReady();

    // One haptic of the given kind. fallbackToVibrate: where the device has no such kind, play
    // a plain long vibration instead (the desktop has every kind, as a rumble).
    static void Play(HapticTypes type, bool fallbackToVibrate = false);

    // Every play since start or the last ClearRecord, oldest first; the oldest are dropped past
    // kRecordLimit so a long run stays bounded.
    static std::vector<HapticRecord> Record();
    static size_t PlayCount();
    static void ClearRecord();
    static constexpr size_t kRecordLimit = 10000;

    // {"feedbackGeneratorsReady": bool, "plays": [{"type", "frame", "time", "fallbackToVibrate",
    // "controllers"}, ...]}
    static nlohmann::ordered_json ToJson();
};

}  // namespace engine
