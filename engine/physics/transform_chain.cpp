// TransformChain comparison and capture.
#include "engine/physics/transform_chain.h"

#include <bit>
#include <cstdint>

#include "engine/core/transform.h"

namespace engine {
namespace {
TransformChain::Pose Read(const Transform* t) {
    return {t->localPosition(), t->localRotation(), t->localScale()};
}

// Bitwise, so that a NaN that stays NaN counts as unchanged. Compared straight from the live
// transform (no copy through the stack, which stalls on store forwarding).
bool Bits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool Same(const TransformChain::Pose& a, const Transform* t) {
    Vec3 p = t->localPosition();
    Quat r = t->localRotation();
    Vec3 s = t->localScale();
    return Bits(a.position.x, p.x) & Bits(a.position.y, p.y) & Bits(a.position.z, p.z) &
           Bits(a.rotation.x, r.x) & Bits(a.rotation.y, r.y) & Bits(a.rotation.z, r.z) &
           Bits(a.rotation.w, r.w) & Bits(a.scale.x, s.x) & Bits(a.scale.y, s.y) &
           Bits(a.scale.z, s.z);
}
}  // namespace

TransformChain::State TransformChain::Compare(const Transform* start, const Transform* stop) const {
    State state = State::Same;
    uint32_t i = 0;
    const Transform* t = start;
    for (; t && t != stop; t = t->parent(), ++i) {
        if (i >= size_) return State::Restructured;
        const Link& l = at(i);
        if (l.transform != t || l.parent != t->parent()) return State::Restructured;
        if (state == State::Same && !Same(l.local, t)) state = State::Moved;
    }
    if (t != stop || i != size_) return State::Restructured;
    return state;
}

void TransformChain::Capture(const Transform* start, const Transform* stop) {
    clear();
    for (const Transform* t = start; t && t != stop; t = t->parent()) {
        Link l{t, t->parent(), Read(t)};
        if (size_ < kInline)
            inline_[size_] = l;
        else
            more_.push_back(l);
        ++size_;
    }
}

}  // namespace engine
