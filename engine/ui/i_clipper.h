// IClipper: a component that clips its object's descendants (drawing and pointer) to a screen
// rectangle. Clipping is by axis-aligned rectangles: a rotated mask clips to its bounding box.
#pragma once

#include "engine/platform/screen.h"

namespace engine {

class IClipper {
  public:
    virtual ~IClipper() = default;
    // Whether the clip applies now (the component is enabled).
    virtual bool clipping() const = 0;
    // The clip in screen pixels, origin bottom-left.
    virtual Rect clipScreenRect() const = 0;
};

}  // namespace engine
