// AccessibilityApplier: each switch's change to the level.
#include "cosmetics/accessibility_applier.h"

#include <algorithm>
#include <cmath>

#include "cosmetics/accessibility.h"
#include "cosmetics/lit_pin_marker.h"
#include "cosmetics/pop_in_effect.h"
#include "cosmetics/star_fx_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

// Turns the accessibility switches into changes to the scene's objects, in two stages: Awake
// mirrors buttons and scales text, then Start works on the ropes, pins and reveal effects it finds
// in the world. Each step raises its own flag once it has run, and nothing here takes a change
// back. Only reduced motion goes on working afterwards: its flag opens LateUpdate, which compares
// each fade group's alpha with the value read before and jumps a running fade to its end.
ENGINE_REGISTER_COMPONENT(AccessibilityApplier);

void AccessibilityApplier::Awake() {
    if (applyLevel && Accessibility::LeftHanded()) {
        for (auto& b : buttons)
            if (engine::RectTransform* rect = b.get()) Mirror(*rect);
        leftHandedApplied = true;
    }
    if (Accessibility::LargeText()) ApplyLargeText();
}

void AccessibilityApplier::Start() {
    if (!applyLevel) return;
    if (Accessibility::PatternsAlways()) ApplyPatterns();
    if (Accessibility::LitShapes()) ApplyLitShapes();
    if (Accessibility::ReducedMotion()) ApplyReducedMotion();
}

void AccessibilityApplier::LateUpdate() {
    if (!reducedMotionApplied) return;
    // New slots start at -1, which the loop reads as "not looked at yet".
    fadeSeen_.resize(fadeGroups.size(), -1);
    for (size_t i = 0; i < fadeGroups.size(); ++i) {
        engine::CanvasGroup* group = fadeGroups[i].get();
        // A skipped group keeps its remembered alpha, so on its return it is compared with the
        // value from before it was hidden.
        if (!group || !group->isActiveAndEnabled()) continue;
        const float alpha = group->alpha;
        const float seen = fadeSeen_[i];
        // Stores the value as read, before the jump below. A fade going 0, 0.1, 0.2 is thus
        // compared with its own steps: 0.1 is above 0 and shows as 1, then 0.2 is above 0.1 and
        // shows as 1 again.
        fadeSeen_[i] = alpha;
        if (seen < 0 || alpha == seen) continue;  // first look, or no fade this frame
        if (alpha > seen && alpha < 1) group->alpha = 1;
        else if (alpha < seen && alpha > 0) group->alpha = 0;
    }
}

// Its own inverse: a second call on the same rectangle puts it back. Anchors 0.75 to 1, pivot 1
// and x -20 become anchors 0 to 0.25, pivot 0 and x 20.
void AccessibilityApplier::Mirror(engine::RectTransform& rect) {
    // Everything is read before the first write, because the new minimum comes from the old
    // maximum and the other way round.
    const engine::Vec2 min = rect.anchorMin(), max = rect.anchorMax(), pivot = rect.pivot();
    const engine::Vec2 pos = rect.anchoredPosition();
    rect.SetAnchorMin({1 - max.x, min.y});
    rect.SetAnchorMax({1 - min.x, max.y});
    rect.SetPivot({1 - pivot.x, pivot.y});
    rect.SetAnchoredPosition({-pos.x, pos.y});
}

void AccessibilityApplier::ApplyPatterns() {
    // In scene order: the first rope keeps its skin's pattern, each further one takes a pattern
    // no rope of the level wears yet, so ropes of one colour (or colours hard to tell apart)
    // still differ. With more ropes than patterns the list starts over.
    std::vector<std::string> worn;
    size_t next = 0;
    for (PullRope* rope : engine::FindObjectsOfType<PullRope>()) {
        engine::LineRenderer* line = rope->RopeLine();
        if (!line) continue;
        const engine::Material* current = line->activeMaterial();
        const bool patterned = current && current->mainTexture.valid();
        const std::string currentPath = current ? current->path : std::string();
        // Only ropes already passed are known here. If an earlier plain rope was handed the
        // pattern this one has from its skin, this one is given another.
        if (patterned && std::find(worn.begin(), worn.end(), currentPath) == worn.end()) {
            worn.push_back(currentPath);
            continue;
        }
        std::string pick;
        for (const std::string& path : patternMaterials)
            if (std::find(worn.begin(), worn.end(), path) == worn.end()) {
                pick = path;
                break;
            }
        // Reached with a full list only when every pattern is worn. With five patterns and seven
        // plain ropes, the first five take the list in order, and the sixth and seventh take
        // entries 0 and 1.
        if (pick.empty() && !patternMaterials.empty()) pick = patternMaterials[next++ % patternMaterials.size()];
        // An empty pattern list leaves the rope's material as it is.
        if (pick.empty()) continue;
        line->SetSharedMaterial(engine::Material::Load(pick));
        worn.push_back(pick);
    }
    patternsApplied = true;
}

void AccessibilityApplier::ApplyLitShapes() {
    for (Pin* pin : engine::FindObjectsOfType<Pin>(true)) {
        // The child's name marks a pin already done, so a second call adds no second mark.
        if (pin->transform()->Find("LitMark")) continue;
        engine::GameObject* go = engine::GameObject::Create("LitMark", pin->transform());
        go->transform()->SetLocalPosition({0, 0, -0.01f});
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->SetSpritePath(litMarkSprite);
        sprite->size = {litMarkSize, litMarkSize};
        sprite->sortingOrder = 5;  // over the pin (4), under the handles
        // Takes the pin's state as it is now, so a pin that is already lit shows its mark from the
        // start.
        sprite->SetEnabled(pin->IsOn());
        auto* marker = go->AddComponent<LitPinMarker>();
        marker->pin = pin;
        marker->mark = sprite;
    }
    litShapesApplied = true;
}

void AccessibilityApplier::ApplyLargeText() {
    Accessibility::ScaleText(textRoot.get() ? textRoot.get() : gameObject());
    largeTextApplied = true;
}

void AccessibilityApplier::ApplyReducedMotion() {
    // The minimum only ever shortens: against a limit of 0.08 a delay of 0.3 becomes 0.08, while
    // 0.05 stays.
    for (starFxController* stars : engine::FindObjectsOfType<starFxController>(true))
        stars->delay = std::min(stars->delay, reducedStarDelay);
    for (PopInEffect* pop : engine::FindObjectsOfType<PopInEffect>(true)) {
        pop->duration = std::min(pop->duration, reducedPopDuration);
        pop->burstCount = 0;
    }
    reducedMotionApplied = true;
}

// fadeSeen_ is not visited: it is working memory that LateUpdate fills again from -1.
void AccessibilityApplier::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("applyLevel", applyLevel);
    v.Field("buttons", buttons);
    v.Field("textRoot", textRoot);
    v.Field("patternMaterials", patternMaterials);
    v.Field("litMarkSprite", litMarkSprite);
    v.Field("litMarkSize", litMarkSize);
    v.Field("reducedStarDelay", reducedStarDelay);
    v.Field("reducedPopDuration", reducedPopDuration);
    v.Field("fadeGroups", fadeGroups);
    v.Field("patternsApplied", patternsApplied);
    v.Field("litShapesApplied", litShapesApplied);
    v.Field("leftHandedApplied", leftHandedApplied);
    v.Field("largeTextApplied", largeTextApplied);
    v.Field("reducedMotionApplied", reducedMotionApplied);
}
