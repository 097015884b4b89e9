// Accessibility: the switches' stored values.
#include "cosmetics/accessibility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"

namespace {
bool On(const char* key) { return engine::Preferences::GetInt(key, 0) == 1; }
}  // namespace

bool Accessibility::PatternsAlways() { return On(kPatternsAlways); }
bool Accessibility::LitShapes() { return On(kLitShapes); }
bool Accessibility::LeftHanded() { return On(kLeftHanded); }
bool Accessibility::LargeText() { return On(kLargeText); }
bool Accessibility::ReducedMotion() { return On(kReducedMotion); }

void Accessibility::ScaleNewText(engine::GameObject* root) {
    if (LargeText()) ScaleText(root);
}

void Accessibility::ScaleText(engine::GameObject* root) {
    if (!root) return;
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true)) {
        const int authored = t->resizeTextForBestFit ? t->resizeTextMaxSize : t->fontSize;
        const int larger = static_cast<int>(std::lround(authored * kLargeTextScale));
        // Best fit between the authored and the larger size: a label that would spill out of its
        // rectangle settles at the largest size that still fits.
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = std::min(t->resizeTextMinSize, authored);
        t->resizeTextMaxSize = larger;
        t->fontSize = larger;
    }
}
