// The Render phase: cameras by depth draw the sorted renderers of their layers, then the overlay
// passes and the immediate-mode GUI draw on top, then the device presents.
#include "engine/render/render_system.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/art_preparer.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_collector.h"

namespace engine {
namespace {

struct OverlayPass {
    int id;
    int order;
    std::function<void(RenderDevice&)> pass;
};

struct State {
    RenderDevice* device = nullptr;
    RenderDevice* current = nullptr;
    std::vector<OverlayPass> passes;
    std::vector<OverlayPass> underlays;  // drawn before the world
    int nextPassId = 1;
    bool enabled = true;
    bool cached = true;
    bool drawEveryFrame = true;
    bool stale = false;  // frames have passed since the device was last drawn
    std::function<bool()> hold;  // HoldDrawingUntil
    std::unique_ptr<ArtPreparer> preparer;  // the art a HoldUntilArtReady waits for
    bool holdBuildsBase = true;             // the base is built ahead when the hold ends
    bool buildingBase = false;    // the hold is over: the base is built ahead, a band a frame
    int lastRendererCount = 0;
    long framesRendered = 0;
    std::vector<Renderer*> drawList;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

State& S() {
    static State s;
    return s;
}

class RenderFrameSystem : public FrameSystem {
public:
    int order() const override { return 0; }
    void Render() override {
        State& s = S();
        if (s.hold && s.device && s.enabled) {
            // Held: the last frame stays on the target. The ready test may lay frames out.
            auto ready = s.hold;
            if (ready()) {
                s.hold = nullptr;
                // The new screen's base (backdrop, board) is drawn first, a band a frame, still
                // unseen: the first frame shown then draws only what lies above it.
                s.buildingBase = s.holdBuildsBase && s.drawEveryFrame && s.cached;
            } else if (s.drawEveryFrame) {
                s.stale = true;
                World::Get().RunOnGUI();
                return;
            }
        }
        if (s.buildingBase) {
            if (s.device && s.enabled && s.drawEveryFrame && RenderSystem::DrawBaseOnly(*s.device)) {
                s.stale = true;
                s.buildingBase = s.device->basePending();
                return;
            }
            s.buildingBase = false;
        }
        if (s.device && s.enabled && !s.drawEveryFrame) {
            // Drawn on demand: nothing needs this frame's pixels yet (RenderFrame draws it when
            // something does). The GUI runs as it would without a device.
            s.stale = true;
            World::Get().RunOnGUI();
            return;
        }
        if (!s.device || !s.enabled) {
            // Nothing to draw into: the GUI still runs (its input handling lives there), with
            // RenderSystem::current() null.
            World::Get().RunOnGUI();
            return;
        }
        RenderSystem::RenderFrame(*s.device);
        s.device->Present();
    }
};

RenderFrameSystem g_system;
bool g_installed = false;

struct SortKey {
    int sortingOrder;
    float depth;
    uint64_t creation;
};

// A collector of the art frames would draw, at the size they are drawn at (the screen's before
// there is a device).
TextureCollector CollectorFor(const State& s) {
    return TextureCollector(s.device ? s.device->width() : Screen::width, s.device ? s.device->height() : Screen::height);
}

RenderView ViewOf(State& s, RenderDevice& device, Camera* camera) {
    RenderView view;
    view.device = &device;
    view.width = static_cast<float>(device.width());
    view.height = static_cast<float>(device.height());
    Vec3 p = camera->transform()->position();
    view.cameraPosition = {p.x, p.y};
    float size = camera->effectiveOrthographicSize();
    float ortho = size > 1e-4f ? size : 1e-4f;
    view.pixelsPerUnit = view.height / (2.0f * ortho);
    view.vertices = &s.vertices;
    view.indices = &s.indices;
    return view;
}

// `markBase`: the renderers below kBaseSortingOrder are the frame's base (the board and its art).
void DrawCamera(State& s, RenderDevice& device, Camera* camera, bool markBase) {
    RenderView view = ViewOf(s, device, camera);

    // Sort keys are computed once per renderer (depth walks the transform chain).
    thread_local std::vector<std::pair<SortKey, Renderer*>> keyed;
    keyed.clear();
    for (Renderer* r : Renderer::active()) {
        if (!r->isVisible()) continue;
        GameObject* go = r->gameObject();
        int layer = go ? go->layer() : 0;
        if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(camera->cullingMask) & (1u << layer))) continue;
        keyed.push_back({SortKey{r->sortingOrder, r->depth(), r->creationIndex()}, r});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.sortingOrder != b.first.sortingOrder) return a.first.sortingOrder < b.first.sortingOrder;
        if (a.first.depth != b.first.depth) return a.first.depth > b.first.depth;  // farther first
        return a.first.creation < b.first.creation;
    });
    for (auto& [key, r] : keyed) {
        if (markBase && key.sortingOrder >= RenderSystem::kBaseSortingOrder) {
            device.MarkBaseLimit();
            markBase = false;
        }
        r->Draw(view);
    }
    if (markBase) device.MarkBaseLimit();
    s.lastRendererCount += static_cast<int>(keyed.size());
}

}  // namespace

