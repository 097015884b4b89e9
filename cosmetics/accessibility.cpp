// Accessibility: the switches' stored values.
#include "cosmetics/accessibility.h"

#include "engine/platform/preferences.h"

namespace {
bool On(const char* key) { return engine::Preferences::GetInt(key, 0) == 1; }
}  // namespace

bool Accessibility::PatternsAlways() { return On(kPatternsAlways); }
bool Accessibility::LitShapes() { return On(kLitShapes); }
bool Accessibility::LeftHanded() { return On(kLeftHanded); }
bool Accessibility::LargeText() { return On(kLargeText); }
bool Accessibility::ReducedMotion() { return On(kReducedMotion); }
