// Fixed overhead of the frame loop with 1,000 idle behaviours, and coroutine resumption.
#include <benchmark/benchmark.h>

#include "engine/core/coroutine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"

namespace {

// Times whole frames of the engine loop, either with many behaviours whose update is empty or with
// many coroutines that wake every frame. Both benchmarks reset the engine before creating objects
// and again after timing, so objects from one run do not add to the next.
class Idle : public engine::Behaviour {
    ENGINE_COMPONENT(Idle)
public:
    void Update() override {}
};

class Ticker : public engine::Behaviour {
    ENGINE_COMPONENT(Ticker)
public:
    long ticks = 0;
    engine::Coroutine Loop() {
        for (;;) {
            ++ticks;
            // Hands control back until the next frame; without it the endless loop would never let
            // the frame finish.
            co_await engine::NextFrame();
        }
    }
};

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
    // One untimed frame keeps first-frame work out of the measurement.
    engine::FrameLoop::Get().Frame();
    for (auto _ : state) engine::FrameLoop::Get().Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::EngineRuntime::ResetForTests();
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(0)->Arg(1000);

void BM_CoroutineResume(benchmark::State& state) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    auto* t = engine::GameObject::Create("t")->AddComponent<Ticker>();
    // All the coroutines share one component, so going from 1 to 1000 adds coroutines, not
    // objects.
    for (int i = 0; i < state.range(0); ++i) t->StartCoroutine(t->Loop());
    for (auto _ : state) engine::FrameLoop::Get().Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::EngineRuntime::ResetForTests();
}
BENCHMARK(BM_CoroutineResume)->Arg(1)->Arg(1000);

}  // namespace
