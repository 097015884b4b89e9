// AccessibilityApplier: puts the player's accessibility switches into effect on the level it is
// part of, once, as the level is created. In a level: patterned ropes (distinct patterns where
// patterns: no two ropes of a level alike), shape-marked lit pins, the buttons mirrored for the left hand, larger
// text, shorter reveals without bursts. In the menu (applyLevel false) only the larger text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ptr.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

class AccessibilityApplier : public engine::Behaviour {
    ENGINE_COMPONENT(AccessibilityApplier)
public:
    bool applyLevel = true;  // false: text only (a menu)
    // Mirrored left to right for the left hand: anchors, pivot and offset flip about the centre.
    std::vector<engine::ObjectPtr<engine::RectTransform>> buttons;
    // Texts under this object are scaled (null: under this component's own object).
    engine::ObjectPtr<engine::GameObject> textRoot;
    // Rope materials with patterns, handed out so that no two ropes of a level look alike.
    std::vector<std::string> patternMaterials{"materials/rope_stripes.json", "materials/rope_dots.json",
                                              "materials/rope_zigzag.json", "materials/rope_braid.json",
                                              "materials/rope_beads.json"};
    std::string litMarkSprite = "art/fx/lit_mark.svg";
    float litMarkSize = 0.3f;      // world units, about the pin's own size
    float reducedStarDelay = 0.08f;   // seconds between stars with reduced motion
    float reducedPopDuration = 0.08f; // a star's pop-in with reduced motion
    // Groups the level fades in and out (its hint and skip buttons): with reduced motion a fade
    // under way is finished at once, in the direction it was going.
    std::vector<engine::ObjectPtr<engine::CanvasGroup>> fadeGroups;

    // What was put into effect (read by tests and the dump).
    bool patternsApplied = false;
    bool litShapesApplied = false;
    bool leftHandedApplied = false;
    bool largeTextApplied = false;
    bool reducedMotionApplied = false;

    // Layout and text before anything is drawn.
    void Awake() override;
    // The board's parts: the ropes and pins have all woken by now.
    void Start() override;
    // Reduced motion: fades end as they begin (after the frame's routines, before drawing).
    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // Public for tests and tools.
    static void Mirror(engine::RectTransform& rect);
    void ApplyPatterns();
    void ApplyLitShapes();
    void ApplyLargeText();
    void ApplyReducedMotion();

private:
    std::vector<float> fadeSeen_;  // each fade group's alpha as its fade last set it
};
