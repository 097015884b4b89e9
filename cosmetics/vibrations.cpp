// Vibrations: preference gate and forwarding to engine::Haptics.
#include "cosmetics/vibrations.h"

#include <optional>

#include "engine/platform/application.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preferences.h"

namespace {

// Sends each named vibration through Play, which reads the stored preference on every call, so a
// settings change takes effect at the next haptic. The on/off state lives in the preferences. The
// one value kept here is the platform answer, filled in on first use.
constexpr const char* kVibrateKey = "Vibrate";
constexpr const char* kHapticsKey = "Haptics";

// Empty means not decided yet, which is different from a decided false. Callers get a reference so
// that they can fill or clear the one shared value.
std::optional<bool>& IphoneDecision() {
    static std::optional<bool> decision;
    return decision;
}

void Play(engine::HapticTypes type) {
    if (!Vibrations::Enabled()) return;
    engine::Haptics::Play(type, /*fallbackToVibrate=*/false);
}

}  // namespace

bool Vibrations::Enabled() { return engine::Preferences::GetInt(kVibrateKey, 1) == 1; }

void Vibrations::SetEnabled(bool enabled) { engine::Preferences::SetInt(kVibrateKey, enabled ? 1 : 0); }

bool Vibrations::isIphone() {
    auto& decision = IphoneDecision();
    if (!decision) decision = engine::Application::platform == engine::RuntimePlatform::IPhonePlayer;
    return *decision;
}

void Vibrations::InitIphoneHaptic() {
    if (isIphone()) engine::Haptics::InitFeedbackGenerators();
}

void Vibrations::LightVibration() { Play(engine::HapticTypes::LightImpact); }
void Vibrations::MediumVibration() { Play(engine::HapticTypes::MediumImpact); }
void Vibrations::HeavyVibration() { Play(engine::HapticTypes::HeavyImpact); }
void Vibrations::FailureVibration() { Play(engine::HapticTypes::Failure); }
void Vibrations::SelectionVibration() { Play(engine::HapticTypes::Selection); }
void Vibrations::SuccessVibration() { Play(engine::HapticTypes::Success); }
void Vibrations::WarningVibration() { Play(engine::HapticTypes::Warning); }

// Two gates apply, this one and the "Vibrate" check inside Play, so Haptics = 1 with Vibrate = 0
// stays silent.
void Vibrations::LevelCompleteVibration() {
    if (engine::Preferences::GetInt(kHapticsKey, 1) == 1) SuccessVibration();
}

void Vibrations::ResetForTests() { IphoneDecision().reset(); }
