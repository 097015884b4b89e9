// HintSystem: rope collection, the hint sequence and stopping it.
#include "flow/hint_system.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

namespace {
constexpr double kMarkStepSeconds = 0.1;

// Null covers both a destroyed or unset transform and one without a Pin, so callers need a single
// check.
Pin* PinOf(const engine::ObjectPtr<engine::Transform>& entry) {
    engine::Transform* t = entry.get();
    return t ? t->GetComponent<Pin>() : nullptr;
}
}  // namespace

void HintSystem::Start() { CollectRopes(); }

void HintSystem::CollectRopes() {
    // Ropes added to the board after the first collection are not picked up.
    if (_collected) return;
    _collected = true;
    allRopes.clear();
    for (PullRope* rope : GetComponentsInChildren<PullRope>(false)) allRopes.emplace_back(rope);
}

void HintSystem::StartHints() {
    CollectRopes();
    // Must come before isOn is set and the coroutine starts: StopHints would otherwise clear the
    // flag and stop the new sequence.
    StopHints();
    isOn = true;
    StartCoroutine(Hinting());
}

void HintSystem::StopHints() {
    // Hinting leaves isOn true when it finishes, so a later StopHints still releases the pins of a
    // completed hint.
    if (!isOn) return;
    isOn = false;
    StopAllCoroutines();
    for (const auto& ropePtr : allRopes) {
        PullRope* rope = ropePtr.get();
        if (!rope) continue;
        for (const auto& entry : rope->requiredPins)
            if (Pin* pin = PinOf(entry)) pin->DeactivatePin(rope);
    }
}

engine::Coroutine HintSystem::Hinting() {
    // The returns run on the hint system, so stopping the hint stops them too.
    std::vector<engine::CoroutineHandle> returns;
    for (const auto& ropePtr : allRopes)
        if (PullRope* rope = ropePtr.get()) returns.push_back(StartCoroutine(rope->ReturnRope()));
    // All returns are already running, so waiting for them one after another takes only as long as
    // the slowest; finished ones are skipped.
    for (const auto& handle : returns)
        if (handle.running()) co_await handle;

    // Fetched again after every wait: a rope may be destroyed while the marks are shown.
    for (size_t r = 0; r < allRopes.size(); ++r) {
        PullRope* rope = allRopes[r].get();
        const size_t count = rope ? rope->requiredPins.size() : 0;
        // With 8 required pins, count / 2 is 4 and entries 1, 2 and 3 are marked; with 3 or fewer,
        // none are.
        for (size_t p = 1; p < count / 2; ++p) {
            rope = allRopes[r].get();
            // Checks the list size again as well, since it may have shrunk during the wait.
            if (!rope || p >= rope->requiredPins.size()) break;
            if (Pin* pin = PinOf(rope->requiredPins[p])) pin->ActivateHint();
            co_await engine::Seconds(kMarkStepSeconds);
        }
    }
}

void HintSystem::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("allRopes", allRopes);
    v.Field("isOn", isOn);
}

ENGINE_REGISTER_COMPONENT(HintSystem);
