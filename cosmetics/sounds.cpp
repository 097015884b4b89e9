// Sounds: the clips, the switches, and the tap hook on every button.
#include "cosmetics/sounds.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"

// Each effect reads the stored switch at the moment it is asked for and then goes to
// engine::Audio, so a muted request stops here and leaves no entry in the audio record.
bool Sounds::SoundEnabled() { return engine::Preferences::GetInt(kSoundKey, 1) == 1; }
bool Sounds::MusicEnabled() { return engine::Preferences::GetInt(kMusicKey, 1) == 1; }

void Sounds::Effect(const char* clip, float volume) {
    if (SoundEnabled()) engine::Audio::PlayEffect(clip, volume);
}

void Sounds::Play(const std::string& clip, float volume) {
    if (SoundEnabled()) engine::Audio::PlayEffect(clip, volume);
}

void Sounds::Grab() { Effect("sounds/grab.wav", 0.8f); }
void Sounds::PinLit(int step) {
    if (SoundEnabled()) engine::Audio::PlayEffect(PinClip(step), 0.7f);
}
void Sounds::Dock() { Effect("sounds/dock.wav"); }
void Sounds::WrongDock() { Effect("sounds/wrong_dock.wav", 0.8f); }
void Sounds::Return() { Effect("sounds/return.wav", 0.6f); }
void Sounds::Win() { Effect("sounds/win.wav"); }
void Sounds::Tap() { Effect("sounds/tap.wav", 0.6f); }

std::string Sounds::PinClip(int step) {
    // Steps are held to 0..7: step 9 gives "sounds/pin_7.wav" and step -2 gives
    // "sounds/pin_0.wav".
    return "sounds/pin_" + std::to_string(std::clamp(step, 0, kPinSteps - 1)) + ".wav";
}

namespace {
struct TapHook {
    TapHook() {
        engine::Button::SetClickHook([](engine::Button&) { Sounds::Tap(); });
    }
};
// The constructor runs during static initialisation, so the hook goes in without a call from
// elsewhere.
TapHook g_tapHook;
}  // namespace
