// The 2D queries behind the rope step against boards of 10, 100 and 1000 pins, next to the same
// query made directly on a raw b2World holding the same pins. The wrapper's cost is reported as
// the counter "ratio" (wrapper time / raw time, measured in the same run); the goal is <= 1.3.
//
// The wrapper runs each query as game code does: with the transform sync it does first (every
// pin checked for movement, none moved) and with the layer mask and trigger filters. The
// "_nosync" rows switch autoSyncTransforms off to show the query alone.
#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/engine_runtime.h"

namespace {
using engine::Vec2;

constexpr int kPinsLayer = 8;
constexpr float kPinRadius = 0.12f;

// Pins scattered over a board that grows with their number (about one pin per 2 square units,
// like the levels), and a fixed set of rope-like probes across it.
struct Board {
    std::vector<Vec2> pins;
    std::vector<std::pair<Vec2, Vec2>> probes;  // origin, unit direction
    float reach = 0;
};

Board MakeBoard(int count) {
    Board b;
    float side = std::sqrt(2.0f * static_cast<float>(count));
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-side / 2, side / 2);
    for (int i = 0; i < count; ++i) b.pins.push_back({u(rng), u(rng)});
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    for (int i = 0; i < 64; ++i) {
        float a = angle(rng);
        b.probes.push_back({{u(rng), u(rng)}, {std::cos(a), std::sin(a)}});
    }
    b.reach = std::min(side, 6.0f);  // a rope segment is a few units long
    return b;
}

// The engine world, with one GameObject + CircleCollider2D per pin under a board object.
struct EngineBoard {
    explicit EngineBoard(const Board& b) {
        engine::EngineRuntime::ResetForTests();
        auto* root = engine::GameObject::Create("Pins");
        for (size_t i = 0; i < b.pins.size(); ++i) {
            auto* go = engine::GameObject::Create("Pin", root->transform());
            go->transform()->SetPosition({b.pins[i].x, b.pins[i].y, 0});
            go->SetLayer(kPinsLayer);
            go->AddComponent<engine::CircleCollider2D>()->SetRadius(kPinRadius);
        }
        engine::Physics2D::SyncTransforms();
    }
    ~EngineBoard() { engine::EngineRuntime::ResetForTests(); }
};

// The same pins in a b2World of its own: one static body and one circle fixture per pin.
struct RawBoard {
    b2World world{b2Vec2(0, 0)};
    explicit RawBoard(const Board& b) {
        for (Vec2 p : b.pins) {
            b2BodyDef def;
            def.position.Set(p.x, p.y);
            b2Body* body = world.CreateBody(&def);
            b2CircleShape c;
            c.m_radius = kPinRadius;
            b2FixtureDef fd;
            fd.shape = &c;
            fd.filter.categoryBits = 1 << 1;  // a layer check, as the wrapper's mask test
            body->CreateFixture(&fd);
        }
    }
};

struct ClosestRay : b2RayCastCallback {
    b2Fixture* hit = nullptr;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fr) override {
        if ((f->GetFilterData().categoryBits & 0x2) == 0) return -1;
        hit = f;
        fraction = fr;
        return fr;
    }
};

// What a raw Box2D 2.4 user writes for a circle cast: the fixtures in the swept box, each
// tested with b2ShapeCast.
struct SweepQuery : b2QueryCallback {
    b2DistanceProxy circle;
    b2Vec2 origin, translation;
    float best = 1;
    b2Fixture* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if ((f->GetFilterData().categoryBits & 0x2) == 0) return true;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB = circle;
        in.transformA = f->GetBody()->GetTransform();
        in.transformB.Set(origin, 0);
        in.translationB = translation;
        b2ShapeCastOutput out;
        if (b2ShapeCast(&out, &in) && out.lambda < best) {
            best = out.lambda;
            hit = f;
        }
        return true;
    }
};

enum class Query { Raycast, CircleCast };

