// AnimationCurve evaluation, key editing, tangent smoothing and its JSON form.
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

// Builds, edits and evaluates a keyframed curve, and converts it to and from JSON. The constructor
// and AddKey keep the key times strictly increasing, and the rest leans on that: Evaluate finds
// its segment by binary search and divides by the time between two keys, as SmoothTangents does.
// MoveKey re-inserts through AddKey to keep the order. The JSON reader hands its keys to the
// constructor and then checks that none were dropped.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // The sort has to be stable so that, of several keys at one time, the one listed first is kept
    // by the loop below.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys) {
        if (!keys_.empty() && keys_.back().time == k.time) continue;
        keys_.push_back(k);
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // Written so that a NaN time reads as the first value rather than running off the keys.
    if (!(t > first.time)) return first.value;
    if (t >= last.time) return last.value;

    // First key strictly after t; there is one, and one before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);

    // Above zero, because t lies strictly between the first and last times and no two keys share a
    // time.
    const float dt = k1.time - k0.time;
    // Tangents are slopes per unit of time, while the Hermite form below runs over 0 to 1, so they
    // are scaled by the segment's length: a slope of 2 over 3 time units becomes 6.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // An infinite tangent on either side of the segment makes it a step. Without this return the
    // infinity would go into the sum below and could turn the result into NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;

    // With keys (0, 0) and (2, 10), zero tangents and t = 0.5, s is 0.25, h01 is 0.15625 and the
    // result is 1.5625.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
    // Finds the first key at or after the new time. That is both the only place a key with the
    // same time could be and the insertion point that keeps the order.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) return -1;
    // The old time is saved and the key erased before the search, so the key's own time does not
    // count as taken. Falling back to the old time then works because the erase has freed it. With
    // keys at 0, 1 and 2, moving key 0 to 1.5 returns 1, while moving it to 2 leaves it at time 0
    // and returns 0.
    const float oldTime = keys_[static_cast<size_t>(index)].time;
    keys_.erase(keys_.begin() + index);
    const bool taken = std::any_of(keys_.begin(), keys_.end(),
                                   [&](const Keyframe& k) { return k.time == key.time; });
    if (taken) key.time = oldTime;
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    const int n = length();
    if (n < 2 || index < 0 || index >= n) return;
    auto slope = [&](int a, int b) {
        const Keyframe& ka = keys_[static_cast<size_t>(a)];
        const Keyframe& kb = keys_[static_cast<size_t>(b)];
        return (kb.value - ka.value) / (kb.time - ka.time);
    };

    float m;
    if (index == 0) {
        m = slope(0, 1);
    } else if (index == n - 1) {
        m = slope(n - 2, n - 1);
    } else {
        const float chord = slope(index - 1, index + 1);
        const float w = std::clamp(weight, -1.0f, 1.0f);
        if (w > 0) {
            // For keys (0, 0), (1, 2), (3, 2) and index 1, the chord is 2/3 and the left slope 2,
            // so weight 0.5 gives 4/3.
            m = chord + w * (slope(index - 1, index) - chord);
        } else if (w < 0) {
            // w is negative here, so subtracting moves toward the right slope. With the same keys
            // the right slope is 0, and weight -0.5 gives 1/3.
            m = chord - w * (slope(index, index + 1) - chord);
        } else {
            m = chord;
        }
    }
    Keyframe& k = keys_[static_cast<size_t>(index)];
    k.inTangent = m;
    k.outTangent = m;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // The slope is the same whichever end comes first, so t0 > t1 also works once the constructor
    // has sorted the keys. With both tangents equal to it, the cubic reduces to a straight line.
    const float m = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, m, m), Keyframe(t1, v1, m, m)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Needed to get v1: the constructor alone would keep the first of the two keys, which holds
    // v0.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

