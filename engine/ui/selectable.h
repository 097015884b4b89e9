// Selectable: the base of controls the pointer works (Button, Toggle, InputField): the
// interactable switch, the pointer state, and the tint or sprite of each state.
#pragma once

#include "engine/core/object_ptr.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class Transition { None, ColorTint, SpriteSwap };
ENGINE_UI_ENUM_JSON(Transition, {{Transition::None, "None"},
                                 {Transition::ColorTint, "ColorTint"},
                                 {Transition::SpriteSwap, "SpriteSwap"}})

// Tints of the target graphic per state (they multiply its colour).
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds, unscaled
    void VisitFields(FieldVisitor& v);
};

// Sprites of the target image per state (SpriteSwap); unset ones keep the normal sprite.
struct SpriteState {
    Sprite highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    void VisitFields(FieldVisitor& v);
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic tinted per state; the object's own graphic when not set.
    ObjectPtr<Graphic> targetGraphic;

    // Its own switch and those of the canvas groups above it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return isPointerInside_; }
    bool isPointerDown() const { return isPointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    // Applies the state's tint or sprite; the UI system calls it for every control each frame.
    void UpdateVisualState(bool instant);
    static void UpdateAllVisualStates();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void VisitFields(FieldVisitor& visitor) override;

  protected:
    // Input fields keep the selection (keyboard focus) after a press; buttons do not.
    virtual bool takesSelectionOnPress() const { return false; }
    Graphic* resolvedTargetGraphic() const;

  private:
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
    bool stateApplied_ = false;
    SelectionState lastState_ = SelectionState::Normal;
    Sprite normalSprite_;
    bool haveNormalSprite_ = false;
};

}  // namespace engine
