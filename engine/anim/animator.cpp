// Animator: clip sampling, events and trigger transitions.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Plays clips on a GameObject hierarchy, driven by a controller that is parsed from JSON into
// states and transitions. Each Update first takes at most one triggered transition, then advances
// the current state's time, poses the tracks through the shared property table and sends the
// events passed on the way. Event handlers may call back into the animator, so the current state
// is compared again after they run. Parsing happens on SetController, or lazily in Awake or
// Update, and a track's property must be registered before then.
ENGINE_REGISTER_COMPONENT(Animator);

namespace {
// A function-local static is built on first use, so setters can be registered during static
// initialisation, whichever source file is initialised first.
std::map<std::string, Animator::PropertySetter>& Properties() {
    static std::map<std::string, Animator::PropertySetter> p;
    return p;
}

// Missing components read as 0 and extra ones are ignored, so [1, 2] becomes (1, 2, 0). For
// localScale, that means a key with only x flattens y and z to 0.
Vec3 V3(const std::vector<float>& v) {
    return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0};
}

// Its constructor exists to run the registrations below when the global instance is initialised,
// ahead of controller parsing, which rejects unknown property names.
struct BuiltinProperties {
    BuiltinProperties() {
        Animator::RegisterProperty("localPosition", [](GameObject* g, const std::vector<float>& v) {
            g->transform()->SetLocalPosition(V3(v));
            return true;
        });
        Animator::RegisterProperty("localEulerAngles", [](GameObject* g, const std::vector<float>& v) {
            g->transform()->SetLocalEulerAngles(V3(v));
            return true;
        });
        Animator::RegisterProperty("localScale", [](GameObject* g, const std::vector<float>& v) {
            g->transform()->SetLocalScale(V3(v));
            return true;
        });
        Animator::RegisterProperty("active", [](GameObject* g, const std::vector<float>& v) {
            // Values are interpolated like any other track, so keys [0, 0] and [1, 1] switch the
            // object on at time 0.5. No values at all means off.
            g->SetActive(!v.empty() && v[0] >= 0.5f);
            return true;
        });
    }
};
BuiltinProperties g_builtinProperties;

