// TutorialClip: the first level's demonstration as a prefab instance: the demo handle's drag clip
// from the rope's anchor through its path into the dock, the start point and the target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/json.h"
#include "puzzle/plane.h"

namespace puzzle {

class TutorialClip {
public:
    TutorialClip() = delete;

    // The animator controller: state "Drag" moves the child "Handle" from points[0] through the
    // others toward the last (stopping short of it, so the handle glides in on its own) and calls
    // Release.
    static engine::Json DragController(std::vector<P2> points, double speed = kSpeed);
    // The prefab instance a level scene lists as a root object. `snap` names the object the
    // handle must end on; `color` is the demo line's colour.
    static engine::Json InstanceNode(P2 start, const std::vector<P2>& via, P2 target, const std::string& snap,
                                     std::optional<double> seconds, const engine::Json& color, double speed = kSpeed);

    static constexpr double kSpeed = 1.1;  // world units per second
};

}  // namespace puzzle
