// GameSounds: rope and pin events into sound effects.
#include "cosmetics/game_sounds.h"

#include <algorithm>

#include "cosmetics/sounds.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "rope/completion_verifier.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

ENGINE_REGISTER_COMPONENT(GameSounds);

void GameSounds::Start() {
    ropes.clear();
    pins.clear();
    for (PullRope* rope : engine::FindObjectsOfType<PullRope>()) {
        ropes.emplace_back(rope);
        rope->OnMouseClick.AddListener(this, &GameSounds::OnGrab);
        rope->OnMouseRelease.AddListener(this, &GameSounds::OnRelease);
        rope->OnReturned.AddListener(this, &GameSounds::OnReturned);
        rope->OnDockRefused.AddListener(this, &GameSounds::OnDockRefused);
    }
    for (Pin* pin : engine::FindObjectsOfType<Pin>()) pins.emplace_back(pin);
    verifier = engine::FindObjectOfType<CompletionVerifier>();
    if (CompletionVerifier* v = verifier.get()) v->LevelComplete.AddListener(this, &GameSounds::OnWin);
    Watch(false);  // what is lit or docked when the level opens makes no sound
}

void GameSounds::OnDestroy() {
    for (auto& r : ropes) {
        if (PullRope* rope = r.get()) {
            rope->OnMouseClick.RemoveListener(this, &GameSounds::OnGrab);
            rope->OnMouseRelease.RemoveListener(this, &GameSounds::OnRelease);
            rope->OnReturned.RemoveListener(this, &GameSounds::OnReturned);
            rope->OnDockRefused.RemoveListener(this, &GameSounds::OnDockRefused);
        }
    }
    if (CompletionVerifier* v = verifier.get()) v->LevelComplete.RemoveListener(this, &GameSounds::OnWin);
}

void GameSounds::LateUpdate() { Watch(true); }

void GameSounds::Watch(bool play) {
    docked_.resize(ropes.size(), false);
    for (size_t i = 0; i < ropes.size(); ++i) {
        PullRope* rope = ropes[i].get();
        const bool now = rope && rope->IsDocked();
        if (play && now && !docked_[i]) Sounds::Dock();
        docked_[i] = now;
    }
    // Pins lit since the last look, ordered by where they sit on their rope's run, so a sweep
    // over several pins in one frame still climbs.
    struct Lit {
        int step;
        size_t index;
    };
    std::vector<Lit> newlyLit;
    lit_.resize(pins.size(), false);
    for (size_t i = 0; i < pins.size(); ++i) {
        Pin* pin = pins[i].get();
        const bool now = pin && pin->IsOn();
        if (play && now && !lit_[i] && !pin->ropesSnapped.empty()) {
            // Only a rope in the player's hand chimes: pins a level lights by itself as it
            // opens (the anchors) or a docked rope's re-scan picks up stay quiet.
            PullRope* rope = pin->ropesSnapped.back().get();
            if (rope && (rope->m_clicked || rope->m_pulling)) {
                // The wrapped pins climb from step 0 in wrap order (the anchor, if it lights, is 0).
                int step = 0;
                const std::vector<Pin*> run = rope->PinList();
                auto at = std::find(run.begin(), run.end(), pin);
                if (at != run.end()) step = static_cast<int>(at - run.begin());
                newlyLit.push_back({step, i});
            }
        }
        lit_[i] = now;
    }
    std::stable_sort(newlyLit.begin(), newlyLit.end(), [](const Lit& a, const Lit& b) { return a.step < b.step; });
    for (const Lit& l : newlyLit) Sounds::PinLit(l.step);
}

void GameSounds::OnGrab() { Sounds::Grab(); }
// A release may settle into a dock this very frame: look now rather than after the frame.
void GameSounds::OnRelease() { Watch(true); }
void GameSounds::OnReturned() { Sounds::Return(); }
void GameSounds::OnDockRefused() { Sounds::WrongDock(); }
void GameSounds::OnWin() { Sounds::Win(); }

void GameSounds::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ropes", ropes);
    v.Field("pins", pins);
    v.Field("verifier", verifier);
}
