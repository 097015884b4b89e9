// Rectangle helpers of the UI.
#include "engine/ui/ui_types.h"

#include <algorithm>

namespace engine {

// Takes the inner edges on each axis; rectangles that only touch, such as spans 0 to 10 and 10 to
// 20, give zero size.
Rect IntersectRects(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
