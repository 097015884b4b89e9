// EventSystem: hover, press, drag, release and click routing, and the selection.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_raycaster.h"

namespace engine {
namespace {

// Routes one pointer to UI handlers, using state shared by the whole process. ProcessPointer
// updates the hover first; then Press records which objects handle the press, Move turns it into a
// drag past the threshold, and Release sends up, click and end drag before it clears the press.
// FindHandler searches from the hit object up its parents and Execute calls the handlers it finds,
// whereas hover events go to the whole parent chain. Objects remembered between steps sit in
// ObjectPtr and are read again with get(), since a handler may destroy them.
struct State {
    std::vector<ObjectPtr<EventSystem>> systems;  // enabled ones, in enable order
    bool anyComponentSeen = false;
    PointerEventData data;
    bool pressing = false;
    ObjectPtr<GameObject> pressClickHandler;
    std::vector<ObjectPtr<GameObject>> hovered;  // the object under the pointer and its parents
    ObjectPtr<GameObject> selected;
};

State& S() {
    static State s;
    return s;
}

// State::systems lists only enabled components. This count includes disabled ones too, so
// inputEnabled can tell a scene whose EventSystem is switched off from one that has none.
int g_components = 0;  // EventSystem components alive, enabled or not

// A component that is not a Behaviour is judged by whether its object is active in the hierarchy.
bool HandlerActive(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return b ? b->isActiveAndEnabled() : c->gameObject()->activeInHierarchy();
}

template <class I>
bool HasHandler(const GameObject* go) {
    if (!go) return false;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && HandlerActive(c.get())) return true;
    return false;
}

// The first object from `go` up its parents with an active handler of I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls fn on every active handler of I on `go`; a handler that throws is logged and skipped.
template <class I, class F>
bool Execute(GameObject* go, F fn) {
    if (!go) return false;
    ObjectPtr<GameObject> keep(go);
    // Targets are collected before the first call, because a handler may add or remove components
    // and so disturb a loop over components().
    std::vector<ObjectPtr<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) targets.push_back(c.get());
    bool any = false;
    for (auto& t : targets) {
        Component* c = t.get();
        // Checked again for each target: an earlier handler in this loop may have destroyed the
        // object or this component, or disabled it.
        if (!c || !keep || !HandlerActive(c)) continue;
        try {
            fn(*dynamic_cast<I*>(c));
        } catch (const std::exception& e) {
            Log::Error(std::string("UI event on '") + go->path() + "' failed: " + e.what());
        }
        // A handler that threw still counts, so the result means that one was called, not that it
        // succeeded.
        any = true;
    }
    return any;
}

// Compares the parent chain under the pointer with the previous one. Moving between two children
// of one panel therefore sends exit and enter to the children and nothing to the panel, which is
// in both chains.
void UpdateHover(GameObject* over) {
    State& s = S();
    std::vector<GameObject*> now;
    for (Transform* t = over ? over->transform() : nullptr; t; t = t->parent())
        now.push_back(t->gameObject());
    auto contains = [](const auto& list, GameObject* g) {
        for (auto& e : list)
            if (static_cast<GameObject*>(e) == g) return true;
        return false;
    };
    // Works on a copy, because a handler that calls ResetState would clear s.hovered in the middle
    // of the loop.
    std::vector<ObjectPtr<GameObject>> before = s.hovered;
    s.data.pointerEnter = over;
    for (auto& old : before)
        if (GameObject* g = old.get(); g && !contains(now, g))
            Execute<IPointerExitHandler>(g,
                                         [](IPointerExitHandler& h) { h.OnPointerExit(S().data); });
    // Exits go from the hit object upwards; enters run backwards through the chain, so a parent is
    // entered before its children.
    for (size_t i = now.size(); i-- > 0;)
        if (!contains(before, now[i]))
            Execute<IPointerEnterHandler>(
                now[i], [](IPointerEnterHandler& h) { h.OnPointerEnter(S().data); });
    s.hovered.assign(now.begin(), now.end());
}

