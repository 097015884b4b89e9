// TransformChain comparison and capture.
#include "engine/physics/transform_chain.h"

#include <cstring>

#include "engine/core/transform.h"

namespace engine {
namespace {
TransformChain::Pose Read(const Transform* t) {
    return {t->localPosition(), t->localRotation(), t->localScale()};
}
// Bitwise, so that a NaN that stays NaN counts as unchanged.
bool Same(const TransformChain::Pose& a, const TransformChain::Pose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
static_assert(sizeof(TransformChain::Pose) == 10 * sizeof(float),
              "Pose must have no padding for memcmp");
}  // namespace

TransformChain::State TransformChain::Compare(const Transform* start, const Transform* stop) const {
    State state = State::Same;
    uint32_t i = 0;
    const Transform* t = start;
    for (; t && t != stop; t = t->parent(), ++i) {
        if (i >= size_) return State::Restructured;
        const Link& l = at(i);
        if (l.transform != t || l.parent != t->parent()) return State::Restructured;
        if (state == State::Same && !Same(l.local, Read(t))) state = State::Moved;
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
