// Animator: states of authored clips joined by trigger transitions, with animation events.
//
// Controller JSON (inline in the component's "controller" field, or a content path to such a file):
// {"defaultState": "Idle",
//  "states": [{"name": "Idle", "loop": true, "speed": 1,
//              "clip": {"length": 2.0,
//                       "tracks": [{"target": "Finger", "property": "localPosition",
//                                   "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]}],
//                       "events": [{"time": 2.0, "function": "Release", "argument": ""}]}}],
//  "transitions": [{"from": "Idle", "to": "Play", "trigger": "Start"},
//                  {"from": "*", "to": "Idle", "trigger": "Reset"}]}
// Track targets are child paths ("" = the animator's own object). Properties: localPosition,
// localEulerAngles, localScale (x y z per key), and those registered by renderers and UI
// ("color": r g b a, "alpha": a). Values between keys are interpolated linearly.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/json.h"

namespace engine {

struct AnimationTrack {
    std::string target;    // child path from the animator's object
    std::string property;
    std::vector<std::vector<float>> keys;  // [time, v0, v1, ...], by time
    std::vector<float> Sample(float t) const;
};

struct AnimationEventKey {
    float time = 0;
    std::string function;
    std::string argument;
};

struct AnimationClip {
    float length = 0;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventKey> events;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    bool loop = false;
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // "*" = any state
    std::string to;
    std::string trigger;
};

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    // Sets a property of `target` from sampled values; renderers and UI add theirs ("color", "alpha").
    using PropertySetter = std::function<bool(GameObject* target, const std::vector<float>& values)>;
    static void RegisterProperty(const std::string& name, PropertySetter setter);

    void Awake() override;
    void Update() override;  // advances by Time::deltaTime while enabled
    // Advances the current state by deltaTime (0 poses the current time at once), applying the
    // pose and firing the events passed and the transitions whose triggers are set.
    void Update(float deltaTime);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    float speed = 1;

    // Replaces the controller (parsed JSON); false with the reason logged when it is malformed.
    bool SetController(const Json& controller);
    const std::vector<AnimatorState>& states() const { return states_; }

    void VisitFields(FieldVisitor& v) override;

private:
    bool LoadController();
    const AnimatorState* State(const std::string& name) const;
    void ApplyPose(const AnimatorState& s, float t);
    void FireEvents(const AnimatorState& s, float from, float to, bool includeFrom);
    bool TakeTransition();

    Json controller_;  // inline controller, or a content path string
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
    std::string current_;
    float time_ = 0;
    bool enteredState_ = false;  // events at time 0 fire once on entering
    std::vector<std::string> triggers_;
    bool loaded_ = false;
};

}  // namespace engine
