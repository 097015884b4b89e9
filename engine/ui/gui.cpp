// GUI: control logic (press, release, click), the default skin and drawing.
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

// Runs immediate-mode controls: each call tests the pointer, updates the shared State and draws at
// once. Button, Label, Box and Toggle go through Interact, which counts the control, records its
// rectangle if it claims presses, and returns the click plus a Look that picks the style state to
// draw. A press makes one control hot by its key, and a release with that key ends the hold.
// EndFrame has to follow the frame's last control, since it turns the current claims into the list
// FindControl searches. Pointer tests use top-left rectangles; drawing and claims use the flipped
// ones from ToScreenRect.
struct State {
    int frame = -1;
    bool hasHot = false;
    // Meaningful only while hasHot is true.
    size_t hotKey = 0;
    // Set once a control has taken this frame's press, so an overlapping control called later
    // cannot take it too.
    bool pressTaken = false;
    struct Claim {
        Rect rect;  // screen pixels
        // An owned copy, because the caller's string_view need not outlive the control call.
        std::string text;
    };
    std::vector<Claim> claims;      // this frame's interactive controls
    std::vector<Claim> lastClaims;  // the last finished frame's
    // Counts labels too, so it can be larger than claims.size().
    int controls = 0;
    int lastControls = 0;
};

State& S() {
    static State s;
    return s;
}

Texture Solid(Color c) {
    return Texture::Solid(2, 2, Color32(c), "gui-fill");
}

// States left without a background fall back to normal in StateFor, so a box or toggle needs no
// hover fill here. The label has no background at all, and DrawBackground then draws nothing.
GUISkin MakeDefaultSkin() {
    GUISkin skin;
    skin.box.normal.background = Solid({0.1f, 0.1f, 0.1f, 0.65f});
    skin.box.normal.textColor = {0.85f, 0.85f, 0.85f, 1};
    skin.box.alignment = TextAnchor::UpperCenter;
    skin.box.padding = {4, 4, 4, 4};

    skin.button.normal.background = Solid({0.3f, 0.3f, 0.3f, 0.9f});
    skin.button.hover.background = Solid({0.38f, 0.38f, 0.38f, 0.9f});
    skin.button.active.background = Solid({0.2f, 0.2f, 0.2f, 0.95f});
    skin.button.normal.textColor = skin.button.hover.textColor = skin.button.active.textColor =
        Color::white();
    skin.button.alignment = TextAnchor::MiddleCenter;

    skin.label.normal.textColor = {0.9f, 0.9f, 0.9f, 1};
    skin.label.wordWrap = true;
    skin.label.padding = {0, 0, 0, 0};

    skin.toggle.normal.background = Solid({0.3f, 0.3f, 0.3f, 0.9f});
    skin.toggle.onNormal.background = Solid({0.55f, 0.8f, 1.0f, 1});
    skin.toggle.normal.textColor = skin.toggle.onNormal.textColor = Color::white();
    skin.toggle.alignment = TextAnchor::MiddleLeft;
    return skin;
}