// Checked reads of controller members: a missing member keeps `out`; one of another type is an
// error naming it ("\"length\" must be a number, got [1]"), never an exception.
bool ReadFloat(const Json& j, const char* key, float& out, std::string& error) {
    const Json* v = MemberAt(j, key);
    if (!v) return true;
    // The range is checked as a double before narrowing, because converting a value outside
    // float's range is undefined. The negated comparison also rejects NaN. 1e39, for example, is
    // refused.
    const double d = v->is_number() ? v->get<double>() : 0.0;
    if (!v->is_number() || !(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        error = WrongType(key, "a number", *v);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}
bool ReadText(const Json& j, const char* key, std::string& out, std::string& error) {
    const Json* v = MemberAt(j, key);
    if (!v) return true;
    if (!v->is_string()) {
        error = WrongType(key, "text", *v);
        return false;
    }
    out = v->get<std::string>();
    return true;
}
bool ReadBool(const Json& j, const char* key, bool& out, std::string& error) {
    const Json* v = MemberAt(j, key);
    if (!v) return true;
    if (!v->is_boolean()) {
        error = WrongType(key, "true or false", *v);
        return false;
    }
    out = v->get<bool>();
    return true;
}
// The member as a list (an empty one when missing); null, with the error, for another type.
const Json* ReadList(const Json& j, const char* key, std::string& error) {
    // Static so that the returned pointer stays valid after the call.
    static const Json kEmpty = Json::array();
    const Json* v = MemberAt(j, key);
    if (!v) return &kEmpty;
    if (!v->is_array()) {
        error = WrongType(key, "a list", *v);
        return nullptr;
    }
    return v;
}

// Fills the clip as it goes, so on false it may be half filled; LoadController then throws away
// all its states.
bool ParseClip(const Json& j, AnimationClip& clip, std::string& error) {
    if (!j.is_object()) {
        error = "a clip must be an object";
        return false;
    }
    clip.length = 0;
    if (!ReadFloat(j, "length", clip.length, error)) return false;
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"tracks\" must be a list";
            return false;
        }
        for (auto& tj : *it) {
            AnimationTrack t;
            if (!tj.is_object()) {
                error = "a track must be an object";
                return false;
            }
            if (!ReadText(tj, "target", t.target, error) || !ReadText(tj, "property", t.property, error)) return false;
            // Unknown names are refused here, at load time, so that a misspelt property is
            // reported rather than leaving a track that does nothing.
            if (!Properties().count(t.property)) {
                error = "unknown animated property '" + t.property + "'";
                return false;
            }
            const Json* keys = ReadList(tj, "keys", error);
            if (!keys) return false;
            for (auto& k : *keys) {
                if (!k.is_array() || k.empty()) {
                    error = "a key is [time, values...]";
                    return false;
                }
                std::vector<float> key;
                for (auto& n : k) {
                    const double d = n.is_number() ? n.get<double>() : 0.0;
                    if (!n.is_number() || !(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
                        error = "key values must be numbers within the float range";
                        return false;
                    }
                    key.push_back(static_cast<float>(d));
                }
                t.keys.push_back(std::move(key));
            }
            // Sample needs the keys in time order. Reading element 0 is fine because empty keys
            // were rejected above.
            std::sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
            // The authored length is only a minimum: length 1 with a last key at 1.5 gives 1.5, so
            // no key lies beyond the end of the clip.
            for (auto& k : t.keys) clip.length = std::max(clip.length, k[0]);
            clip.tracks.push_back(std::move(t));
        }
    }
    const Json* events = ReadList(j, "events", error);
    if (!events) return false;
    for (auto& ej : *events) {
        AnimationEventKey e;
        if (!ej.is_object()) {
            error = "an animation event must be an object";
            return false;
        }
        if (!ReadFloat(ej, "time", e.time, error) || !ReadText(ej, "function", e.function, error) ||
            !ReadText(ej, "argument", e.argument, error))
            return false;
        if (e.function.empty()) {
            error = "an animation event needs a \"function\"";
            return false;
        }
        // Events stretch the clip too. Update never advances past the length in one pass, so an
        // event beyond it would not fire.
        clip.length = std::max(clip.length, e.time);
        clip.events.push_back(std::move(e));
    }
    // FireEvents walks the list from the front, so this order is what makes events within one step
    // fire by time.
    std::sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}
}  // namespace

// Registering a name again replaces the earlier setter, for clips already loaded too, since
// ApplyPose looks it up by name each time.
void Animator::RegisterProperty(const std::string& name, PropertySetter setter) { Properties()[name] = std::move(setter); }

// Returns the values without the leading time, held at the first or last key outside the track's
// range. A track with no keys gives an empty list, which the setters have to accept.
std::vector<float> AnimationTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front()[0]) return {keys.front().begin() + 1, keys.front().end()};
    if (t >= keys.back()[0]) return {keys.back().begin() + 1, keys.back().end()};
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i][0]) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b[0] - a[0];
            float u = span > 0 ? (t - a[0]) / span : 1.0f;
            std::vector<float> out;
            // Stops at the shorter of the two keys, so a key with three values next to one with
            // two gives two. With keys [0, 0] and [2, 10] at t = 0.5, u is 0.25 and the value 2.5.
            for (size_t c = 1; c < std::min(a.size(), b.size()); ++c) out.push_back(a[c] + (b[c] - a[c]) * u);
            return out;
        }
    }
    return {keys.back().begin() + 1, keys.back().end()};
}

// Parses at once, which also sets loaded_, so a later Awake does not parse the same controller
// again.
bool Animator::SetController(const Json& controller) {
    controller_ = controller;
    return LoadController();
}

