// AnimationCurve: a float function of time authored as keyframes with tangents (cubic Hermite
// between keys, clamped outside them). Content authors curves as JSON; code builds and smooths
// them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per unit of time) on either side of the key;
// an infinite tangent makes the segment next to it a step that holds the earlier key's value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float time, float value) : time(time), value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; a key whose time repeats an earlier one is dropped (as AddKey does).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Cubic Hermite between the two keys around t; before the first key the first value, after
    // the last key the last value; one key is a constant, no keys evaluate to 0.
    float Evaluate(float t) const;

    // Inserts the key in time order and returns its index, or -1 (nothing changed) when a key
    // already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key `index` by `key`, re-sorting; returns the key's new index. When another key
    // already sits at key.time the moved key keeps its old time (its value and tangents change).
    // An index out of range changes nothing and returns -1.
    int MoveKey(int index, Keyframe key);
    // Out of range: nothing happens.
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

    // Sets both tangents of key `index` to one slope so the curve is smooth through it.
    // weight 0: the slope of the line through the key's two neighbours (for the first or the last
    // key, of the line to its single neighbour). weight in (0, 1] leans toward the slope of the
    // segment on the left, [-1, 0) toward the segment on the right (±1 = that segment's slope);
    // weights outside [-1, 1] are clamped. With fewer than two keys, or an index out of range,
    // nothing changes.
    void SmoothTangents(int index, float weight);

    // A straight line from (t0, v0) to (t1, v1), flat outside. t0 == t1 gives a constant v1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1): both tangents zero. t0 == t1 gives a constant v1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1 (and everywhere else).
    static AnimationCurve Constant(float t0, float t1, float v);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

// JSON form: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}; a key may also
// be an object {"time", "value", "inTangent", "outTangent"} (tangents default to 0). Keys may come
// in any order and are sorted. Bad input (not that shape, a non-number, a repeated time) throws
// std::invalid_argument naming what is wrong, and leaves the target curve unchanged.
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve);
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve);

}  // namespace engine
