// PullRope: a rope from a fixed anchor to a draggable handle. While dragged it wraps around the
// pins it sweeps against (one bend point per wrapped pin, lighting the pin), keeps to its length
// budget (shared with an optional paired rope), and on release either settles into a dock or
// travels back along itself to its anchor.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class InputField;
class GameObject;
class LineRenderer;
class Rigidbody2D;
class Transform;
}  // namespace engine

class LengthIndicator;
class Pin;
class RopeLevelController;

class PullRope : public engine::Behaviour {
    ENGINE_COMPONENT(PullRope)
public:
    // --- geometry (the rope record) ---
    // Anchor point (anchor + 0.1 forward), one bend per wrapped pin (z 0), end point (handle
    // offset - 0.1 forward).
    const std::vector<engine::Vec3>& ConnectedPoints() const { return m_connectedPoints; }
    void SetConnectedPoints(std::vector<engine::Vec3> points) { m_connectedPoints = std::move(points); }
    engine::LineRenderer* RopeLine() const { return m_ropeLine.get(); }
    void SetRopeLine(engine::LineRenderer* line);
    // The wrapped pins in wrap order: entry i belongs to bend point i + 1. While docked it holds
    // the docked re-scan instead (which may hold more entries); leaving the dock, or a return,
    // puts the one-entry-per-bend list back.
    const std::vector<engine::ObjectPtr<engine::Transform>>& FullPinList() const { return m_fullPinList; }
    bool IsDocked() const { return m_isDocked; }
    void SetIsDocked(bool docked) { m_isDocked = docked; }

    std::vector<engine::ObjectPtr<engine::Transform>> requiredPins;  // must stay lit for the win

    engine::Event<> OnMouseClick;    // the rope was grabbed
    engine::Event<> OnMouseRelease;  // a release has settled (the win check listens)
    engine::Event<> OnMouseDraging;  // every drag update
    engine::Event<> OnReturned;      // a return has finished
    // Released over a dock the level gives to another rope (its DockMark names that rope): the
    // rope is not docked and goes home.
    engine::Event<> OnDockRefused;

    // --- authored ---
    engine::ObjectPtr<engine::Transform> m_startPoint;          // the fixed anchor
    engine::ObjectPtr<LengthIndicator> m_lengthIndicator;       // fill 1 = whole budget left
    float m_ropeLength = 30;                                    // the budget, world units
    engine::ObjectPtr<engine::GameObject> m_limitReached;       // shown when the budget is used up
    engine::ObjectPtr<engine::GameObject> m_handle;             // line drawer; child 0 = tail end
    engine::ObjectPtr<PullRope> m_pullRope;                     // paired rope sharing the budget
    engine::Color m_ropeColor = engine::Color::white();
    engine::ObjectPtr<engine::LineRenderer> m_shadowsRenderer;  // same points as the main line
    engine::AnimationCurve m_movementCurve;                     // speed factor by half the distance
    std::vector<engine::ObjectPtr<engine::Transform>> m_physics;  // tail chain, read by the return
    float m_radius = 0.2f;         // dock search radius; the range trigger's radius
    float m_movementSpeed = 8;
    engine::ObjectPtr<engine::CircleCollider2D> m_circleCol;    // the handle's collider
    engine::ObjectPtr<engine::CircleCollider2D> m_range2D;      // the handle's range trigger
    // Mark on the handle, shown when the rope shares its budget with a paired rope (on both).
    engine::ObjectPtr<engine::GameObject> m_pairMark;