bool Animator::LoadController() {
    // Set before parsing, so a controller that fails is logged once and not retried on every
    // Update.
    loaded_ = true;
    states_.clear();
    transitions_.clear();
    // Works on a copy: when the controller is a path, j is replaced by the file's content while
    // controller_ keeps the path for VisitFields.
    Json j = controller_;
    std::string where = gameObject() ? gameObject()->path() : std::string("?");
    if (j.is_null()) return true;
    if (j.is_string()) {
        std::string text, error;
        if (!Content::ReadText(j.get<std::string>(), text, error) || !ParseJson(text, j, error)) {
            Log::Error("Animator on '" + where + "': " + error);
            return false;
        }
    }
    if (!j.is_object()) {
        Log::Error("Animator on '" + where + "': a controller must be an object");
        return false;
    }
    std::string error;
    // Clears whatever was parsed so far, so a malformed controller leaves no states to play
    // instead of a partial set.
    auto fail = [&](const std::string& what) {
        Log::Error("Animator on '" + where + "': " + what);
        states_.clear();
        transitions_.clear();
        return false;
    };
    const Json* states = ReadList(j, "states", error);
    if (!states) return fail(error);
    for (auto& sj : *states) {
        AnimatorState s;
        if (!sj.is_object()) return fail("a state must be an object");
        if (!ReadText(sj, "name", s.name, error) || !ReadBool(sj, "loop", s.loop, error) ||
            !ReadFloat(sj, "speed", s.speed, error))
            return fail("state '" + s.name + "': " + error);
        if (const Json* clip = MemberAt(sj, "clip"); clip && !ParseClip(*clip, s.clip, error))
            return fail("state '" + s.name + "': " + error);
        states_.push_back(std::move(s));
    }
    const Json* transitions = ReadList(j, "transitions", error);
    if (!transitions) return fail(error);
    for (auto& tj : *transitions) {
        // A transition without "from" applies in any state, because ReadText leaves the preset "*"
        // alone when the member is missing.
        AnimatorTransition t{"*", "", ""};
        if (!tj.is_object()) return fail("a transition must be an object");
        if (!ReadText(tj, "from", t.from, error) || !ReadText(tj, "to", t.to, error) ||
            !ReadText(tj, "trigger", t.trigger, error))
            return fail("transition: " + error);
        transitions_.push_back(std::move(t));
    }
    // The first state is the default unless "defaultState" names another one.
    defaultState_ = states_.empty() ? std::string() : states_.front().name;
    if (!ReadText(j, "defaultState", defaultState_, error)) return fail(error);
    current_ = defaultState_;
    time_ = 0;
    enteredState_ = false;
    return true;
}

void Animator::Awake() {
    if (!loaded_) LoadController();
}

const AnimatorState* Animator::State(const std::string& name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger is a flag, not a count: setting it twice before an update still fires one
    // transition.
    if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = State(state);
    if (!s) {
        Log::Warning("Animator: no state '" + state + "'");
        return;
    }
    current_ = state;
    // normalizedTime is a fraction of the clip: 0.5 in a clip of length 2 starts at time 1. The
    // pose changes at the next Update, not here.
    time_ = s->clip.length * normalizedTime;
    // Makes the next update include its starting time, so an event exactly at that time still
    // fires.
    enteredState_ = false;
}

// The first match in list order wins, so the order in the controller is the priority. A trigger
// that matches no transition, or one whose target state does not exist, stays set for later
// updates. "*" also matches the target itself, which restarts it from 0.
bool Animator::TakeTransition() {
    for (auto& t : transitions_) {
        if ((t.from == "*" || t.from == current_) && IsTriggerSet(t.trigger) && State(t.to)) {
            ResetTrigger(t.trigger);  // a trigger is consumed by the transition it fires
            current_ = t.to;
            time_ = 0;
            enteredState_ = false;
            return true;
        }
    }
    return false;
}

void Animator::Update() {
    if (!loaded_) LoadController();
    Update(Time::deltaTime);
}

