// Vibrations: the one entry point for haptic feedback. Every haptic is silent unless the player's
// "Vibrate" preference is 1; the kinds go to the engine's haptics package without its fall-back
// to a plain long vibration.
#pragma once

class Vibrations {
public:
    Vibrations() = delete;

    // "Vibrate" reads 1 (default 1). Any other stored value, 2 included, counts as off.
    static bool Enabled();
    // Writes "Vibrate" = 1 for true, 0 for false. Called only by the settings menu.
    static void SetEnabled(bool enabled);

    // Whether the game runs on an iPhone; decided the first time it is asked and kept for the run.
    static bool isIphone();

    // On an iPhone, prepares the feedback generators; elsewhere nothing. Not gated by Enabled.
    static void InitIphoneHaptic();

    static void LightVibration();      // a pin lights up
    static void MediumVibration();
    static void HeavyVibration();      // a handle docks; haptics switched on
    static void FailureVibration();
    static void SelectionVibration();
    static void SuccessVibration();    // a level is completed
    static void WarningVibration();

    // The end screen's level-complete haptic: SuccessVibration, but only while the "Haptics"
    // preference reads exactly 1 (default 1).
    static void LevelCompleteVibration();

    // Tests only: forgets the platform decision so the next isIphone() decides again.
    static void ResetForTests();
};