    // --- state ---
    engine::ObjectPtr<RopeLevelController> m_levelManager;
    engine::ObjectPtr<engine::Transform> m_lastPin;  // pin owning the dock last docked into
    engine::Vec3 m_startingPoint;    // screen position of the handle at the last press
    engine::Vec3 m_startingOffset;   // pressed point to handle
    // Where the handle is heading. The zero point means "no target": the handle stays put,
    // which is why docks are never placed at the world origin.
    engine::Vec3 m_cursorPosition;
    int m_collisionMask = 0;         // layers the wrap and unwrap casts see ("Pins")
    bool m_pulling = false;
    bool m_wasDocked = false;
    bool m_checking = false;
    bool m_clicked = false;
    bool m_returning = false;
    engine::CoroutineHandle m_unDock;
    engine::CoroutineHandle m_return;  // the return a release started; set only while it runs
    engine::Vec3 enterPoint;           // where the handle goes when it leaves a dock
    engine::ObjectPtr<engine::Rigidbody2D> m_handleRigidbody;
    // The docked re-scan replaces FullPinList with what lies under the docked rope; the pin of
    // each remaining bend is kept here, in order, and put back when the rope leaves the dock.
    std::vector<engine::ObjectPtr<engine::Transform>> m_bendPinsAtDock;
    bool m_rescanned = false;  // m_bendPinsAtDock is waiting to be put back

    // --- geometry operations ---
    engine::Vec3 CalculateOffset(engine::Vec3 pos) const;
    void AddPoint(engine::Vec3 pos);
    void PopPoint();
    static float CalculateRopeLength(const std::vector<engine::Vec3>& points);
    float CalculateDistToCursor() const;
    static std::vector<engine::Vec3> SmoothLine(const std::vector<engine::Vec3>& inputPoints, float segmentSize);
    // The pins of FullPinList with adjacent repeats merged; entries without a Pin give null.
    std::vector<Pin*> PinList() const;
    engine::Color GetRopeColor() const { return m_ropeColor; }
    void ResetPoints() {}

    // --- behaviour over time ---
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    // The release-settle sequence; the release handler runs it.
    engine::Coroutine FinishMouseUp();
    // The return sequence; the caller runs (and owns) it.
    engine::Coroutine ReturnRope();

    // --- docking ---
    // Settles into the dock unless the pull was too short or the dock belongs to another rope
    // (then a light haptic and OnDockRefused, and the rope stays undocked).
    void Dock(engine::Transform* pin);
    void UnDock();
    engine::Coroutine UnDockCoroutine();
    void RemoveForDocking(bool checkAll);
    // A dock: tagged "Dock", and named with "dock" (any case) or exactly "Handle".
    static bool IsDock(const engine::GameObject* go);

    void VisitFields(engine::FieldVisitor& v) override;

    // The "SpeedModifier" tuning field accepts whole decimal numbers only.
    static bool ParseDecimalInteger(const std::string& text, int& out);

