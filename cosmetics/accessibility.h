// Accessibility: the player's accessibility switches, each an int preference (1 on, default 0).
// A level reads them when it is created (AccessibilityApplier); the menu reads LargeText.
#pragma once

namespace engine {
class GameObject;
}

class Accessibility {
public:
    Accessibility() = delete;

    static constexpr const char* kPatternsAlways = "PatternsAlways";  // every rope of a level a pattern of its own
    static constexpr const char* kLitShapes = "LitShapes";            // a lit pin also shows a ring and check
    static constexpr const char* kLeftHanded = "LeftHanded";          // the level's buttons mirrored
    static constexpr const char* kLargeText = "LargeText";            // the UI's text 1.25x
    static constexpr const char* kReducedMotion = "ReducedMotion";    // short fades and reveals, no bursts

    static constexpr float kLargeTextScale = 1.25f;

    static bool PatternsAlways();
    static bool LitShapes();
    static bool LeftHanded();
    static bool LargeText();
    static bool ReducedMotion();

    // With LargeText on, every label under `root` (inactive ones included) grows 1.25x, shrinking
    // back toward its authored size where the larger one would not fit its rectangle. For UI made
    // while the game runs (grid cells, skin buttons); the screens loaded with a level or the menu
    // are scaled by AccessibilityApplier.
    static void ScaleNewText(engine::GameObject* root);
    // The same, whatever the switch says.
    static void ScaleText(engine::GameObject* root);
};