void RenderSystem::Install() {
    if (g_installed) return;
    g_installed = true;
    FrameLoop::Get().AddSystem(&g_system);
}

void RenderSystem::SetDevice(RenderDevice* device) { S().device = device; }
RenderDevice* RenderSystem::device() { return S().device; }
RenderDevice* RenderSystem::current() { return S().current; }
void RenderSystem::SetEnabled(bool enabled) { S().enabled = enabled; }
bool RenderSystem::enabled() { return S().enabled; }
void RenderSystem::SetCachedDrawing(bool cached) { S().cached = cached; }
void RenderSystem::SetDrawEveryFrame(bool every) { S().drawEveryFrame = every; }
bool RenderSystem::drawEveryFrame() { return S().drawEveryFrame; }
bool RenderSystem::hasCurrentFrame() { return S().framesRendered > 0 && !S().stale; }
bool RenderSystem::cachedDrawing() { return S().cached; }
int RenderSystem::lastRendererCount() { return S().lastRendererCount; }
long RenderSystem::framesRendered() { return S().framesRendered; }

int RenderSystem::AddOverlayPass(std::function<void(RenderDevice&)> pass, int order) {
    State& s = S();
    int id = s.nextPassId++;
    OverlayPass p{id, order, std::move(pass)};
    // Stable: equal orders keep the order they were added in.
    auto at = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                               [](int o, const OverlayPass& e) { return o < e.order; });
    s.passes.insert(at, std::move(p));
    return id;
}

int RenderSystem::AddUnderlayPass(std::function<void(RenderDevice&)> pass, int order) {
    State& s = S();
    int id = s.nextPassId++;
    OverlayPass p{id, order, std::move(pass)};
    auto at = std::upper_bound(s.underlays.begin(), s.underlays.end(), order,
                               [](int o, const OverlayPass& e) { return o < e.order; });
    s.underlays.insert(at, std::move(p));
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    auto drop = [id](std::vector<OverlayPass>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](const OverlayPass& p) { return p.id == id; }), v.end());
    };
    drop(S().passes);
    drop(S().underlays);
}

void RenderSystem::HoldDrawingUntil(std::function<bool()> ready) {
    S().hold = std::move(ready);
    S().preparer.reset();
    S().holdBuildsBase = true;
}