    // Steps of the per-step update, public for tests and tools.
    void LengthUpdate(float used);
    // Both rings of a pair show the one budget they share: called whenever a settled rope's
    // length changes outside the per-step update (a dock trimmed, a return finished).
    void ShowSharedBudget();
    void LengthLimit(float used);
    // Moves the handle from where it is toward `target` by at most `maxDistance`. It cannot pass
    // through a pin: a move that would enter a pin's zone (its radius plus a small clearance)
    // stops at the rim and slides round it. The rope's own anchor pin, the pin of a dock near the
    // target, and a pin the handle is already inside do not stop it. Returns the positions the
    // handle passes through, in order (the last is where it ends); the handle is not moved.
    std::vector<engine::Vec3> HandlePath(engine::Vec3 from, engine::Vec3 target, float maxDistance);
    // Moves the handle along the path, keeping the rope taut on the pins: the line from the last
    // bend to the handle catches every pin it touches on the way, in the order it touches them,
    // and a bend is released exactly where its turn changes sign.
    void SweepHandle(const std::vector<engine::Vec3>& path);
    void SweepHandle(engine::Vec3 from, engine::Vec3 to) { SweepHandle(std::vector<engine::Vec3>{from, to}); }
    // The side each bend was wrapped from (one entry per bend point): +1 when the rope turns
    // left round the pin there (anticlockwise), -1 when it turns right.
    const std::vector<int>& BendSides() const { return m_bendSides; }
    // Where a query of the per-step update looked, for the benchmark that weighs a step against
    // its queries. Recorded only while `queryLog` is set.
    struct QueryRecord {
        engine::Vec2 centre;
        float radius = 0;
        int mask = 0;
    };
    static inline std::vector<QueryRecord>* queryLog = nullptr;
    void DockedRescan();

private:
    friend class PullRopeTestAccess;  // tests build wrapped states directly
    // A pin the rope or the handle may meet in this step, as the disc of its collider.
    struct PinDisc {
        engine::Transform* transform = nullptr;
        engine::Collider2D* collider = nullptr;
        engine::Vec2 centre;
        float radius = 0;
    };
    // Fills m_discs with the pins whose colliders come near the box (one query).
    void GatherPins(engine::Vec2 lo, engine::Vec2 hi);
    // Makes sure m_discs covers the box, gathering again (for a larger box) if it does not.
    void NeedPins(engine::Vec2 lo, engine::Vec2 hi);
    std::vector<engine::Vec3> MoveHandle(engine::Vec3 from, engine::Vec3 target, float maxDistance);
    // Follows the drag target over the pins: the pin it last went over, and whether its path
    // turned there (the handle then goes round that pin the way the path turned).
    void TrackTarget(engine::Vec2 target);
    void SweepPath(const std::vector<engine::Vec3>& path);
    void ApplyWrap(const PinDisc& disc, engine::Vec3 bend, int side);
    void SyncBendSides();
    int LastBendSide() const;
    void PlaceHandle(engine::Transform* handle, engine::Vec3 pos);
    // After a docked re-scan: makes FullPinList one entry per bend again and puts out the pins
    // the scan lit that no bend wraps. `lightBends`: also light the pins the bends wrap, for a
    // rope taken out of the dock to be pulled; a rope sent home only lets go of pins, so a pin
    // already put out (a hint releasing the ropes) stays out. Does nothing unless a re-scan
    // happened since.
    void RestoreBendPins(bool lightBends);
    void GiveToLines(const std::vector<engine::Vec3>& points);
    void ScrollTexture(float length);
    void EnsureRigidbody();
    void RemoveRigidbody();
    void ReleaseLastBend();
    bool InPinList(const Pin* pin) const;
    Pin* AnchorPin() const;
    engine::Transform* HandleTransform() const;
    engine::Transform* TailEnd() const;
    void SetLimitReached(bool shown);
    void ShowBudgetLeft(float used);  // the ring alone, by the length update's rule
    void FinishReturn();
    void HookSpeedModifier();

    std::vector<engine::Vec3> m_connectedPoints{engine::Vec3{}, engine::Vec3{}};
    engine::ObjectPtr<engine::LineRenderer> m_ropeLine;
    std::vector<engine::ObjectPtr<engine::Transform>> m_fullPinList;
    bool m_isDocked = false;
    std::vector<int> m_bendSides;
    std::vector<PinDisc> m_discs;                // scratch of the per-step sweep
    engine::Vec2 m_discsLo, m_discsHi;           // the box m_discs was gathered for
    bool m_discsValid = false;                   // m_discs is of this step
    // The drag target's way over the pins (TrackTarget).
    engine::Vec2 m_lastTarget;
    bool m_targetKnown = false;
    engine::ObjectPtr<engine::Transform> m_passPin;  // the pin the target last went over
    engine::Vec2 m_passHeading;                      // its heading when it came over the pin
    bool m_passInside = false;                       // the target is over that pin now
    int m_passTurn = 0;                              // +1 its path turned left there, -1 right
    float m_passExit = 0;                            // where it left the pin (angle round it)
    engine::ObjectPtr<engine::InputField> m_speedModifier;
    engine::ListenerToken m_speedModifierListener = 0;
};
