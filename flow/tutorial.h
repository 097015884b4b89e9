// Tutorial: the animated demonstration of the first level. A finger drags a demo handle from its
// start along an authored path to a target while a demo line follows it, bending around the real
// pins of the board and lighting them; after a pause the board resets and the demonstration plays
// again. It disappears while the player uses a rope and comes back once the ropes are home.
//
// Content contract (content/prefabs/tutorial.json): the object carries an Animator whose state
// "Drag" (kDragState) moves the child "Handle" along the path and calls Release at its end, a
// LineRenderer for the demo line and this component; the finger's own Animator takes the triggers
// "Start" (let go) and "Reset" (back to its first pose).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class Animator;
class LineRenderer;
class MessageTable;
class Transform;
}  // namespace engine

class Pin;
class PullRope;

class Tutorial : public engine::Behaviour {
    ENGINE_COMPONENT(Tutorial)
public:
    // The state of the tutorial's own animator that holds the drag clip; Reset plays it from 0.
    static constexpr const char* kDragState = "Drag";

    // The demo line: entry 0 at the start, the last entry on the demo handle's rim, bend points
    // between.
    std::vector<engine::Vec3> ConnectedPoints{engine::Vec3{}, engine::Vec3{}};
    engine::ObjectPtr<engine::LineRenderer> RopeLine;  // the line renderer on this object
    engine::ObjectPtr<engine::Transform> m_startPoint;     // where the handle and the line start
    engine::ObjectPtr<engine::Transform> m_handle;         // moved by the drag clip, then by code
    engine::ObjectPtr<engine::Transform> m_snappingPoint;  // the target; may carry a Pin
    float m_seconds = 1.0f;                                // pause on the target before the restart
    engine::ObjectPtr<engine::Animator> m_fingerAnimator;  // triggers "Start" and "Reset"
    std::vector<engine::ObjectPtr<PullRope>> m_ropes;      // every rope, found at creation
    std::vector<engine::ObjectPtr<Pin>> m_pins;            // every pin, found at creation
    int m_collisionMask = 0;                               // the "Pins" layer
    bool m_released = false;  // the drag clip let go; the handle glides to the target
    bool m_wait = false;      // the handle sits on the target; the restart pause runs
    engine::ObjectPtr<engine::Animator> m_animator;  // this object's animator (the drag clip)
    engine::Vec3 m_position, m_euler, m_scale;       // the finger's local pose at creation

    // Called by the drag clip's end event: the handle starts gliding, the finger lets go, and a
    // Pin on the target lights for every rope.
    void Release();
    // Back to the first frame of the demonstration, with every pin of the board released by every
    // rope (range markers hidden) and each rope's anchor pin lit again.
    void Reset();
    // The endless waiting loop: whenever the handle sits on the target, waits m_seconds, then
    // Reset.
    engine::Coroutine Wait();
    // The line's bend-point operations.
    void AddPoint(engine::Vec3 pos);
    void PopPoint();
    // The line's end for a handle at pos: on the handle's rim, toward the point before the last.
    engine::Vec3 CalculateOffset(engine::Vec3 pos) const;

    // A rope was grabbed: the demonstration resets and hides (nothing to do while hidden).
    void HideTutorial();
    // A rope came home: the demonstration shows and starts over, once no rope is away from its
    // anchor (held, travelling, returning or docked).
    void ShowTutorial();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;
    static void RegisterMessages(engine::MessageTable& table);

private:
    void GiveToLine();
    void LightForEveryRope(Pin* pin);
    void LightAnchorPins();
    bool AnyRopeAway() const;
};
