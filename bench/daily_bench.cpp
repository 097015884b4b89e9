// What opening a daily board costs the player: the board of the day built by the generator (and
// checked by its solver), mounted, its scene loaded on top of the menu and its first frame drawn
// at 1080×1920 on the software target — for each day of one week, since the difficulty (and so
// the generator's work) follows the weekday. Counters in milliseconds: the median and the worst
// day, the build alone, and the first board of the run (which also rasterises the level
// interface's art, as any first level does). Goal: ≤ 300 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/player_options.h"
#include "app/services_setup.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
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

    std::vector<double> open, build, load;
    const CalendarDate monday{2027, 1, 4};
    // Day -1 (the Sunday before) opens first, uncounted but reported: it pays for the level
    // interface's art, rasterised once a run whatever level comes first.
    for (auto _ : state) {
        for (int day = -1; day < 7; ++day) {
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
            // As the root does once a level has loaded: the menu hides under it.
            if (GameObject* ui = GameObject::Find("UI")) ui->SetActive(false);
            const auto t2 = Clock::now();
            FrameLoop::Get().Frame();
            if (day < 0) {
                state.counters["first_of_run_ms"] = Ms(Clock::now() - t0);
            } else {
                open.push_back(Ms(Clock::now() - t0));
                build.push_back(Ms(t1 - t0));
                load.push_back(Ms(t2 - t1));
            }
            SceneManager::UnloadSceneAsync(scene);
            if (GameObject* ui = GameObject::Find("UI")) ui->SetActive(true);
            FrameLoop::Get().Frame();
        }
    }
    if (open.empty()) return;
    std::sort(open.begin(), open.end());
    std::sort(build.begin(), build.end());
    std::sort(load.begin(), load.end());
    state.counters["load_median_ms"] = load[load.size() / 2];
    state.counters["build_max_ms"] = build.back();
    state.counters["median_ms"] = open[open.size() / 2];
    state.counters["max_ms"] = open.back();
    state.counters["build_median_ms"] = build[build.size() / 2];
    RenderSystem::SetDevice(nullptr);
    EngineRuntime::ResetForTests();
}
BENCHMARK(BM_OpenDailyBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
