// UI frame cost on a level-select-like screen: a scroll view with a grid of cells, each with two
// buttons, a label and a marker, scrolled by a finger dragging up and down it; layout and pointer
// routing alone, then with drawing. And the game's own menu (the main scene with its level grid)
// at 1080×1920 on the software target, its grid dragged up by a finger, let go to coast, and
// dragged back down: whole frames, median, 99th percentile and worst, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_world.h"
#include "app/player_options.h"
#include "app/services_setup.h"

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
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
#include "flow/level_data.h"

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
    if (draw) {
        device = engine::RenderDevice::CreateOffscreen(540, 960);
        engine::RenderSystem::SetDevice(device.get());
    }
    BuildGrid(static_cast<int>(state.range(0)));
    // A finger on the list, dragging it up and back down 300 px in 6 px steps, as a scroll does.
    engine::Input::QueuePointerDown({270, 630});
    engine::FrameLoop::Get().Frame();
    int frame = 0;
    for (auto _ : state) {
        int phase = frame++ % 100;
        float y = 630 - 6.0f * (phase < 50 ? phase : 100 - phase);
        engine::Input::QueuePointerMove({270, y});
        engine::FrameLoop::Get().Frame();
    }
    engine::Input::QueuePointerUp({270, 630});
    engine::FrameLoop::Get().Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::RenderSystem::SetDevice(nullptr);
    engine::EngineRuntime::ResetForTests();
    engine::Screen::SetSize(1080, 1920);
}
// Args: cells, draw (0 = layout and routing only).
BENCHMARK(BM_UiFrame)->Args({30, 0})->Args({120, 0})->Args({30, 1})->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// The menu's level grid scrolled by a finger: pressed low on the grid, dragged 720 px up over 30
// frames, lifted to coast for 40, then dragged back down the same way and left to settle.
void BM_MenuScroll(benchmark::State& state) {
    constexpr int kWidth = 1080, kHeight = 1920;
    auto device = bench::StartGameWorld(kWidth, kHeight);
    // A player past the tutorial: the menu opens on its grid (a first run goes to the tutorial).
    engine::Preferences::SetInt(LevelData::kTutorialKey, 1);
    if (!engine::SceneManager::LoadSceneNow("main")) {
        state.SkipWithError("the menu did not load");
        return;
    }
    for (int i = 0; i < 180; ++i) engine::FrameLoop::Get().Frame();  // the grid shown, its art rasterised
    engine::ScrollRect* view = nullptr;
    for (engine::ScrollRect* s : engine::FindObjectsOfType<engine::ScrollRect>(true)) {
        engine::Transform* parent = s->transform()->parent();
        if (parent && parent->gameObject()->name == "LevelGrid") view = s;
    }
    if (!view) {
        state.SkipWithError("no level grid in the menu");
        return;
    }
    std::vector<double> times;
    double travel = 0;
    auto frame = [&] {
        auto t0 = Clock::now();
        engine::FrameLoop::Get().Frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    auto swipe = [&](float fromY, float toY) {
        engine::Input::QueuePointerDown({540, fromY});
        frame();
        for (int i = 1; i <= 30; ++i) {
            engine::Input::QueuePointerMove({540, fromY + (toY - fromY) * i / 30.0f});
            frame();
        }
        engine::Input::QueuePointerUp({540, toY});
        for (int i = 0; i < 40; ++i) frame();
    };
    for (auto _ : state) {
        for (int pass = 0; pass < 4; ++pass) {
            float before = view->normalizedPosition().y;
            swipe(1500, 780);
            float after = view->normalizedPosition().y;
            swipe(780, 1500);
            travel = std::max(travel, static_cast<double>(std::fabs(after - before)));
        }
    }
    if (travel <= 0) state.SkipWithError("the level grid did not scroll");
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(sorted.size() * 0.99)) - 1)];
    state.counters["max_ms"] = sorted.back();
    state.counters["scrolled"] = travel;  // of the grid's height, normalised
    engine::Input::QueuePointerUp({0, 0});
    engine::FrameLoop::Get().Frame();
    engine::RenderSystem::SetDevice(nullptr);
    engine::EngineRuntime::ResetForTests();
}
BENCHMARK(BM_MenuScroll)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
