// CanvasRenderer: draws every canvas into a render device, bottom sorting order first; inside a
// canvas parents before children and siblings in order, with canvas-group alpha and mask clips.
#pragma once

namespace engine {

class Canvas;
class RenderDevice;

class CanvasRenderer {
  public:
    // Overlay canvases (drawn over the world), bottom first.
    static void DrawAll(RenderDevice& device);
    // Backdrop canvases (drawn behind the world), bottom first.
    static void DrawBehindWorld(RenderDevice& device);
    static void DrawCanvas(RenderDevice& device, Canvas& canvas);
    // Graphics drawn by the last DrawAll (tests, stats).
    static int lastGraphicCount();
};

}  // namespace engine