void Press(GameObject* over, Vec2 pos) {
    State& s = S();
    PointerEventData& d = s.data;
    // The click count and time outlive the reset below, so that Release can recognise a quick
    // second click.
    int clicks = d.clickCount;
    float clickTime = d.clickTime;
    d = PointerEventData{};
    d.clickCount = clicks;
    d.clickTime = clickTime;
    d.position = d.pressPosition = pos;
    d.pointerEnter = over;
    d.rawPointerPress = over;
    d.eligibleForClick = true;
    s.pressing = true;

    // A press elsewhere takes the selection away (an input field ends its edit).
    GameObject* selectable = FindHandler<ISelectHandler>(over);
    // Pressing a different selectable object also clears the selection; this function does not
    // select the new one itself.
    if (s.selected.get() && s.selected.get() != selectable)
        EventSystem::SetSelectedGameObject(nullptr);

    GameObject* down = FindHandler<IPointerDownHandler>(over);
    if (down)
        Execute<IPointerDownHandler>(down,
                                     [](IPointerDownHandler& h) { h.OnPointerDown(S().data); });
    GameObject* click = FindHandler<IPointerClickHandler>(over);
    // Without a down handler the click handler stands in, because Release sends a click only while
    // pointerPress is set.
    d.pointerPress = down ? down : click;
    // Kept apart from pointerPress, since the down handler and the click handler can be different
    // objects in the parent chain.
    s.pressClickHandler = click;
    d.pointerDrag = FindHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(drag, [](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(S().data);
        });
}

