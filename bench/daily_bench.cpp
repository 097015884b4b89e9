// What opening a daily board costs the player: the board of the day built by the generator (and
// checked by its solver), mounted, its scene loaded on top of the menu and its first frame drawn
// at 1080×1920 on the software target — for each day of one week, since the difficulty (and so
// the generator's work) follows the weekday. Counters in milliseconds: the median and the worst
// day, and the build alone. Goal: ≤ 300 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/player_options.h"
#include "app/services_setup.h"
#include "engine/core/frame_loop.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "flow/board_factory.h"
#include "flow/calendar_date.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_OpenDailyBoard(benchmark::State& state) {
    EngineRuntime::Init();
    EngineRuntime::ResetForTests();
    app::PlayerOptions options;
    options.ads = "off";
    app::SetUpServices(options);
    ProjectSettings::Load();
    SceneManager::LoadBuildList();
    Screen::SetSize(1080, 1920);
    auto device = std::make_unique<SoftwareRenderDevice>(1080, 1920);
    RenderSystem::SetDevice(device.get());
    RenderSystem::SetEnabled(true);
    if (!SceneManager::LoadSceneNow("main")) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    FrameLoop::Get().Frame();

    std::vector<double> open, build;
    const CalendarDate monday{2027, 1, 4};
    for (auto _ : state) {
        for (int day = 0; day < 7; ++day) {
            const CalendarDate date = monday.AddDays(day);
            const auto t0 = Clock::now();
            GeneratedLevel level;
            std::string error;
            if (!BoardFactory::BuildDaily(date, level, error)) {
                state.SkipWithError(("no board for " + date.ToString() + ": " + error).c_str());
                break;
            }
            const auto t1 = Clock::now();
            Scene* scene = nullptr;
            if (BoardFactory::Mount(level, error)) scene = SceneManager::LoadSceneNow(level.SceneName(), LoadSceneMode::Additive);
            if (!scene) {
                state.SkipWithError(("the board of " + date.ToString() + " did not load").c_str());
                break;
            }
            FrameLoop::Get().Frame();
            open.push_back(Ms(Clock::now() - t0));
            build.push_back(Ms(t1 - t0));
            SceneManager::UnloadSceneAsync(scene);
            FrameLoop::Get().Frame();
        }
    }
    if (open.empty()) return;
    std::sort(open.begin(), open.end());
    std::sort(build.begin(), build.end());
    state.counters["median_ms"] = open[open.size() / 2];
    state.counters["max_ms"] = open.back();
    state.counters["build_median_ms"] = build[build.size() / 2];
    RenderSystem::SetDevice(nullptr);
    EngineRuntime::ResetForTests();
}
BENCHMARK(BM_OpenDailyBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
