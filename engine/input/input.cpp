// The input snapshot.
#include "engine/input/input.h"

#include <array>
#include <cctype>
#include <cmath>
#include <mutex>

namespace engine {
namespace {
// Gathers input events in a queue and, at each BeginFrame, turns them into the state that the
// getters report until the next frame. The Queue functions append under a mutex, while the getters
// read the snapshot without it, so they belong on the thread that calls BeginFrame. Held keys, the
// pointer position and its kind carry over between frames; presses, releases, scroll and text last
// for one. A tap is split: its press goes through the queue, and its release waits one frame
// longer in a separate list.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

using QueuedEvent = InputEvent;

struct State {
    std::mutex mutex;  // SDL may feed from its own event thread on some platforms
    std::vector<QueuedEvent> queue;
    std::vector<KeyCode> releaseNextFrame;
    // Sized by KeyCode::Count and indexed by the enum value. held persists between frames, while
    // down and up are edges that BeginFrame clears.
    std::array<bool, kKeys> held{}, down{}, up{};
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    Vec2 pointer{};
    PointerKind pointerKind = PointerKind::Touch;
    Vec2 scroll{};
    std::string text;
    std::function<void()> source;
    std::function<void(const InputEvent&)> observer;
};
State& S() {
    static State s;
    return s;
}
size_t Index(KeyCode k) { return static_cast<size_t>(k); }
bool IsPointer(InputEvent::Kind k) {
    return k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerMove || k == InputEvent::Kind::PointerUp;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::anyKeyDown() {
    for (bool d : S().down)
        if (d) return true;
    return S().pointerDown;
}
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && S().pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }
Vec3 Input::mousePosition() { return {S().pointer.x, S().pointer.y, 0}; }
// The frame of the release still counts one touch, so polling code can see the touch end.
int Input::touchCount() { return S().pointerHeld || S().pointerUp ? 1 : 0; }
PointerKind Input::pointerKind() { return S().pointerKind; }
const std::string& Input::inputString() { return S().text; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }

void Input::Queue(InputEvent e) {
    if (IsPointer(e.kind) && !(std::isfinite(e.pixel.x) && std::isfinite(e.pixel.y))) return;
    // Count or anything above it would index past the key arrays in BeginFrame, so it becomes
    // None, index 0.
    if (e.key >= KeyCode::Count) e.key = KeyCode::None;
    std::lock_guard l(S().mutex);
    S().queue.push_back(std::move(e));
}
void Input::QueueKeyDown(KeyCode key) { Queue({QueuedEvent::Kind::KeyDown, key, {}, {}}); }
void Input::QueueKeyUp(KeyCode key) { Queue({QueuedEvent::Kind::KeyUp, key, {}, {}}); }
void Input::QueueKeyTap(KeyCode key) {
    if (key >= KeyCode::Count) return;
    // Press and release are added under one lock, so BeginFrame cannot take one without the other.
    // Calling Queue from here would lock this non-recursive mutex twice.
    std::lock_guard l(S().mutex);
    S().queue.push_back({QueuedEvent::Kind::KeyDown, key, {}, {}});
    S().releaseNextFrame.push_back(key);
}
void Input::QueueDerivedPointer(InputEvent::Kind kind, Vec2 pixel) {
    if (!IsPointer(kind)) return;
    InputEvent e{kind, KeyCode::None, pixel, {}};
    e.derived = true;
    // Carries the snapshot's kind, because BeginFrame stores the kind of each pointer event it
    // takes.
    e.pointer = S().pointerKind;
    Queue(std::move(e));
}
void Input::QueuePointerDown(Vec2 p, PointerKind kind) {
    Queue({QueuedEvent::Kind::PointerDown, KeyCode::None, p, {}, false, kind});
}
void Input::QueuePointerMove(Vec2 p, PointerKind kind) {
    Queue({QueuedEvent::Kind::PointerMove, KeyCode::None, p, {}, false, kind});
}
void Input::QueuePointerUp(Vec2 p, PointerKind kind) {
    Queue({QueuedEvent::Kind::PointerUp, KeyCode::None, p, {}, false, kind});
}
void Input::QueueText(std::string_view text) { Queue({QueuedEvent::Kind::Text, KeyCode::None, {}, std::string(text)}); }

void Input::SetSource(std::function<void()> source) { S().source = std::move(source); }
void Input::SetObserver(std::function<void(const InputEvent&)> observer) { S().observer = std::move(observer); }

void Input::QueueScroll(Vec2 notches) {
    // Queue tests only pointer events for finite values, so scroll, which travels in the pixel
    // field, is tested here.
    if (!(std::isfinite(notches.x) && std::isfinite(notches.y))) return;
    Queue({QueuedEvent::Kind::Scroll, KeyCode::None, notches, {}});
}

void Input::BeginFrame() {
    State& s = S();
    // Runs before the lock is taken: the source may call Queue, which locks the same mutex, and
    // what it queues still joins this frame.
    if (s.source) s.source();
    std::vector<QueuedEvent> events;
    std::vector<KeyCode> release;
    {
        std::lock_guard l(s.mutex);
        // Swapping keeps the lock short, so feeders are not blocked during the processing below.
        // Anything an observer queues waits for the next frame.
        events.swap(s.queue);
        release.swap(s.releaseNextFrame);
    }
    s.down.fill(false);
    s.up.fill(false);
    s.pointerDown = s.pointerUp = false;
    s.scroll = {};
    s.text.clear();
    // Keys tapped last frame go up now.
    for (KeyCode k : pendingRelease()) {
        // A KeyUp event may have released the key already; then no second release is reported.
        if (s.held[Index(k)]) {
            s.held[Index(k)] = false;
            s.up[Index(k)] = true;
            if (s.observer) s.observer({QueuedEvent::Kind::KeyUp, k, {}, {}});
        }
    }
    // Replaced only after the loop above, so a tap stays down for a whole frame: queued before
    // frame 5, the key goes down in frame 5 and up at the start of frame 6. Tapped again before
    // frame 6, it shows both up and down there.
    pendingRelease() = release;
    for (auto& e : events) {
        if (s.observer && !e.derived) s.observer(e);
        if (IsPointer(e.kind)) s.pointerKind = e.pointer;
        switch (e.kind) {
            case QueuedEvent::Kind::KeyDown:
                // Only a change from released to held is a press, so repeated KeyDown events do
                // not raise down again. A KeyDown and KeyUp in one batch leave down and up set and
                // held false.
                if (!s.held[Index(e.key)]) s.down[Index(e.key)] = true;
                s.held[Index(e.key)] = true;
                break;
            case QueuedEvent::Kind::KeyUp:
                if (s.held[Index(e.key)]) s.up[Index(e.key)] = true;
                s.held[Index(e.key)] = false;
                break;
            case QueuedEvent::Kind::PointerDown:
                s.pointer = e.pixel;
                // A second press without a release between moves the pointer but starts no new
                // press.
                if (!s.pointerHeld) s.pointerDown = true;
                s.pointerHeld = true;
                break;
            case QueuedEvent::Kind::PointerMove:
                s.pointer = e.pixel;
                break;
            case QueuedEvent::Kind::PointerUp:
                s.pointer = e.pixel;
                if (s.pointerHeld) s.pointerUp = true;
                s.pointerHeld = false;
                break;
            case QueuedEvent::Kind::Text:
                s.text += e.text;
                break;
            case QueuedEvent::Kind::Scroll:
                s.scroll += e.pixel;
                break;
        }
    }
}

// Second stage of a tap: keys whose press the latest BeginFrame took and whose release is due at
// the next one.
std::vector<KeyCode>& Input::pendingRelease() {
    static std::vector<KeyCode> keys;
    return keys;
}

void Input::Reset() {
    // Clears the queue, both stages of taps and the snapshot; the source and observer stay
    // installed.
    State& s = S();
    std::lock_guard l(s.mutex);
    s.queue.clear();
    s.releaseNextFrame.clear();
    pendingRelease().clear();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.pointerHeld = s.pointerDown = s.pointerUp = false;
    s.pointer = {};
    s.pointerKind = PointerKind::Touch;
    s.scroll = {};
    s.text.clear();
}

bool Input::KeyFromName(std::string_view name, KeyCode& out) {
    std::string n;
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Named {
        const char* name;
        KeyCode key;
    };
    static const Named kNames[] = {
        {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},     {"return", KeyCode::Return},
        {"enter", KeyCode::Return},  {"space", KeyCode::Space},     {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},       {"delete", KeyCode::Delete},   {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
        {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl},
    };
    for (auto& k : kNames)
        if (n == k.name) {
            out = k.key;
            return true;
        }
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') {
        // Relies on A to Z being consecutive in KeyCode: "c" gives A + 2, which is C. Digits work
        // the same way from Alpha0.
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
        return true;
    }
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
        return true;
    }
    // For an unknown name, out keeps its old value.
    return false;
}

}  // namespace engine
