// KeyboardNavigator: play without touch, on the desktop's keyboard or a game controller (which
// the window turns into the same keys). Tab / Shift+Tab move a focus ring between the buttons on
// screen, the arrows then move it to the nearest button that way, Enter taps it. On a board the
// arrows move a cursor between the rope handles; Space (or Enter with no button focused) grabs
// the handle, the arrows drag it, Space again lets go. A button the focus moves to inside a
// scroll view (a grid cell below the fold) is scrolled into view. The rope is worked through the same pointer
// path as a finger, so every rule of a drag holds. Touch and mouse stay the main input.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class PullRope;

class KeyboardNavigator : public engine::Behaviour {
    ENGINE_COMPONENT(KeyboardNavigator)
public:
    bool handleRopes = true;    // the board's cursor (a level's navigator)
    bool handleButtons = true;  // the focus ring (the menu's navigator serves every screen)
    float dragSpeed = 3.0f;     // world units a second while an arrow is held
    std::string cursorSprite = "art/fx/key_cursor.svg";
    float cursorSize = 0.85f;   // world units
    std::string focusSprite = "art/ui/focus_ring.svg";

    // --- state ---
    engine::ObjectPtr<PullRope> selectedRope;     // the rope under the cursor
    engine::ObjectPtr<engine::Button> focused;   // the button with the focus ring
    bool grabbing = false;                       // the selected handle is held
    engine::Vec3 dragPoint;                      // where the held handle is pulled to (world)
    engine::Vec3 pointerPoint;                   // where the pointer it works through is (world)
    engine::ObjectPtr<engine::GameObject> cursor;     // the ring over the selected handle
    engine::ObjectPtr<engine::GameObject> focusRing;  // the ring around the focused button

    void Update() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // Any navigator's button focus (the board's navigator leaves the arrows to it while set).
    static bool AnyButtonFocused();
    // A screen that opens names the button the focus should land on first (the quit prompt's
    // "No"): a focus in use moves there at once, and the next Tab or arrow that brings the
    // focus onto that screen starts there. Null withdraws the offer.
    static void OfferFocus(engine::Button* button);

private:
    bool UpdateButtons();  // true when it used this frame's keys
    void UpdateRopes();
    void MoveFocus(int step);
    void MoveFocus(engine::Vec2 direction);
    void SetFocus(engine::Button* button);
    // Scrolls the focused button's scroll view, if it sits in one, until the button shows whole.
    static void ScrollIntoView(engine::Button* button);
    void SelectRope(engine::Vec2 direction);
    void Grab();
    void Release();
    void ShowCursor();
};
