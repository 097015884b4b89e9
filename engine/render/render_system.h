// RenderSystem: the Render phase of the frame. Draws the world through every enabled camera
// (by depth; Camera::main() when it is the only one), then the overlay passes (UI canvases), then
// the immediate-mode GUI (World::RunOnGUI), then presents the device.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/texture.h"

#include "engine/core/frame_loop.h"
#include "engine/render/render_device.h"

namespace engine {

class Renderer;

class RenderSystem {
public:
    // Adds the frame system to the loop (EngineRuntime::Init calls it).
    static void Install();

    // The target frames draw into; without one, a frame renders nothing (update-only runs).
    static void SetDevice(RenderDevice* device);
    static RenderDevice* device();

    // Draws after the world, in `order` (lower first). Passes with order < kGuiOrder draw before
    // the immediate-mode GUI, the others after it. Returns an id for RemoveOverlayPass.
    static constexpr int kGuiOrder = 1000;
    static int AddOverlayPass(std::function<void(RenderDevice&)> pass, int order);
    // Draws after the clear and before the world (backdrops behind the board), in `order`.
    // Removed with RemoveOverlayPass as well.
    static int AddUnderlayPass(std::function<void(RenderDevice&)> pass, int order);
    static void RemoveOverlayPass(int id);

    // The device being drawn into while a frame renders (OnGUI and overlay passes use it);
    // null outside the Render phase, and during OnGUI of a frame with no device (or disabled),
    // which still runs the GUI so its input handling works.
    static RenderDevice* current();

    // Draws one frame into `device` without presenting (the frame system and screenshots use it).
    static void RenderFrame(RenderDevice& device);
    // When false the frame system skips drawing (benchmarks measuring update only).
    static void SetEnabled(bool enabled);
    static bool enabled();
    // On (the default), frames redraw only what changed over a cached layer of what has
    // settled (see SoftwareRenderDevice); off, every frame is drawn whole. The pixels are the same.
    static void SetCachedDrawing(bool cached);
    // What the first camera draws below this sorting order (the board, its backing and static
    // art), with the backdrop under it, is the frame's base (RenderDevice::MarkBaseLimit): ropes,
    // pins and docks sort at or above it.
    static constexpr int kBaseSortingOrder = 0;
    static bool cachedDrawing();
    // On (the default), the Render phase draws every frame. Off, it draws none (the GUI still
    // runs): whatever needs the pixels (a screenshot) calls RenderFrame when hasCurrentFrame()
    // is false. Game state never depends on drawing, so both ways play the same.
    static void SetDrawEveryFrame(bool every);
    static bool drawEveryFrame();
    // Whether the device holds the last frame's drawing.
    static bool hasCurrentFrame();
    // Holds the drawing back: while `ready` (asked in each frame's Render phase) returns false,
    // frames are not drawn and the target keeps showing the last one; from the first frame it
    // returns true for, the retained target's base is built a band a frame (DrawBaseOnly), still
    // unseen, and the frame after that is drawn as usual. Drawing only: the frames themselves run,
    // and whatever needs the pixels (a screenshot) still draws. A new hold replaces the one before.
    static void HoldDrawingUntil(std::function<bool()> ready);
    // True while a hold lasts, and while the base is built ahead after it: nothing new is shown.
    static bool drawingHeld();
    // The art the next frame would rasterise, at the sizes it would ask for, found by laying the
    // frame out without drawing it. Runs no immediate-mode GUI. With `all`, every texture the frame
    // draws, rasterised already or not.
    static std::vector<Texture> CollectFrameTextures(bool all = false);
    // The same for `renderers` drawn through the first camera that would draw them, whether
    // or not they are shown now (art a screen shows later: a pin's glow once it is lit).
    static std::vector<Texture> CollectRendererTextures(const std::vector<Renderer*>& renderers);
    // Rasterises the art the next frame would rasterise on worker threads and this one together,
    // and returns once it is all ready: for a first frame, which has nothing earlier to show.
    // Nothing is done when frames are not drawn as they run.
    static void PrepareFrameArtNow();
    // For a change of screen: from the next Render phase on, drawing is held (as HoldDrawingUntil)
    // while workers rasterise the art the first frame of the new screen would rasterise; with all
    // of it ready there is no hold at all. `ready`, when given, is told every texture that frame
    // draws once they are all rasterised. The frame after the hold is drawn as usual (no base built
    // ahead). Nothing is held without a device to draw into.
    // `later`: the art is looked for a frame later (the first frame held without looking), for a
    // change whose own frame is heavy already (a scene just built).
    static void HoldUntilArtReady(std::function<void(const std::vector<Texture>&)> ready = nullptr, bool later = false);

    // Lays out a frame into `device` that only builds the base a retained target keeps (see
    // RenderDevice::BuildBaseOnly); the target is not drawn. False, drawing nothing, when the
    // device cannot.
    static bool DrawBaseOnly(RenderDevice& device);

    // Frames drawn since start (RenderFrame calls).
    static long framesRendered();
    // The number of renderers drawn by the last frame (tests).
    static int lastRendererCount();

private:
    static void DrawFrame(RenderDevice& device, bool gui);
};

}  // namespace engine
