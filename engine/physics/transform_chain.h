// TransformChain: a transform and its ancestors up to a stop, as the physics world last saw
// them. Comparing with the live transforms tells whether anything along the chain moved,
// turned, scaled or was re-parented, without computing a world pose.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Transform;

class TransformChain {
  public:
    enum class State { Same, Moved, Restructured };

    // From `start` up to, not including, `stop` (null: up to the root).
    State Compare(const Transform* start, const Transform* stop) const;
    void Capture(const Transform* start, const Transform* stop);
    bool empty() const { return size_ == 0; }
    void clear() {
        size_ = 0;
        more_.clear();
    }

    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Link {
        const Transform* transform;
        const Transform* parent;
        Pose local;
    };

  private:
    // Most chains are short (a pin under its board): those need no allocation.
    static constexpr uint32_t kInline = 3;
    const Link& at(uint32_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    Link inline_[kInline]{};
    uint32_t size_ = 0;
    std::vector<Link> more_;
};

}  // namespace engine
