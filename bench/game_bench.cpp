// What a player's frame costs, measured on the game itself at 1080×1920 on the software target:
// the sandbox level, a shipped level with its level UI (levels/house) and generated 10- and
// 30-rope levels dressed as a real level (backdrop, glow, level UI), each with a rope being
// dragged (busy) and with nothing moving (idle), median and 99th percentile of whole frames
// (input, physics, update, drawing). The drags of the sandbox and the shipped level replay the
// first rope's stored solution frame by frame, forth and back, so the rope wraps and unwraps its
// pins as it does in play. Also loading the sandbox and drawing its first frame, and the player
// started as a process up to its first drawn frame, with its peak memory. Counters are in
// milliseconds (or MiB); `make bench` prints them as one table beside their goals.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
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
#include "engine/platform/json.h"
#include "engine/platform/screen.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/scene/content.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "rope/pull_rope.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kWarmupFrames = 90;  // art rasterised, the board settled into the cached layer
constexpr int kSampleFrames = 400;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Percentiles {
    double median = 0, p99 = 0;
};
Percentiles Summarise(std::vector<double> v) {
    Percentiles p;
    if (v.empty()) return p;
    std::sort(v.begin(), v.end());
    p.median = v[v.size() / 2];
    p.p99 = v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(v.size() * 0.99)) - 1)];
    return p;
}

// The engine as the player runs it, drawing into an off-screen target the size of a phone.
struct Game {
    std::unique_ptr<SoftwareRenderDevice> device;

    Game() : device(bench::StartGameWorld(kWidth, kHeight)) {}
    ~Game() {
        Input::QueuePointerUp(Vec2{0, 0});
        FrameLoop::Get().Frame();
        RenderSystem::SetDevice(nullptr);
        EngineRuntime::ResetForTests();
    }
    static Vec2 ToScreen(Vec3 world) {
        Vec3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Frame times of `frames` frames, `before` running ahead of each.
    static std::vector<double> Time(int frames, const std::function<void(int)>& before) {
        std::vector<double> out;
        out.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            if (before) before(i);
            auto t0 = Clock::now();
            FrameLoop::Get().Frame();
            out.push_back(Ms(Clock::now() - t0));
        }
        return out;
    }
};

void Report(benchmark::State& state, const std::vector<double>& times) {
    Percentiles p = Summarise(times);
    state.counters["median_ms"] = p.median;
    state.counters["p99_ms"] = p.p99;
}

// The first rope's drag in a level's stored solution (content/scenes/NAME.solution): the press
// and every move up to its release, in world units of the board.
std::vector<Vec2> FirstRopeDrag(const std::string& scene) {
    std::string text, error;
    std::vector<Vec2> path;
    if (!Content::ReadText("scenes/" + scene + ".solution", text, error)) return path;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "release" && !path.empty()) break;
        Vec2 p;
        if ((command == "press" || command == "move") && (words >> p.x >> p.y)) path.push_back(p);
    }
    return path;
}

// A finger replaying a drag, one move a frame: pressed on the handle, moved along the path,
// lifted, and pressed again once the rope has run back to its anchor, as a player trying a route
// again does. Each pass wraps the pins on the way afresh.
struct ReplayedDrag {
    std::vector<Vec2> path;
    size_t span = 0;  // moves replayed of the path, from its press
    static constexpr size_t kReturnFrames = 75;  // the rope's run back after the release
    // Input for frame `frame` of the drag; frame 0 is the press.
    void Step(int frame) const {
        size_t i = static_cast<size_t>(frame) % (span + kReturnFrames);
        if (i == 0) {
            Input::QueuePointerDown(Game::ToScreen({path[0].x, path[0].y, 0}));
        } else if (i < span) {
            Input::QueuePointerMove(Game::ToScreen({path[i].x, path[i].y, 0}));
        } else if (i == span) {
            Input::QueuePointerUp(Game::ToScreen({path[i - 1].x, path[i - 1].y, 0}));
        }
    }
};