namespace {

// JSON has no infinities, and an infinite tangent (a step) is a value content may want.
template <typename J>
J NumberToJson(float v) {
    if (std::isinf(v)) return J(v > 0 ? "inf" : "-inf");
    return J(v);
}

// Accepts a finite number or the two strings NumberToJson writes. Anything else, including a
// non-finite number, falls through to the throw.
template <typename J>
float NumberFromJson(const J& j, const std::string& what) {
    if (j.is_number()) {
        const double d = j.template get<double>();
        if (std::isfinite(d)) return static_cast<float>(d);
    }
    if (j.is_string()) {
        const std::string& s = j.template get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    throw std::invalid_argument("animation curve: " + what + " is not a number: " + j.dump());
}

// Shared by the json and ordered_json overloads. All four numbers are written for each key, even
// zero tangents.
template <typename J>
void CurveToJson(J& j, const AnimationCurve& curve) {
    J keys = J::array();
    for (const Keyframe& k : curve.keys()) {
        keys.push_back(J::array({NumberToJson<J>(k.time), NumberToJson<J>(k.value),
                                 NumberToJson<J>(k.inTangent), NumberToJson<J>(k.outTangent)}));
    }
    j = J::object();
    j["keys"] = std::move(keys);
}

// Everything is parsed into locals and assigned at the very end, so a throw at any point leaves
// the target as it was.
template <typename J>
void CurveFromJson(const J& j, AnimationCurve& curve) {
    // The order of the tests matters: indexing a const JSON object with a key it lacks is not
    // allowed, so contains has to come first.
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
        throw std::invalid_argument("animation curve: expected {\"keys\": [...]}, got " + j.dump());
    }
    std::vector<Keyframe> keys;
    size_t i = 0;
    for (const J& item : j["keys"]) {
        const std::string where = "key " + std::to_string(i++);
        Keyframe k;
        if (item.is_array()) {
            if (item.size() != 2 && item.size() != 4) {
                throw std::invalid_argument("animation curve: " + where +
                                            " needs [time, value] or [time, value, in, out]");
            }
            k.time = NumberFromJson(item[0], where + " time");
            k.value = NumberFromJson(item[1], where + " value");
            if (item.size() == 4) {
                k.inTangent = NumberFromJson(item[2], where + " inTangent");
                k.outTangent = NumberFromJson(item[3], where + " outTangent");
            }
        } else if (item.is_object()) {
            if (!item.contains("time") || !item.contains("value")) {
                throw std::invalid_argument("animation curve: " + where +
                                            " needs \"time\" and \"value\"");
            }
            k.time = NumberFromJson(item["time"], where + " time");
            k.value = NumberFromJson(item["value"], where + " value");
            if (item.contains("inTangent")) {
                k.inTangent = NumberFromJson(item["inTangent"], where + " inTangent");
            }
            if (item.contains("outTangent")) {
                k.outTangent = NumberFromJson(item["outTangent"], where + " outTangent");
            }
        } else {
            throw std::invalid_argument("animation curve: " + where + " is neither an array " +
                                        "nor an object: " + item.dump());
        }
        // NumberFromJson lets "inf" through for the sake of tangents, so times and values need
        // this separate check.
        if (std::isinf(k.time) || std::isinf(k.value)) {
            throw std::invalid_argument("animation curve: " + where + " has an infinite " +
                                        "time or value");
        }
        keys.push_back(k);
    }
    AnimationCurve parsed(keys);
    // The constructor drops repeated times silently, so a shorter result is how a duplicate shows
    // up.
    if (parsed.length() != static_cast<int>(keys.size())) {
        throw std::invalid_argument("animation curve: two keys share one time");
    }
    curve = std::move(parsed);
}

}  // namespace

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
    CurveToJson(j, curve);
}
void from_json(const nlohmann::json& j, AnimationCurve& curve) {
    CurveFromJson(j, curve);
}
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve) {
    CurveToJson(j, curve);
}
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve) {
    CurveFromJson(j, curve);
}

}  // namespace engine
