// TransformChain comparison and capture.
#include "engine/physics/transform_chain.h"

#include "engine/core/compat.h"
#include <cstdint>

#include "engine/core/transform.h"

namespace engine {
namespace {
TransformChain::Pose Read(const Transform* t) {
    return {t->localPosition(), t->localRotation(), t->localScale()};
}

// Bitwise, so that a NaN that stays NaN counts as unchanged. Compared straight from the live
// transform (no copy through the stack, which stalls on store forwarding).
uint32_t Diff(float a, float b) {
    return std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b);
}
bool Same(const TransformChain::Pose& a, const Transform* t) {
    Vec3 p = t->localPosition();
    Quat r = t->localRotation();
    Vec3 s = t->localScale();
    // One test over all ten components: no branch per component.
    return (Diff(a.position.x, p.x) | Diff(a.position.y, p.y) | Diff(a.position.z, p.z) |
            Diff(a.rotation.x, r.x) | Diff(a.rotation.y, r.y) | Diff(a.rotation.z, r.z) |
            Diff(a.rotation.w, r.w) | Diff(a.scale.x, s.x) | Diff(a.scale.y, s.y) |
            Diff(a.scale.z, s.z)) == 0;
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
