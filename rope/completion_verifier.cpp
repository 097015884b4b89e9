// CompletionVerifier: the win rule.
#include "rope/completion_verifier.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

// Tests for a win whenever a rope is released. Start fills the rope list and subscribes CheckWin
// to each rope; CheckWin waits until all are docked, then lets WinVerification decide whether
// LevelComplete fires. All of them work from that one list, so a rope added below this object
// after Start is neither heard nor checked.
void CompletionVerifier::Start() {
    // Drops entries that VisitFields may have loaded, so no rope is listed twice.
    allRopes.clear();
    for (PullRope* rope : GetComponentsInChildren<PullRope>()) {
        allRopes.emplace_back(rope);
        rope->OnMouseRelease.AddListener(this, &CompletionVerifier::CheckWin);
    }
}

void CompletionVerifier::OnDestroy() {
    for (auto& rope : allRopes)
        if (PullRope* r = rope.get()) r->OnMouseRelease.RemoveListener(this, &CompletionVerifier::CheckWin);
}

void CompletionVerifier::CheckWin() {
    for (auto& rope : allRopes) {
        PullRope* r = rope.get();
        // A rope destroyed since Start blocks the win here, although WinVerification would skip
        // it.
        if (!r || !r->IsDocked()) return;
    }
    if (WinVerification()) LevelComplete.Invoke();
}

bool CompletionVerifier::WinVerification() const {
    std::vector<engine::BoxCollider*> zones;
    if (engine::GameObject* pins = engine::GameObject::Find("Pins")) {
        zones = pins->GetComponents<engine::BoxCollider>();
    } else {
        // Every level carries a "Pins" object with its zones; without one there is nothing to
        // cross, and the other two conditions decide.
        engine::Log::Warning("Win check: the level has no object named \"Pins\"; no win-check zones");
    }
    const int mask = engine::LayerMask::GetMask({"WinCheck"});
    const engine::Vec3 forward{0, 0, 1};
    std::vector<const engine::BoxCollider*> touched;
    std::vector<engine::Vec3> samples;
    for (const auto& ropePtr : allRopes) {
        const PullRope* rope = ropePtr.get();
        if (!rope) continue;
        for (const auto& required : rope->requiredPins) {
            // An empty entry, or an object without a Pin, counts as unlit and fails the check.
            const Pin* pin = required ? required->GetComponent<Pin>() : nullptr;
            if (!pin || !pin->IsOn()) return false;
        }
        const auto& p = rope->ConnectedPoints();
        samples.assign(p.begin(), p.end());
        const int k = std::max(0, checkBetweenPoints);
        for (size_t i = 0; k > 0 && i + 1 < p.size(); ++i) {
            for (int c = 1; c <= k; ++c) {
                // Dividing by k + 1 leaves out both ends, which are already samples: k = 1 gives
                // 0.5, k = 3 gives 0.25, 0.5 and 0.75.
                float t = static_cast<float>(c) / static_cast<float>(k + 1);
                samples.push_back(p[i] + (p[i + 1] - p[i]) * t);
            }
        }
        for (const engine::Vec3& s : samples) {
            // Starting 0.5 before the sample, the 5-unit ray ends 4.5 beyond it.
            auto hits = engine::Physics::RaycastAll(s - forward * 0.5f, forward, kProbeLength, mask);
            if (hits.empty()) return false;
            for (const auto& hit : hits) {
                // Hits add up over all ropes, so different ropes may cover different zones.
                if (std::find(touched.begin(), touched.end(), hit.collider) == touched.end()) touched.push_back(hit.collider);
            }
        }
    }
    // A zone outside the "WinCheck" layer is never hit by the masked rays, so it would prevent any
    // win.
    for (const engine::BoxCollider* zone : zones) {
        if (std::find(touched.begin(), touched.end(), zone) == touched.end()) return false;
    }
    return true;
}

void CompletionVerifier::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("checkBetweenPoints", checkBetweenPoints);
    v.Field("allRopes", allRopes);
}

ENGINE_REGISTER_COMPONENT(CompletionVerifier);