// The pins a rope is wrapped on.
int WrappedPins(const PullRope* rope) { return static_cast<int>(rope->FullPinList().size()); }

// A level loaded and played by a finger replaying its first rope's stored drag (busy), or left
// alone (idle). `rope` is the held rope's path, to check the press picked it up.
void LevelFrame(benchmark::State& state, const std::string& scene, const std::string& rope) {
    const bool busy = state.range(0) != 0;
    Game game;
    if (!SceneManager::LoadSceneNow(scene)) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    // The replay stops a dozen moves short of the dock: dropped there the rope would dock
    // and the next press would find it in place.
    std::vector<Vec2> path = FirstRopeDrag(scene);
    ReplayedDrag drag{path, path.size() > 12 ? path.size() - 12 : 0};
    if (busy && drag.span < 2) {
        state.SkipWithError(("no stored drag for " + scene).c_str());
        return;
    }
    Game::Time(kWarmupFrames, nullptr);  // the opening over, art rasterised, the board cached
    std::function<void(int)> move;
    int wrapsMax = 0;
    PullRope* held = nullptr;
    if (busy) {
        GameObject* go = GameObject::Find(rope);
        held = go ? go->GetComponent<PullRope>() : nullptr;
        drag.Step(0);
        auto t0 = Clock::now();
        FrameLoop::Get().Frame();  // the press lands before the finger moves
        double pick = Ms(Clock::now() - t0);
        move = [&](int frame) {
            drag.Step(frame + 1);
            if (held) wrapsMax = std::max(wrapsMax, WrappedPins(held));
        };
        // The rope leaves the cached layer as it is picked up: the frames that pay for it.
        std::vector<double> start = Game::Time(10, move);
        state.counters["drag_start_max_ms"] = std::max(pick, *std::max_element(start.begin(), start.end()));
        if (!held || !held->m_clicked) state.SkipWithError("the rope was not picked up");
    }
    std::vector<double> times;
    for (auto _ : state) times = Game::Time(kSampleFrames, move);
    Report(state, times);
    state.counters["layer_commands"] = game.device->cachedCommandCount();
    if (busy) state.counters["pins_wrapped_max"] = wrapsMax;
}