void Move(Vec2 pos, int threshold) {
    State& s = S();
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    GameObject* drag = d.pointerDrag.get();
    // The distance is measured from the press point, so slow movement adds up. With a threshold of
    // 10, a press at (100, 100) becomes a drag at (106, 108), as sqrt(36 + 64) = 10.
    if (drag && !d.dragging &&
        (pos - d.pressPosition).magnitude() >= static_cast<float>(threshold)) {
        Execute<IBeginDragHandler>(drag, [](IBeginDragHandler& h) { h.OnBeginDrag(S().data); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        d.dragging = true;
        // The drag takes the press over: the pressed control lets go and will not click.
        if (d.pointerPress.get() != drag) {
            // Reached only when another object holds the press. An object that is both pressed and
            // dragged keeps its press and can still be clicked on release.
            if (GameObject* press = d.pointerPress.get())
                Execute<IPointerUpHandler>(press,
                                           [](IPointerUpHandler& h) { h.OnPointerUp(S().data); });
            d.eligibleForClick = false;
            // With this cleared, Release does not send a second OnPointerUp.
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    // A drag that began just above continues here, so its first OnDrag carries the movement that
    // crossed the threshold.
    if (d.dragging && (d.delta.x != 0 || d.delta.y != 0))
        if (GameObject* g = d.pointerDrag.get())
            Execute<IDragHandler>(g, [](IDragHandler& h) { h.OnDrag(S().data); });
}

// Sends up, then click, then end drag. The press fields are cleared last, so the handlers can
// still read them.
void Release(GameObject* over) {
    State& s = S();
    PointerEventData& d = s.data;
    if (GameObject* press = d.pointerPress.get())
        Execute<IPointerUpHandler>(press, [](IPointerUpHandler& h) { h.OnPointerUp(S().data); });
    GameObject* click = FindHandler<IPointerClickHandler>(over);
    if (d.eligibleForClick && click && click == s.pressClickHandler.get() && d.pointerPress.get()) {
        float now = Time::unscaledTime;
        // Clicks less than 0.3 seconds apart add up, whichever object they hit: clicks at 5.0, 5.2
        // and 5.6 give counts of 1, 2 and 1.
        d.clickCount = (now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        Execute<IPointerClickHandler>(click,
                                      [](IPointerClickHandler& h) { h.OnPointerClick(S().data); });
    }
    if (d.dragging)
        if (GameObject* g = d.pointerDrag.get())
            Execute<IEndDragHandler>(g, [](IEndDragHandler& h) { h.OnEndDrag(S().data); });
    d.dragging = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    s.pressClickHandler = nullptr;
    s.pressing = false;
}

// Ends a press without a click (input reset, UI input switched off).
void CancelPress() {
    State& s = S();
    if (!s.pressing) return;
    s.data.eligibleForClick = false;
    // Going through Release still sends up and end drag, so a control that reacted to the press or
    // drag gets its closing event.
    Release(nullptr);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(EventSystem);

EventSystem::EventSystem() {
    ++g_components;
}
EventSystem::~EventSystem() {
    --g_components;
}

EventSystem* EventSystem::current() {
    auto& v = S().systems;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const ObjectPtr<EventSystem>& e) { return !e.get(); }),
            v.end());
    // OnEnable appends, so walking backwards finds the latest enabled entry first.
    for (size_t i = v.size(); i-- > 0;)
        if (v[i]->isActiveAndEnabled()) return v[i].get();
    return nullptr;
}

bool EventSystem::inputEnabled() {
    if (current()) return true;
    // Only when the scenes hold no EventSystem at all does UI input run without one.
    return g_components == 0;
}

bool EventSystem::IsPointerOverGameObject() {
    Vec3 p = Input::mousePosition();
    return static_cast<bool>(UiRaycaster::Raycast({p.x, p.y}));
}

GameObject* EventSystem::currentSelectedGameObject() {
    return S().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    State& s = S();
    GameObject* old = s.selected.get();
    if (old == go) return;
    // Stored before OnDeselect runs, so that handler already sees the new selection and can
    // replace it.
    s.selected = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // The deselect handler may have selected something else meanwhile; the latest request wins.
    if (go && s.selected.get() == go)
        Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

const PointerEventData& EventSystem::pointerData() {
    return S().data;
}
bool EventSystem::isPressing() {
    return S().pressing;
}

void EventSystem::ProcessPointer() {
    State& s = S();
    if (!inputEnabled()) {
        CancelPress();
        // Objects under the pointer get their exit event when input goes off, rather than staying
        // hovered.
        UpdateHover(nullptr);
        return;
    }
    bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0),
         up = Input::GetMouseButtonUp(0);
    // The input was reset under a press (tests, focus loss): the press ends without a click.
    if (s.pressing && !held && !up && !down) CancelPress();
    Vec3 m = Input::mousePosition();
    Vec2 pos{m.x, m.y};
    // Immediate-mode controls draw over every canvas, so they take the pointer first.
    GameObject* over = GUI::ClaimsPoint(pos) ? nullptr : UiRaycaster::Raycast(pos).gameObject;
    UpdateHover(over);
    EventSystem* es = current();
    int threshold = es ? es->pixelDragThreshold : 10;
    if (down) {
        // A new button down while a press is still recorded ends the old press first, so its
        // handlers are told before Press overwrites the data.
        if (s.pressing) CancelPress();
        Press(over, pos);
    }
    // Also runs in the release frame, so the last movement can still start a drag and cancel the
    // click. A down and up within one frame pass through Press, Move and Release in turn.
    if (s.pressing && (held || up)) Move(pos, threshold);
    if (s.pressing && up) {
        // The click is judged against what is under the release point now.
        GameObject* releaseOver =
            GUI::ClaimsPoint(pos) ? nullptr : UiRaycaster::Raycast(pos).gameObject;
        Release(releaseOver);
    }
}

void EventSystem::ResetState() {
    State& s = S();
    // Unlike CancelPress, this sends no up, exit or deselect events. The list of enabled systems
    // stays, as it follows the components and not the pointer.
    s.data = PointerEventData{};
    s.pressing = false;
    s.pressClickHandler = nullptr;
    s.hovered.clear();
    s.selected = nullptr;
}

void EventSystem::OnEnable() {
    auto& v = S().systems;
    // Removing its own entry before appending prevents duplicates and moves a re-enabled component
    // to the end, where current() looks first.
    v.erase(std::remove_if(
                v.begin(), v.end(),
                [this](const ObjectPtr<EventSystem>& e) { return !e.get() || e.get() == this; }),
            v.end());
    v.push_back(this);
}

void EventSystem::OnDisable() {
    auto& v = S().systems;
    v.erase(std::remove_if(
                v.begin(), v.end(),
                [this](const ObjectPtr<EventSystem>& e) { return !e.get() || e.get() == this; }),
            v.end());
}

void EventSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("pixelDragThreshold", pixelDragThreshold);
}

}  // namespace engine