void RenderSystem::HoldUntilArtReady(std::function<void(const std::vector<Texture>&)> ready, bool later) {
    State& s = S();
    if (!s.device || !s.enabled) return;
    // The hold is copied each time it is asked: what it has found lives here.
    struct Found {
        bool later = false;
        bool collected = false;
        std::vector<Texture> drawn;
    };
    auto found = std::make_shared<Found>();
    found->later = later;
    HoldDrawingUntil([found, ready = std::move(ready)] {
        State& st = S();
        if (std::exchange(found->later, false)) return false;
        if (!found->collected) {
            found->collected = true;
            TextureCollector collector = CollectorFor(st);
            DrawFrame(collector, false);
            if (ready) found->drawn = collector.drawn();
            if (!collector.pending().empty()) st.preparer = std::make_unique<ArtPreparer>(collector.pending());
        }
        if (st.preparer) {
            if (!st.preparer->Poll()) return false;
            st.preparer.reset();
        }
        if (ready) ready(std::exchange(found->drawn, {}));
        return true;
    });
    // The new screen is drawn as it would be without the hold.
    s.holdBuildsBase = false;
}
bool RenderSystem::drawingHeld() { return static_cast<bool>(S().hold) || S().buildingBase; }

std::vector<Texture> RenderSystem::CollectFrameTextures(bool all) {
    State& s = S();
    TextureCollector collector = CollectorFor(s);
    DrawFrame(collector, false);
    return all ? collector.drawn() : collector.pending();
}

void RenderSystem::PrepareFrameArtNow() {
    State& s = S();
    if (!s.device || !s.enabled || !s.drawEveryFrame) return;  // no frame to draw now
    std::vector<Texture> art = CollectFrameTextures();
    if (!art.empty()) ArtPreparer(std::move(art)).Wait();
}

std::vector<Texture> RenderSystem::CollectRendererTextures(const std::vector<Renderer*>& renderers) {
    State& s = S();
    std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) return {};
    TextureCollector collector = CollectorFor(s);
    for (Renderer* r : renderers) {
        GameObject* go = r ? r->gameObject() : nullptr;
        int layer = go ? go->layer() : -1;
        if (layer < 0 || layer > 31) continue;
        // Through the first camera that would draw it, as a frame does.
        for (Camera* camera : cameras)
            if (static_cast<uint32_t>(camera->cullingMask) & (1u << layer)) {
                r->Draw(ViewOf(s, collector, camera));
                break;
            }
    }
    return collector.pending();
}

bool RenderSystem::DrawBaseOnly(RenderDevice& device) {
    device.SetRetained(S().cached);
    if (!device.BuildBaseOnly()) return false;
    DrawFrame(device, true);
    return true;
}

void RenderSystem::RenderFrame(RenderDevice& device) {
    State& s = S();
    ++s.framesRendered;
    s.stale = false;
    DrawFrame(device, true);
}

void RenderSystem::DrawFrame(RenderDevice& device, bool gui) {
    State& s = S();
    RenderDevice* previous = s.current;
    s.current = &device;
    s.lastRendererCount = 0;
    device.SetRetained(s.cached);
    device.BeginFrame();
    std::vector<Camera*> cameras = Camera::allCameras();
    // The first camera clears with its background; later ones draw over it.
    device.Clear(cameras.empty() ? Color::black() : cameras.front()->backgroundColor);
    for (auto underlays = s.underlays; auto& p : underlays)
        if (p.pass) p.pass(device);
    if (cameras.empty()) device.MarkBaseLimit();
    for (size_t i = 0; i < cameras.size(); ++i) DrawCamera(s, device, cameras[i], i == 0);

    // Canvases and the GUI cover the screen and change often: they never go into a cached layer.
    device.MarkCacheLimit();
    // Overlays may add or remove passes while running: iterate a snapshot of the ids.
    std::vector<std::pair<int, int>> order;
    for (auto& p : s.passes) order.push_back({p.id, p.order});
    bool guiDone = false;
    auto runGui = [&] {
        if (guiDone) return;
        guiDone = true;
        if (gui) World::Get().RunOnGUI();
    };
    for (auto& [id, ord] : order) {
        if (ord >= kGuiOrder) runGui();
        auto it = std::find_if(s.passes.begin(), s.passes.end(), [id = id](const OverlayPass& p) { return p.id == id; });
        if (it == s.passes.end()) continue;
        auto fn = it->pass;  // a copy: the pass may remove itself
        if (fn) fn(device);
    }
    runGui();
    device.EndFrame();
    s.current = previous;
}

}  // namespace engine
