// Selectable: pointer state and its tint or sprite.
#include "engine/ui/selectable.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/asset_fields.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace engine {
namespace {
// Turns pointer and selection events into one visual state per control and shows it on a graphic.
// The event handlers set flags, currentSelectionState ranks those flags into a single state, and
// UpdateVisualState paints a tint or a sprite when the state differs from the one last applied.
// Controls join this shared registry in OnEnable and leave it in OnDisable. UpdateAllVisualStates
// walks it to catch changes that no handler reports, such as a toggled interactable switch or a
// canvas group above the control.
std::vector<ObjectPtr<Selectable>>& Registry() {
    static std::vector<ObjectPtr<Selectable>> all;
    return all;
}
}  // namespace

void ColorBlock::VisitFields(FieldVisitor& v) {
    v.Field("normalColor", normalColor);
    v.Field("highlightedColor", highlightedColor);
    v.Field("pressedColor", pressedColor);
    v.Field("selectedColor", selectedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("colorMultiplier", colorMultiplier);
    v.Field("fadeDuration", fadeDuration);
}

void SpriteState::VisitFields(FieldVisitor& v) {
    v.Field("highlightedSprite", highlightedSprite);
    v.Field("pressedSprite", pressedSprite);
    v.Field("selectedSprite", selectedSprite);
    v.Field("disabledSprite", disabledSprite);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    return CanvasGroup::Combined(gameObject()).interactable;
}

// The order of the tests is the priority. A selected control under the pointer reads Selected, not
// Highlighted, and turns Pressed while held. Disabled hides the flags without clearing them, so a
// control switched back on with the pointer still inside reads Highlighted at once.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::resolvedTargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::UpdateVisualState(bool instant) {
    SelectionState state = currentSelectionState();
    // An instant call repaints even when the state is unchanged.
    if (stateApplied_ && state == lastState_ && !instant) return;
    // Read before the flag is set below; the first paint snaps to its colour instead of fading.
    bool first = !stateApplied_;
    stateApplied_ = true;
    lastState_ = state;
    Graphic* g = resolvedTargetGraphic();
    if (!g) return;
    switch (transition) {
        case Transition::ColorTint: {
            Color c = colors.normalColor;
            switch (state) {
                case SelectionState::Highlighted:
                    c = colors.highlightedColor;
                    break;
                case SelectionState::Pressed:
                    c = colors.pressedColor;
                    break;
                case SelectionState::Selected:
                    c = colors.selectedColor;
                    break;
                case SelectionState::Disabled:
                    c = colors.disabledColor;
                    break;
                case SelectionState::Normal:
                    break;
            }
            // With the default colours, a press fades to 0.78 grey over 0.1 seconds.
            g->CrossFadeColor(c * colors.colorMultiplier,
                              instant || first ? 0.0f : colors.fadeDuration);
            break;
        }
        case Transition::SpriteSwap: {
            // Sprites can only be swapped on an Image; other graphics stay as they are.
            auto* image = dynamic_cast<Image*>(g);
            if (!image) break;
            // Captured once, before the first overwrite below, so a control first painted as
            // Disabled still knows its normal sprite.
            if (!haveNormalSprite_) {
                normalSprite_ = image->sprite;
                haveNormalSprite_ = true;
            }
            const Sprite* s = &normalSprite_;
            switch (state) {
                case SelectionState::Highlighted:
                    s = &spriteState.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    s = &spriteState.pressedSprite;
                    break;
                case SelectionState::Selected:
                    s = &spriteState.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    s = &spriteState.disabledSprite;
                    break;
                case SelectionState::Normal:
                    break;
            }
            image->sprite = s->valid() ? *s : normalSprite_;
            break;
        }
        case Transition::None:
            break;
    }
}

void Selectable::UpdateAllVisualStates() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(),
                             [](const ObjectPtr<Selectable>& s) { return !s.get(); }),
              reg.end());
    // Walks a copy, so a control that registers or leaves during an update cannot invalidate the
    // loop. Each pointer is resolved again in the loop in case its control has gone since.
    auto snapshot = reg;
    for (auto& s : snapshot)
        if (Selectable* sel = s.get(); sel && sel->isActiveAndEnabled())
            sel->UpdateVisualState(false);
}

void Selectable::Awake() {
    UIBehaviour::Awake();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    UpdateVisualState(true);
}

void Selectable::OnDisable() {
    // Cleared here so that a control disabled in mid-press does not come back as Pressed.
    isPointerInside_ = isPointerDown_ = false;
    // Gives up the global selection only if this object still holds it; another object's selection
    // is left alone.
    if (hasSelection_ && EventSystem::currentSelectedGameObject() == gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    hasSelection_ = false;
    auto& reg = Registry();
    reg.erase(std::remove_if(
                  reg.begin(), reg.end(),
                  [this](const ObjectPtr<Selectable>& s) { return !s.get() || s.get() == this; }),
              reg.end());
    // Leave the graphic as it looks at rest.
    if (Graphic* g = resolvedTargetGraphic(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(colors.normalColor * colors.colorMultiplier, 0);
    // Makes the next update count as a first one, painting without a fade.
    stateApplied_ = false;
}

void Selectable::OnDestroy() {
    auto& reg = Registry();
    // Repeats the removal done in OnDisable; it finds nothing of this control if that has already
    // run.
    reg.erase(std::remove_if(
                  reg.begin(), reg.end(),
                  [this](const ObjectPtr<Selectable>& s) { return !s.get() || s.get() == this; }),
              reg.end());
}

void Selectable::OnPointerDown(PointerEventData&) {
    // Recorded even when the control is not interactable, because currentSelectionState masks it
    // with Disabled.
    isPointerDown_ = true;
    if (takesSelectionOnPress() && IsInteractable())
        EventSystem::SetSelectedGameObject(gameObject());
    UpdateVisualState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    // After a release the control falls back to Selected if it has the selection, else to
    // Highlighted if the pointer is still inside, else to Normal.
    isPointerDown_ = false;
    UpdateVisualState(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    UpdateVisualState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    // The press flag stays set, so a control pressed and then dragged off still looks Pressed
    // until the pointer goes up.
    isPointerInside_ = false;
    UpdateVisualState(false);
}
void Selectable::OnSelect() {
    hasSelection_ = true;
    UpdateVisualState(false);
}
void Selectable::OnDeselect() {
    hasSelection_ = false;
    UpdateVisualState(false);
}

void Selectable::VisitFields(FieldVisitor& v) {
    // Only the settings are visited; pointer flags, the last state and the captured normal sprite
    // are runtime state.
    UIBehaviour::VisitFields(v);
    v.Field("interactable", interactable);
    v.Field("transition", transition);
    v.Field("colors", colors);
    v.Field("spriteState", spriteState);
    v.Field("targetGraphic", targetGraphic);
}

}  // namespace engine