void BM_SandboxFrame(benchmark::State& state) { LevelFrame(state, "sandbox", "Ropes/RopeA"); }
BENCHMARK(BM_SandboxFrame)->ArgName("busy")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShippedLevelFrame(benchmark::State& state) { LevelFrame(state, "levels/house", "Level/Ropes/RopeA"); }
BENCHMARK(BM_ShippedLevelFrame)->ArgName("busy")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// A generated level laid out as a shipped one: the camera framing the board with room for the
// level UI above and below, the level UI prefab (backdrop, the board's glow, title, buttons), the
// wooden board, and `ropes` ropes anchored in a grid on it, a pin beside each.
void BuildLevel(int ropes) {
    int columns = ropes <= 10 ? 5 : 6, rows = (ropes + columns - 1) / columns;
    float spacingX = 4.6f / columns, spacingY = 6.0f / rows;
    Json scene{{"objects", Json::array()}};
    scene["objects"].push_back(Json::parse(R"({"name": "Main Camera", "tag": "MainCamera",
        "transform": {"position": [0, -0.469, -10]},
        "components": [{"type": "Camera", "orthographicSize": 4.8, "fitRect": [-2.7, -5.269, 5.4, 9.6],
                        "backgroundColor": [0.16, 0.13, 0.12, 1], "cullingMask": -1025, "eventMask": -3841}]})"));
    scene["objects"].push_back(Json::parse(R"({"name": "LevelUI", "prefab": "prefabs/ui/level_ui.json",
        "overrides": {"": {"components": {"LevelManager": {"m_block": "Level/Board/Background"}}},
                      "LevelCanvas/Illustration": {"components": {"Illustration": {"image": "art/levels/house.svg"}}}}})"));
    Json board = Json::parse(R"({"name": "Board", "children": [{"name": "Background",
        "transform": {"position": [0, -0.269, 1]},
        "components": [{"type": "MeshRenderer", "shape": "RoundedRect", "size": [5.4, 6.8], "cornerRadius": 0.35,
                        "material": "materials/board_wood.json", "sortingOrder": -10}]}]})");
    Json pins{{"name", "Pins"}, {"children", Json::array()}};
    Json lines{{"name", "Ropes"}, {"children", Json::array()}};
    for (int i = 0; i < ropes; ++i) {
        float x = -2.3f + spacingX * (0.5f + i % columns), y = -3.269f + spacingY * (0.5f + i / columns);
        lines["children"].push_back(Json{{"name", "Rope" + std::to_string(i)}, {"prefab", "prefabs/rope.json"},
                                         {"transform", {{"position", Json::array({x, y, 0})}}},
                                         {"components", {{"PullRope", {{"m_ropeLength", 30}}}}}});
        pins["children"].push_back(Json{{"name", "P" + std::to_string(i)}, {"prefab", "prefabs/pin.json"},
                                        {"transform", {{"position", Json::array({x + spacingX * 0.4f, y + spacingY * 0.3f, 0})}}}});
    }
    board["children"].push_back(pins);
    Json level{{"name", "Level"}, {"children", Json::array({board, lines})}};
    scene["objects"].push_back(level);
    Scene* s = World::Get().CreateScene("generated");
    s->isLoaded = true;
    SceneLoader::LoadJsonInto(s, "generated.json", scene);
}

// A finger path from a rope's handle out past the right of its pin, over the top and down its
// left side: the rope bends round the pin on the way out and comes off it on the way back.
std::vector<Vec2> PathAroundPin(Vec3 handle, Vec3 pin) {
    const Vec2 corners[] = {{handle.x, handle.y}, {pin.x + 0.6f, pin.y - 0.5f}, {pin.x + 0.6f, pin.y + 0.6f},
                            {pin.x - 0.6f, pin.y + 0.6f}, {pin.x - 0.6f, pin.y - 0.1f}};
    std::vector<Vec2> path;
    for (size_t c = 0; c + 1 < std::size(corners); ++c) {
        Vec2 from = corners[c], to = corners[c + 1];
        float length = std::hypot(to.x - from.x, to.y - from.y);
        int steps = std::max(1, static_cast<int>(length / 0.03f));
        for (int k = 0; k < steps; ++k) {
            float t = static_cast<float>(k) / steps;
            path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }
    path.push_back(corners[std::size(corners) - 1]);
    return path;
}

void BM_GeneratedLevelFrame(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    const bool busy = state.range(1) != 0;
    Game game;
    BuildLevel(ropes);
    Game::Time(kWarmupFrames, nullptr);  // the opening over, art rasterised, the board cached
    PullRope* held = GameObject::Find("Level/Ropes/Rope0")->GetComponent<PullRope>();
    Vec3 pin = GameObject::Find("Level/Board/Pins/P0")->transform()->position();
    std::vector<Vec2> path = PathAroundPin(held->transform()->position(), pin);
    ReplayedDrag drag{path, path.size()};
    int wrapsMax = 0;
    std::function<void(int)> move;
    if (busy) {
        move = [&](int frame) {
            drag.Step(frame + 1);
            wrapsMax = std::max(wrapsMax, WrappedPins(held));
        };
        drag.Step(0);
        FrameLoop::Get().Frame();
        if (!held->m_clicked) state.SkipWithError("the rope was not picked up");
        Game::Time(kWarmupFrames, move);
    }
    std::vector<double> times;
    for (auto _ : state) times = Game::Time(kSampleFrames, move);
    Report(state, times);
    if (busy) state.counters["pins_wrapped_max"] = wrapsMax;
}
BENCHMARK(BM_GeneratedLevelFrame)
    ->ArgNames({"ropes", "busy"})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Loading the sandbox and drawing its first frame, as going to the level does in a running game
// (art already in the cache from a level before), and once more from a cold cache.
// A level as the game shows it (backdrop, board, glow, pins, ropes and the level's UI) drawn
// whole every frame, beside a copy of a frame's pixels (memcpy) timed in the same run: the cost of
// a full redraw in frames' worth of memory traffic.
void BM_LevelFrameWholeAgainstMemcpy(benchmark::State& state) {
    Game game;
    if (!SceneManager::LoadSceneNow("levels/house")) {
        state.SkipWithError("cannot load levels/house");
        return;
    }
    RenderSystem::SetCachedDrawing(false);
    for (int i = 0; i < 30; ++i) FrameLoop::Get().Frame();  // art rasterised, the opening over
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x80402010u), to(from.size());
    std::vector<double> draws, copies;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto t0 = Clock::now();
            FrameLoop::Get().Frame();
            auto t1 = Clock::now();
            std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(to.data());
            auto t2 = Clock::now();
            draws.push_back(Ms(t1 - t0));
            copies.push_back(Ms(t2 - t1));
            from[static_cast<size_t>(i)] ^= 1u;  // not the same bytes every time
        }
    }
    RenderSystem::SetCachedDrawing(true);
    double draw = Summarise(draws).median, copy = Summarise(copies).median;
    state.counters["frame_ms"] = draw;
    state.counters["memcpy_ms"] = copy;
    state.counters["ratio"] = copy > 0 ? draw / copy : 0;
    state.counters["pixels"] = static_cast<double>(game.device->stats().pixels);
}
BENCHMARK(BM_LevelFrameWholeAgainstMemcpy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SandboxLoad(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < 15; ++i) {
            Game game;
            if (cold) Assets::ClearCache();
            auto t0 = Clock::now();
            SceneManager::LoadSceneNow("sandbox");
            FrameLoop::Get().Frame();
            times.push_back(Ms(Clock::now() - t0));
        }
    }
    Report(state, times);
}
BENCHMARK(BM_SandboxLoad)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

