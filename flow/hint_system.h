// HintSystem: one per level board. A hint pulls every rope of the board back to its anchor and
// then, rope by rope, marks a few of the pins the rope must pass, one every 0.1 s.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object_ptr.h"

class PullRope;

class HintSystem : public engine::Behaviour {
    ENGINE_COMPONENT(HintSystem)
public:
    // Every active rope among this object and its descendants, collected once, on the first run
    // (or on the first StartHints, when that comes before the first frame).
    std::vector<engine::ObjectPtr<PullRope>> allRopes;
    bool isOn = false;  // from StartHints until StopHints

    // Stops a running hint (StopHints), then returns every rope and marks its pins (Hinting).
    void StartHints();
    // While a hint is on: stops the hint and the rope returns it started, where they are, and
    // releases every rope from its required pins (pins lit only by that rope go out). Marks that
    // are already shown stay.
    void StopHints();
    // The hint sequence: all ropes return together; once the slowest is home, for each rope with
    // N required pins the entries 1 .. N/2 - 1 are marked, one per 0.1 s step (an entry without a
    // Pin is skipped but still takes its step).
    engine::Coroutine Hinting();

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void CollectRopes();
    bool _collected = false;
};
