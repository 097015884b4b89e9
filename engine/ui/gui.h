// GUI: the immediate-mode GUI for OnGUI — buttons, labels, toggles and boxes drawn at exact
// screen rectangles each frame, over every canvas. Debug screens and the SDK's editor simulators
// use it.
//
// Rectangles are screen pixels with the origin at the TOP-left corner and y down, as
// immediate-mode GUIs have it (Rect{x, y, width, height}: x, y is the top-left corner). Call the
// controls only from OnGUI (the render phase runs it once per frame, after the canvases); they
// draw into RenderSystem::current() when there is a device, and handle the pointer either way.
// A control takes a press that starts inside it (the first control called wins) and a Button
// reports true on the frame the pointer is released inside it again. Presses on the buttons,
// toggles and boxes of the last frame belong to the GUI: neither canvases nor colliders get them.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/platform/screen.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct GUIStyleState {
    // Stretched over the control; none = no fill.
    Texture background;
    Color textColor = Color::white();
    // A plain fill: a 2 × 2 texture of one colour.
    void SetBackgroundColor(Color c);
};

struct GUIStyle {
    GUIStyleState normal;    // at rest
    GUIStyleState hover;     // pointer over it (falls back to normal when it has no background)
    GUIStyleState active;    // pressed
    GUIStyleState onNormal;  // toggles that are on
    Font font;               // unset: the skin's font
    int fontSize = 0;        // 0: the skin's size
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    RectOffset padding{4, 4, 2, 2};
};

struct GUISkin {
    GUIStyle box, button, label, toggle;
    Font font;  // unset: the default face
    int fontSize = 14;
};

class GUI {
  public:
    static bool Button(Rect position, std::string_view text);
    static bool Button(Rect position, std::string_view text, const GUIStyle& style);
    static void Label(Rect position, std::string_view text);
    static void Label(Rect position, std::string_view text, const GUIStyle& style);
    static void Box(Rect position, std::string_view text);
    static void Box(Rect position, std::string_view text, const GUIStyle& style);
    // Returns the new value (flipped by a click).
    static bool Toggle(Rect position, bool value, std::string_view text);
    static bool Toggle(Rect position, bool value, std::string_view text, const GUIStyle& style);
    static void DrawTexture(Rect position, const Texture& texture);

    // Tints: everything, backgrounds only, text only.
    static inline Color color = Color::white();
    static inline Color backgroundColor = Color::white();
    static inline Color contentColor = Color::white();
    // Disabled controls draw faded and ignore the pointer.
    static inline bool enabled = true;

    static GUISkin& skin();

    // A GUI rectangle (top-left origin) as a device rectangle (bottom-left origin), and back.
    static Rect ToScreenRect(Rect guiRect);
    // Whether a press at this screen pixel (bottom-left origin) belongs to a GUI control.
    static bool ClaimsPoint(Vec2 screenPixel);
    // The centre (screen pixels, bottom-left origin) of the last frame's button, toggle or box
    // labelled `text` (the topmost when several are); false when there is none.
    static bool FindControl(std::string_view text, Vec2& centre);
    // Controls called in the last finished frame (tests).
    static int lastFrameControlCount();

    // The UI system calls this at the end of each frame: this frame's controls become the ones
    // that claim presses.
    static void EndFrame();
    // Forgets the pressed control and the claimed rectangles (tests, input resets).
    static void Reset();
};

}  // namespace engine
