// Animator: clip sampling, events and trigger transitions.
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {
std::map<std::string, Animator::PropertySetter>& Properties() {
    static std::map<std::string, Animator::PropertySetter> p;
    return p;
}

Vec3 V3(const std::vector<float>& v) {
    return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0};
}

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
            g->SetActive(!v.empty() && v[0] >= 0.5f);
            return true;
        });
    }
};
BuiltinProperties g_builtinProperties;

bool ParseClip(const Json& j, AnimationClip& clip, std::string& error) {
    if (!j.is_object()) {
        error = "a clip must be an object";
        return false;
    }
    clip.length = j.value("length", 0.0f);
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"tracks\" must be a list";
            return false;
        }
        for (auto& tj : *it) {
            AnimationTrack t;
            t.target = tj.value("target", std::string());
            t.property = tj.value("property", std::string());
            if (!Properties().count(t.property)) {
                error = "unknown animated property '" + t.property + "'";
                return false;
            }
            for (auto& k : tj.value("keys", Json::array())) {
                if (!k.is_array() || k.empty()) {
                    error = "a key is [time, values...]";
                    return false;
                }
                std::vector<float> key;
                for (auto& n : k) {
                    if (!n.is_number()) {
                        error = "key values must be numbers";
                        return false;
                    }
                    key.push_back(n.get<float>());
                }
                t.keys.push_back(std::move(key));
            }
            std::sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
            for (auto& k : t.keys) clip.length = std::max(clip.length, k[0]);
            clip.tracks.push_back(std::move(t));
        }
    }
    for (auto& ej : j.value("events", Json::array())) {
        AnimationEventKey e;
        e.time = ej.value("time", 0.0f);
        e.function = ej.value("function", std::string());
        e.argument = ej.value("argument", std::string());
        if (e.function.empty()) {
            error = "an animation event needs a \"function\"";
            return false;
        }
        clip.length = std::max(clip.length, e.time);
        clip.events.push_back(std::move(e));
    }
    std::sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}
}  // namespace

void Animator::RegisterProperty(const std::string& name, PropertySetter setter) { Properties()[name] = std::move(setter); }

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
            for (size_t c = 1; c < std::min(a.size(), b.size()); ++c) out.push_back(a[c] + (b[c] - a[c]) * u);
            return out;
        }
    }
    return {keys.back().begin() + 1, keys.back().end()};
}

bool Animator::SetController(const Json& controller) {
    controller_ = controller;
    return LoadController();
}

bool Animator::LoadController() {
    loaded_ = true;
    states_.clear();
    transitions_.clear();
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
    for (auto& sj : j.value("states", Json::array())) {
        AnimatorState s;
        s.name = sj.value("name", std::string());
        s.loop = sj.value("loop", false);
        s.speed = sj.value("speed", 1.0f);
        std::string error;
        if (sj.contains("clip") && !ParseClip(sj["clip"], s.clip, error)) {
            Log::Error("Animator on '" + where + "': state '" + s.name + "': " + error);
            states_.clear();
            return false;
        }
        states_.push_back(std::move(s));
    }
    for (auto& tj : j.value("transitions", Json::array()))
        transitions_.push_back({tj.value("from", std::string("*")), tj.value("to", std::string()), tj.value("trigger", std::string())});
    defaultState_ = j.value("defaultState", states_.empty() ? std::string() : states_.front().name);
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
    time_ = s->clip.length * normalizedTime;
    enteredState_ = false;
}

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
    float to = time_ + deltaTime * speed * s->speed;
    const float length = s->clip.length;
    bool entering = !enteredState_;
    enteredState_ = true;
    std::string state = current_;
    if (length <= 0) {
        ApplyPose(*s, 0);
        FireEvents(*s, 0, 0, entering);
        return;
    }
    if (s->loop) {
        // Fire the events of every wrap, then pose within the loop.
        FireEvents(*s, from, std::min(to, length), entering);
        while (to > length && current_ == state) {
            to -= length;
            FireEvents(*s, 0, std::min(to, length), true);
        }
        time_ = to;
    } else {
        to = std::min(to, length);
        time_ = to;
        ApplyPose(*s, to);
        FireEvents(*s, from, to, entering);
        return;
    }
    if (current_ == state) ApplyPose(*s, time_);
}

void Animator::ApplyPose(const AnimatorState& s, float t) {
    for (auto& track : s.clip.tracks) {
        GameObject* target = gameObject();
        if (!track.target.empty()) {
            Transform* tr = transform()->Find(track.target);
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
    if (v.dumping()) {
        v.Field("currentState", current_);
        v.Field("stateTime", time_);
        v.Field("triggers", triggers_);
    }
    if (v.loading()) loaded_ = false;
}

}  // namespace engine