void Animator::Update(float deltaTime) {
    if (!loaded_) LoadController();
    TakeTransition();
    const AnimatorState* s = State(current_);
    if (!s) return;
    float from = time_;
    // The component's and the state's speeds multiply: 2 and 0.5 cancel out, so a step of 0.1
    // advances 0.1.
    float to = time_ + deltaTime * speed * s->speed;
    const float length = s->clip.length;
    bool entering = !enteredState_;
    // Set before any event is sent. A handler that calls Play clears it again, and setting it
    // afterwards would lose that and skip the new state's events at its starting time.
    enteredState_ = true;
    std::string state = current_;
    // A clip without length holds its pose at 0. Its events at time 0 fire on entering only, since
    // the window from 0 to 0 is empty once the start is excluded.
    if (length <= 0) {
        ApplyPose(*s, 0);
        FireEvents(*s, 0, 0, entering);
        return;
    }
    if (s->loop) {
        // Fire the events of every wrap, then pose within the loop. A huge speed or step would
        // otherwise make one update fire events millions of times, or never end (once `to` is
        // so large that subtracting the length no longer changes it).
        constexpr int kMaxWrapsPerUpdate = 16;
        // With length 2, time 1.5 and a step of 1, this fires the events in (1.5, 2], and the loop
        // then fires those in [0, 0.5] and leaves the time at 0.5. The start is included after a
        // wrap, so events at 0 fire on every pass.
        FireEvents(*s, from, std::min(to, length), entering);
        int wraps = 0;
        while (to > length && current_ == state) {
            if (++wraps > kMaxWrapsPerUpdate) {
                // Past the limit the remaining whole passes are skipped without their events, and
                // only the position within the loop is kept.
                to = std::isfinite(to) ? std::fmod(to, length) : 0.0f;
                break;
            }
            to -= length;
            FireEvents(*s, 0, std::min(to, length), true);
        }
        time_ = to;
    } else {
        // Time and pose are stored before the events go out, so a handler that calls Play keeps
        // the time it set. Once the end is reached, from equals to and the last events do not
        // repeat.
        to = std::min(to, length);
        time_ = to;
        ApplyPose(*s, to);
        FireEvents(*s, from, to, entering);
        return;
    }
    // If an event changed the state, the old state's pose is not applied over it.
    if (current_ == state) ApplyPose(*s, time_);
}

void Animator::ApplyPose(const AnimatorState& s, float t) {
    for (auto& track : s.clip.tracks) {
        GameObject* target = gameObject();
        if (!track.target.empty()) {
            Transform* tr = transform()->Find(track.target);
            // A target path that is not found skips just that track. The lookup runs for every
            // pose, so children added or renamed later are picked up.
            if (!tr) continue;
            target = tr->gameObject();
        }
        auto it = Properties().find(track.property);
        if (it != Properties().end()) it->second(target, track.Sample(t));
    }
}

void Animator::FireEvents(const AnimatorState& s, float from, float to, bool includeFrom) {
    std::string state = current_;
    for (auto& e : s.clip.events) {
        // Leaving out the start keeps two consecutive steps from both firing an event on their
        // shared boundary: after a step ending at 1, the next one covers (1, 2].
        bool passed = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!passed) continue;
        gameObject()->SendMessage(e.function, e.argument);
        if (current_ != state || !gameObject()->activeInHierarchy()) return;  // the event moved us on
    }
}

void Animator::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("controller", controller_);
    v.Field("speed", speed);
    // These are runtime values, offered to a dumping visitor only, so they are not read back when
    // fields are loaded.
    if (v.dumping()) {
        v.Field("currentState", current_);
        v.Field("stateTime", time_);
        v.Field("triggers", triggers_);
    }
    // Loading may have replaced controller_, so the parsed states are stale. The next Awake or
    // Update parses it again.
    if (v.loading()) loaded_ = false;
}

}  // namespace engine