// A control has no id: its kind, rectangle and text are its identity between frames. If it moves
// or changes its text while held, its key changes and the release gives no click. Two identical
// controls share a key, and the first one called gets the release.
size_t ControlKey(char kind, const Rect& r, std::string_view text) {
    size_t h = std::hash<std::string_view>{}(text);
    auto mix = [&h](float v) {
        h ^= std::hash<float>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    mix(r.x);
    mix(r.y);
    mix(r.width);
    mix(r.height);
    mix(static_cast<float>(kind));
    return h;
}

// Each Interact call comes here, but only the first in a frame gets past the frame check. The hot
// control is kept through the frame of the release, because Interact still needs it to report the
// click.
void BeginIfNewFrame() {
    State& s = S();
    if (s.frame == Time::frameCount) return;
    s.frame = Time::frameCount;
    s.pressTaken = false;
    // A press that ended outside any frame's controls (or an input reset) frees the hot control.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) s.hasHot = false;
}

// The mouse counts y from the bottom, controls from the top: on a screen 600 high, mouse y 590
// becomes 10.
Vec2 MouseInGui() {
    Vec3 m = Input::mousePosition();
    return {m.x, static_cast<float>(Screen::height) - m.y};
}

// The right and bottom edges are outside, so two buttons that share an edge never both contain the
// pointer. With x 10 and width 20, x runs from 10 up to but not including 30. An empty rectangle
// contains nothing.
bool InsideGui(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

enum class Look { Normal, Hover, Active, On };

// Runs a control's pointer logic; returns true on a click.
bool Interact(char kind, const Rect& r, std::string_view text, bool claims, Look& look) {
    // Has to come before any read of the state, as it drops a stale hot control and last frame's
    // pressTaken.
    BeginIfNewFrame();
    State& s = S();
    ++s.controls;
    // Recorded even when the GUI is disabled, so a faded button still keeps presses from what lies
    // behind it.
    if (claims) s.claims.push_back({GUI::ToScreenRect(r), std::string(text)});
    size_t key = ControlKey(kind, r, text);
    Vec2 mouse = MouseInGui();
    bool inside = InsideGui(r, mouse);
    bool clicked = false;
    if (GUI::enabled && claims) {
        if (Input::GetMouseButtonDown(0) && inside && !s.pressTaken) {
            s.hasHot = true;
            s.hotKey = key;
            s.pressTaken = true;
        }
        // Tested after the press, so a press and release reported in the same frame still make a
        // click. The release ends the hold wherever the pointer is, but counts as a click only
        // inside; dragging off cancels it.
        if (s.hasHot && s.hotKey == key && Input::GetMouseButtonUp(0)) {
            s.hasHot = false;
            clicked = inside;
        }
    }
    bool hot = s.hasHot && s.hotKey == key;
    // On the click frame the control is no longer hot, so it goes straight to Hover. While the
    // button is held, a control that is not hot stays Normal, so dragging a press across others
    // does not light them up.
    look = hot && inside ? Look::Active
                         : (inside && !Input::GetMouseButton(0) ? Look::Hover : Look::Normal);
    return clicked;
}

Font ResolveFont(const GUIStyle& style) {
    if (style.font.valid()) return style.font;
    if (GUI::skin().font.valid()) return GUI::skin().font;
    return Font::Default();
}

// The tints multiply, and disabling halves the alpha last: opaque white text under white tints is
// drawn at alpha 0.5.
Color Tinted(Color c, Color tint) {
    Color out = c * tint * GUI::color;
    if (!GUI::enabled) out.a *= 0.5f;
    return out;
}

void DrawBackground(RenderDevice& d, const Rect& gui, const GUIStyleState& state) {
    if (!state.background.valid()) return;
    d.DrawTexture(state.background, GUI::ToScreenRect(gui),
                  Tinted(Color::white(), GUI::backgroundColor));
}

void DrawText(RenderDevice& d, const Rect& gui, std::string_view text, const GUIStyle& style,
              const GUIStyleState& state) {
    if (text.empty()) return;
    Font font = ResolveFont(style);
    if (!font.valid()) return;
    // The lower bound of 1 covers a skin whose own size is zero or negative.
    int size = style.fontSize > 0 ? style.fontSize : std::max(1, GUI::skin().fontSize);
    Rect inner{gui.x + style.padding.left, gui.y + style.padding.top,
               gui.width - style.padding.horizontal(), gui.height - style.padding.vertical()};
    TextMetrics lm = font.LineMetrics(size);
    TextLayoutSettings settings;
    // Padding wider than the control gives zero room, not a negative width.
    settings.width = std::max(0.0f, inner.width);
    settings.height = std::max(0.0f, inner.height);
    settings.wrap = style.wordWrap;
    settings.lineBoxHeight = lm.height;
    settings.lineAdvance = lm.lineSkip > 0 ? lm.lineSkip : lm.height;
    settings.alignment = style.alignment;
    // Lines are measured with the same font and size that draw them, so the wrapping matches what
    // appears.
    TextLayoutResult layout = TextLayout::Layout(
        text, settings, [&](std::string_view run) { return font.Measure(run, size).width; });
    Rect screenInner = GUI::ToScreenRect(inner);
    Color c = Tinted(state.textColor, GUI::contentColor);
    // Clips to the whole control, not the padded part, so long text may run into the padding but
    // not past the edge. Nothing between here and PopClipRect may return early.
    d.PushClipRect(GUI::ToScreenRect(gui));
    for (const LaidOutLine& line : layout.lines) {
        if (line.text.empty()) continue;
        // Line positions are offsets from the bottom-left corner of the padded rectangle, rounded
        // to whole pixels.
        d.DrawText(font, size, line.text,
                   {std::round(screenInner.x + line.position.x),
                    std::round(screenInner.y + line.position.y)},
                   c);
    }
    d.PopClipRect();
}

// The background decides whether a state counts: a hover state with only a text colour is ignored.
// The result refers into the style, which has to outlive it.
const GUIStyleState& StateFor(const GUIStyle& style, Look look) {
    switch (look) {
        case Look::Active:
            return style.active.background.valid() ? style.active : style.normal;
        case Look::Hover:
            return style.hover.background.valid() ? style.hover : style.normal;
        case Look::On:
            return style.onNormal.background.valid() ? style.onNormal : style.normal;
        case Look::Normal:
        default:
            return style.normal;
    }
}

void DrawControl(const Rect& r, std::string_view text, const GUIStyle& style, Look look) {
    RenderDevice* d = RenderSystem::current();
    if (!d) return;
    const GUIStyleState& state = StateFor(style, look);
    DrawBackground(*d, r, state);
    DrawText(*d, r, text, style, state);
}

}  // namespace

void GUIStyleState::SetBackgroundColor(Color c) {
    background = Solid(c);
}

// Built on first use and shared by all controls; a change to it shows from the next control call.
GUISkin& GUI::skin() {
    static GUISkin skin = MakeDefaultSkin();
    return skin;
}

// On a screen 600 high, y 10 with height 30 becomes 560. Applying it again gives 600 - 560 - 30 =
// 10, so the same function converts back.
Rect GUI::ToScreenRect(Rect g) {
    return {g.x, static_cast<float>(Screen::height) - g.y - g.height, g.width, g.height};
}

bool GUI::Button(Rect position, std::string_view text) {
    return Button(position, text, skin().button);
}
bool GUI::Button(Rect position, std::string_view text, const GUIStyle& style) {
    Look look;
    bool clicked = Interact('b', position, text, true, look);
    DrawControl(position, text, style, look);
    return clicked;
}

void GUI::Label(Rect position, std::string_view text) {
    Label(position, text, skin().label);
}
void GUI::Label(Rect position, std::string_view text, const GUIStyle& style) {
    Look look;
    // Passing false for claims keeps a label from taking presses; the call still counts it.
    Interact('l', position, text, false, look);
    DrawControl(position, text, style, Look::Normal);
}

void GUI::Box(Rect position, std::string_view text) {
    Box(position, text, skin().box);
}
void GUI::Box(Rect position, std::string_view text, const GUIStyle& style) {
    Look look;
    // A box claims its area, so presses on it belong to the GUI, though it reports no click.
    Interact('x', position, text, true, look);
    DrawControl(position, text, style, Look::Normal);
}

bool GUI::Toggle(Rect position, bool value, std::string_view text) {
    return Toggle(position, value, text, skin().toggle);
}
bool GUI::Toggle(Rect position, bool value, std::string_view text, const GUIStyle& style) {
    Look look;
    // Flipped before drawing, so the click frame already shows the new value.
    if (Interact('t', position, text, true, look)) value = !value;
    if (RenderDevice* d = RenderSystem::current()) {
        // A check box at the left, the label after it.
        float box = std::max(4.0f, std::min(position.height, 20.0f) - 4);
        // With height 30 the box is 20 - 4 = 16 wide and sits 7 below the top, which centres it.
        Rect boxRect{position.x + 2, position.y + (position.height - box) * 0.5f, box, box};
        DrawBackground(*d, boxRect,
                       StateFor(style, look == Look::Active ? Look::Active : Look::Normal));
        if (value) {
            float inset = std::max(2.0f, box * 0.25f);
            Rect mark{boxRect.x + inset, boxRect.y + inset, box - 2 * inset, box - 2 * inset};
            DrawBackground(*d, mark, StateFor(style, Look::On));
        }
        // A copy, so shifting the text does not change the caller's style or the skin. A box of 16
        // adds 22 to the left padding.
        GUIStyle textStyle = style;
        textStyle.padding.left += static_cast<int>(box) + 6;
        DrawText(*d, position, text, textStyle, value ? StateFor(style, Look::On) : style.normal);
    }
    return value;
}

void GUI::DrawTexture(Rect position, const Texture& texture) {
    RenderDevice* d = RenderSystem::current();
    if (!d || !texture.valid()) return;
    d->DrawTexture(texture, ToScreenRect(position), Tinted(Color::white(), Color::white()));
}

// The last frame's claims answer before this frame's OnGUI has run; the current ones add controls
// that have just appeared.
bool GUI::ClaimsPoint(Vec2 p) {
    const State& s = S();
    for (const auto& c : s.lastClaims)
        if (c.rect.Contains(p.x, p.y)) return true;
    for (const auto& c : s.claims)
        if (c.rect.Contains(p.x, p.y)) return true;
    return false;
}

bool GUI::FindControl(std::string_view text, Vec2& centre) {
    // The last one drawn is on top.
    const auto& list = S().lastClaims;
    // Testing before the decrement lets the unsigned index stop at zero and copes with an empty
    // list.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].text == text) {
            centre = RectCenter(list[i].rect);
            return true;
        }
    return false;
}

int GUI::lastFrameControlCount() {
    return S().lastControls;
}

void GUI::EndFrame() {
    State& s = S();
    // The hot control is left alone, so a hold can span frames. A frame without controls leaves
    // lastClaims empty, and the GUI then claims nothing.
    s.lastClaims.swap(s.claims);
    s.claims.clear();
    s.lastControls = s.controls;
    s.controls = 0;
    s.frame = -1;  // the next control call starts a new frame, whatever the frame counter says
}

// The skin, the tints and the enabled flag are outside State and keep their values.
void GUI::Reset() {
    State& s = S();
    s = State{};
}

}  // namespace engine