std::filesystem::path PlayerBinary() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "pinstring";
}

// The player as a process: start, boot, the sandbox level and its first frame drawn, quit.
void BM_StartToFirstFrame(benchmark::State& state) {
    std::filesystem::path player = PlayerBinary();
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("pinstring_bench_" + std::to_string(::getpid()));
    std::vector<double> times;
    long peakKiB = 0;
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) {
            auto t0 = Clock::now();
            pid_t pid = ::fork();
            if (pid == 0) {
                int devnull = ::open("/dev/null", O_WRONLY);
                if (devnull >= 0) {
                    ::dup2(devnull, 1);
                    ::dup2(devnull, 2);
                }
                ::execl(player.c_str(), player.c_str(), "--headless", "--scene", "sandbox", "--frames", "1",
                        "--draw-every-frame", "--ads", "off", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            struct rusage usage {};
            ::wait4(pid, &status, 0, &usage);
            times.push_back(Ms(Clock::now() - t0));
            peakKiB = std::max(peakKiB, usage.ru_maxrss);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("the player did not run");
                break;
            }
        }
    }
    std::filesystem::remove_all(data);
    Report(state, times);
    state.counters["peak_rss_mib"] = static_cast<double>(peakKiB) / 1024.0;
    // The size a release ships: the player with its symbols stripped.
    std::filesystem::path stripped = data.string() + ".stripped";
    std::string cmd = "strip -o '" + stripped.string() + "' '" + player.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) {
        std::error_code ec;
        state.counters["stripped_mib"] = static_cast<double>(std::filesystem::file_size(stripped, ec)) / (1024.0 * 1024.0);
        std::filesystem::remove(stripped, ec);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
