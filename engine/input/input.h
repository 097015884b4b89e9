// Input: this frame's snapshot of keys, pointer and typed text. The window's SDL events or the
// headless script queue events between frames; BeginFrame turns the queue into the snapshot.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // the Android back key
    Return, Space, Backspace, Tab, Delete,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

// What moves the pointer. A finger covers what it presses, so the game may aim a little above
// it; a mouse cursor does not. Touch is the default: the game is played on phones, and the
// headless player's scripts stand for a finger.
enum class PointerKind { Touch, Mouse };

// One input event as a frame takes it; what recording writes and replay feeds back.
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text, Scroll };
    Kind kind = Kind::PointerMove;
    KeyCode key = KeyCode::None;
    Vec2 pixel{};
    std::string text;
    // Made by the game from other input (the keyboard's rope cursor works the pointer): taken
    // like any other event, but not shown to the observer, since feeding back the input it was
    // made from makes it again.
    bool derived = false;
    PointerKind pointer = PointerKind::Touch;  // pointer events: what moved the pointer
};

class Input {
public:
    static bool GetKeyDown(KeyCode key);  // pressed this frame
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyUp(KeyCode key);    // released this frame
    static bool anyKeyDown();

    // Button 0 is the mouse's left button or the one touch; the pointer is one finger.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels, origin bottom-left.
    static Vec3 mousePosition();
    static int touchCount();
    // What moved the pointer last (its latest event taken by a frame); Touch until then.
    static PointerKind pointerKind();
    // Text typed this frame.
    static const std::string& inputString();
    // Wheel movement this frame, in notches: y > 0 is the wheel turned away from the user (toward
    // the top of a list), x > 0 is a tilt to the right. Several wheel events in one frame add up.
    static Vec2 mouseScrollDelta();

    // Feeding, between frames. A pointer position that is not finite (NaN, infinity) is no
    // place on the screen: the event is dropped here, so nothing downstream converts it.
    static void Queue(InputEvent event);
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    static void QueuePointerDown(Vec2 pixel, PointerKind kind = PointerKind::Touch);
    static void QueuePointerMove(Vec2 pixel, PointerKind kind = PointerKind::Touch);
    static void QueuePointerUp(Vec2 pixel, PointerKind kind = PointerKind::Touch);
    static void QueueText(std::string_view text);
    static void QueueScroll(Vec2 notches);
    // A key press lasting one frame (down now, up at the next frame).
    static void QueueKeyTap(KeyCode key);
    // Pointer events the game derives from other input (see InputEvent::derived); they keep the
    // pointer's kind as it is.
    static void QueueDerivedPointer(InputEvent::Kind kind, Vec2 pixel);

    static void BeginFrame();
    static void Reset();

    // Recording and replay. The source, when set, is called at the start of every BeginFrame
    // and may Queue events for that frame. The observer sees every event the frame takes, in
    // order (a tapped key's release as a KeyUp in the frame it happens), so feeding the same
    // events back at the same frames reproduces the input exactly. Derived events are not seen.
    static void SetSource(std::function<void()> source);
    static void SetObserver(std::function<void(const InputEvent&)> observer);

    // "escape", "back", "down", "up", "left", "right", "space", "return"/"enter", "a".."z", "0".."9".
    static bool KeyFromName(std::string_view name, KeyCode& out);

private:
    static std::vector<KeyCode>& pendingRelease();
};

}  // namespace engine
