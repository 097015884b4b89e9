// UI frame cost on a level-select-like screen: a scroll view with a grid of cells, each with two
// buttons, a label and a marker. Layout and pointer routing alone, then with drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

// A null parent makes a root object. The size is a delta on top of the anchored span: with anchors
// {0, 0} to {1, 1}, a size of {-80, -400} leaves a rectangle 80 narrower and 400 shorter than its
// parent.
RectTransform* Node(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 size) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetSizeDelta(size);
    return rt;
}

// Builds canvas, scroll view, content and cells from the top down, because each Node call needs
// its parent object to exist already.
void BuildGrid(int cells) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    RectTransform* view = Node("Scroll", canvas, {0, 0}, {1, 1}, {-80, -400});
    view->gameObject()->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    view->gameObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // Both anchors lie on the view's top edge and the pivot is at the top, so the content hangs
    // from there and extends downward as its height grows.
    RectTransform* content = Node("Content", view->gameObject(), {0, 1}, {1, 1}, {0, 0});
    content->SetPivot({0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {440, 220};
    grid->spacing = {20, 20};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    // The content starts with zero height; the fitter takes it from the grid's preferred size.
    // With 30 cells in two columns that is 15 rows: 15 * 220 + 14 * 20 = 3580.
    content->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::FitMode::PreferredSize;
    for (int i = 0; i < cells; ++i) {
        RectTransform* cell = Node("Cell" + std::to_string(i), content->gameObject(), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {100, 100});
        cell->gameObject()->AddComponent<engine::Image>()->color = {0.2f, 0.3f, 0.4f, 1};
        for (int s = 0; s < 2; ++s) {
            // Slot 0 spans the cell's width from 0 to 0.5 and slot 1 from 0.5 to 1, each reduced
            // by 20 in both directions.
            RectTransform* slot = Node("Slot" + std::to_string(s), cell->gameObject(),
                                       {s * 0.5f, 0}, {s * 0.5f + 0.5f, 1}, {-20, -20});
            slot->gameObject()->AddComponent<engine::Image>();
            slot->gameObject()->AddComponent<engine::Button>();
            RectTransform* label = Node("Number", slot->gameObject(), {0, 0}, {1, 1}, {0, 0});
            auto* text = label->gameObject()->AddComponent<engine::Text>();
            // Numbers run on across cells, starting at 1: cell 3 shows 7 and 8.
            text->text = std::to_string(i * 2 + s + 1);
            text->fontSize = 64;
            text->alignment = engine::TextAnchor::MiddleCenter;
            text->color = engine::Color::black();
        }
    }
}

void BM_UiFrame(benchmark::State& state) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    engine::Screen::SetSize(540, 960);
    bool draw = state.range(1) != 0;
    std::unique_ptr<engine::RenderDevice> device;
    // Without drawing no device is created, and device stays null for the whole run.
    if (draw) {
        device = engine::RenderDevice::CreateOffscreen(540, 960);
        engine::RenderSystem::SetDevice(device.get());
    }
    BuildGrid(static_cast<int>(state.range(0)));
    // The pointer rests at the centre of the 540 by 960 screen, over the scroll view, so routing
    // has a position to test against the grid.
    engine::Input::QueuePointerMove({270, 480});
    // One untimed frame absorbs the first layout of the new tree.
    engine::FrameLoop::Get().Frame();
    for (auto _ : state) engine::FrameLoop::Get().Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The render system was given a raw pointer, so it is cleared before device is destroyed at
    // the end of this function.
    engine::RenderSystem::SetDevice(nullptr);
    engine::EngineRuntime::ResetForTests();
    engine::Screen::SetSize(1080, 1920);
}
// Args: cells, draw (0 = layout and routing only).
BENCHMARK(BM_UiFrame)->Args({30, 0})->Args({120, 0})->Args({30, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