// Times `wrapped` and `raw` over all the probes, batch after batch, and reports both per query
// and their ratio. "mismatch" counts probes where the two disagree on hitting anything (only
// grazing circle casts should, where b2ShapeCast's tolerance differs from the exact sweep).
template <class Wrapped, class Raw>
void Compare(benchmark::State& state, const Board& board, Wrapped wrapped, Raw raw) {
    using Clock = std::chrono::steady_clock;
    const size_t n = board.probes.size();
    std::vector<char> a(n), b(n);
    double wrappedSeconds = 0, rawSeconds = 0;
    int64_t hits = 0, mismatches = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (size_t i = 0; i < n; ++i)
            a[i] = wrapped(board.probes[i].first, board.probes[i].second);
        auto t1 = Clock::now();
        for (size_t i = 0; i < n; ++i) b[i] = raw(board.probes[i].first, board.probes[i].second);
        auto t2 = Clock::now();
        wrappedSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        for (size_t i = 0; i < n; ++i) {
            hits += a[i];
            mismatches += a[i] != b[i];
        }
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    double queries = static_cast<double>(state.iterations()) * static_cast<double>(n);
    state.counters["wrapper_ns"] = wrappedSeconds / queries * 1e9;
    state.counters["raw_ns"] = rawSeconds / queries * 1e9;
    state.counters["ratio"] = rawSeconds > 0 ? wrappedSeconds / rawSeconds : 0;
    state.counters["hit_rate"] = static_cast<double>(hits) / queries;
    state.counters["mismatch"] = static_cast<double>(mismatches) / queries;
}

void Run(benchmark::State& state, Query query, bool sync) {
    Board board = MakeBoard(static_cast<int>(state.range(0)));
    EngineBoard engineBoard(board);
    RawBoard rawBoard(board);
    engine::Physics2D::autoSyncTransforms = sync;
    const int mask = 1 << kPinsLayer;
    const float reach = board.reach;
    if (query == Query::Raycast) {
        Compare(
            state, board,
            [&](Vec2 o, Vec2 d) {
                return static_cast<bool>(engine::Physics2D::Raycast(o, d, reach, mask));
            },
            [&](Vec2 o, Vec2 d) {
                ClosestRay cb;
                b2Vec2 p1(o.x, o.y);
                rawBoard.world.RayCast(&cb, p1, p1 + reach * b2Vec2(d.x, d.y));
                return cb.hit != nullptr;
            });
    } else {
        const float radius = 0.02f;  // the unwrap cast's radius
        Compare(
            state, board,
            [&](Vec2 o, Vec2 d) {
                return static_cast<bool>(engine::Physics2D::CircleCast(o, radius, d, reach, mask));
            },
            [&](Vec2 o, Vec2 d) {
                SweepQuery q;
                b2Vec2 centre(0, 0);
                q.circle.m_vertices = &centre;
                q.circle.m_count = 1;
                q.circle.m_radius = radius;
                q.origin.Set(o.x, o.y);
                q.translation = reach * b2Vec2(d.x, d.y);
                b2Vec2 end = q.origin + q.translation;
                b2AABB box;
                box.lowerBound.Set(std::min(o.x, end.x) - radius, std::min(o.y, end.y) - radius);
                box.upperBound.Set(std::max(o.x, end.x) + radius, std::max(o.y, end.y) + radius);
                rawBoard.world.QueryAABB(&q, box);
                return q.hit != nullptr;
            });
    }
    engine::Physics2D::autoSyncTransforms = true;
}

void BM_Raycast(benchmark::State& state) {
    Run(state, Query::Raycast, true);
}
void BM_Raycast_nosync(benchmark::State& state) {
    Run(state, Query::Raycast, false);
}
void BM_CircleCast(benchmark::State& state) {
    Run(state, Query::CircleCast, true);
}
void BM_CircleCast_nosync(benchmark::State& state) {
    Run(state, Query::CircleCast, false);
}

BENCHMARK(BM_Raycast)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Raycast_nosync)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CircleCast)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CircleCast_nosync)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
