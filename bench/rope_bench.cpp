// Cost of the rope core's fixed step on a busy board: 6 ropes dragged back and forth across a
// field of 40 pins, wrapping and unwrapping as they go. BM_RopeStep times one fixed step of the
// six ropes (their per-step updates) and, in the same run, the 2D queries that step issued (each
// rope gathers the pins near the part of the board its step works in, with one circle overlap,
// and again only when a released bend takes the rope's free end elsewhere; recorded through
// PullRope::queryLog and replayed with the same arguments); the counter "ratio" is step time /
// query time, the goal is <= 2. BM_LevelFrame is a whole frame of
// the same level (input, fixed steps with the physics step and triggers, update), drawing off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/json.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_loader.h"
#include "rope/pull_rope.h"

namespace {

using engine::Json;
using engine::Vec2;
using engine::Vec3;

constexpr int kRopes = 6;
constexpr int kColumns = 8, kRows = 5;  // 40 pins
constexpr float kSpacing = 0.8f;

struct Board {
    std::vector<Vec3> anchors;
    float time = 0;

    Board() {
        engine::EngineRuntime::Init();
        engine::EngineRuntime::ResetForTests();
        engine::ProjectSettings::Load();
        engine::Screen::SetSize(1080, 1920);
        engine::RenderSystem::SetEnabled(false);
        Json scene{{"objects", Json::array()}};
        scene["objects"].push_back(Json::parse(R"({"name": "Main Camera", "tag": "MainCamera",
            "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera", "orthographicSize": 5}]})"));
        Json pins{{"name", "Pins"}, {"children", Json::array()}};
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                float x = (c - (kColumns - 1) * 0.5f) * kSpacing, y = (r - (kRows - 1) * 0.5f) * kSpacing;
                pins["children"].push_back(Json{{"name", "P" + std::to_string(r * kColumns + c)},
                                                {"prefab", "prefabs/pin.json"},
                                                {"transform", {{"position", Json::array({x, y, 0})}}}});
            }
        scene["objects"].push_back(pins);
        Json ropes{{"name", "Ropes"}, {"children", Json::array()}};
        for (int i = 0; i < kRopes; ++i) {
            float x = -2.0f + 2.0f * static_cast<float>(i % 3), y = i < 3 ? -2.6f : 2.6f;
            anchors.push_back({x, y, 0});
            ropes["children"].push_back(Json{{"name", "Rope" + std::to_string(i)}, {"prefab", "prefabs/rope.json"},
                                             {"transform", {{"position", Json::array({x, y, 0})}}},
                                             {"components", {{"PullRope", {{"m_ropeLength", 100}}}}}});
        }
        scene["objects"].push_back(ropes);
        engine::Scene* s = engine::World::Get().CreateScene("bench");
        s->isLoaded = true;
        engine::SceneLoader::LoadJsonInto(s, "bench.json", scene);
        for (int i = 0; i < kRopes; ++i) {
            PullRope* r = engine::GameObject::Find("Ropes/Rope" + std::to_string(i))->GetComponent<PullRope>();
            // Grabbed: what an accepted press does.
            r->m_clicked = true;
            r->UnDock();
            ropes_.push_back(r);
        }
        engine::FrameLoop::Get().Frame();
    }
    ~Board() {
        engine::RenderSystem::SetEnabled(true);
        engine::EngineRuntime::ResetForTests();
    }

    // Where rope i's finger is at time t: swinging back and forth over the pins.
    Vec3 Target(int i, float t) const {
        float base = i < 3 ? 1.5708f : -1.5708f;
        float theta = base + 1.1f * std::sin(0.9f * t + 1.3f * static_cast<float>(i));
        float reach = 2.2f + 0.6f * std::sin(0.5f * t + static_cast<float>(i));
        return anchors[static_cast<size_t>(i)] + Vec3{std::cos(theta), std::sin(theta), 0} * reach;
    }

    std::vector<PullRope*> ropes_;
};

void BM_RopeStep(benchmark::State& state) {
    Board board;
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0, querySeconds = 0;
    int64_t steps = 0, queries = 0, bends = 0;
    std::vector<std::vector<PullRope::QueryRecord>> issued(kRopes);
    std::vector<Vec3> handleBefore(kRopes), handleAfter(kRopes);
    engine::Time::deltaTime = engine::Time::fixedDeltaTime;
    for (auto _ : state) {
        board.time += engine::Time::fixedDeltaTime;
        for (int i = 0; i < kRopes; ++i) {
            PullRope* r = board.ropes_[static_cast<size_t>(i)];
            r->m_cursorPosition = board.Target(i, board.time);
            handleBefore[static_cast<size_t>(i)] = r->m_handle->transform()->position();
            issued[static_cast<size_t>(i)].clear();
        }
        // Each rope's step records the queries it issues (where they looked).
        auto t0 = Clock::now();
        for (int i = 0; i < kRopes; ++i) {
            PullRope::queryLog = &issued[static_cast<size_t>(i)];
            board.ropes_[static_cast<size_t>(i)]->FixedUpdate();
        }
        auto t1 = Clock::now();
        PullRope::queryLog = nullptr;
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();

        // Replay, rope by rope, from the same physics state: each rope's queries are the first
        // after its handle moved, so they pay the same transform sync the step's queries did.
        state.PauseTiming();
        for (int i = 0; i < kRopes; ++i) {
            auto* h = board.ropes_[static_cast<size_t>(i)]->m_handle->transform();
            handleAfter[static_cast<size_t>(i)] = h->position();
            h->SetPosition(handleBefore[static_cast<size_t>(i)]);
        }
        engine::Physics2D::SyncTransforms();
        for (int i = 0; i < kRopes; ++i) {
            board.ropes_[static_cast<size_t>(i)]->m_handle->transform()->SetPosition(handleAfter[static_cast<size_t>(i)]);
            auto q0 = Clock::now();
            for (const PullRope::QueryRecord& q : issued[static_cast<size_t>(i)])
                benchmark::DoNotOptimize(engine::Physics2D::OverlapCircleAll(q.centre, q.radius, q.mask));
            auto q1 = Clock::now();
            querySeconds += std::chrono::duration<double>(q1 - q0).count();
            queries += static_cast<int64_t>(issued[static_cast<size_t>(i)].size());
        }
        state.ResumeTiming();
        ++steps;
        for (PullRope* r : board.ropes_) bends += static_cast<int64_t>(r->ConnectedPoints().size()) - 2;
    }
    state.counters["step_us"] = stepSeconds / static_cast<double>(steps) * 1e6;
    state.counters["queries_us"] = querySeconds / static_cast<double>(steps) * 1e6;
    state.counters["ratio"] = querySeconds > 0 ? stepSeconds / querySeconds : 0;
    state.counters["queries_per_step"] = static_cast<double>(queries) / static_cast<double>(steps);
    state.counters["bends_per_rope"] = static_cast<double>(bends) / static_cast<double>(steps * kRopes);
}
BENCHMARK(BM_RopeStep)->Iterations(5000);

void BM_LevelFrame(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.time += 1.0f / 60.0f;
        for (int i = 0; i < kRopes; ++i) board.ropes_[static_cast<size_t>(i)]->m_cursorPosition = board.Target(i, board.time);
        engine::FrameLoop::Get().Frame();
    }
}
BENCHMARK(BM_LevelFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
