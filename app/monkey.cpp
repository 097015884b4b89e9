// The monkey: random taps, drags and back presses, with the rope-at-rest check.
#include "app/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "rope/pull_rope.h"

namespace app {
namespace {

// Frames after the last event for returns and docking to finish before the last check.
constexpr int kSettleFrames = 180;
// Events after which memory and objects are first counted: start-up is over by then.
constexpr int kWarmUpEvents = 20;

// An object whose destruction was requested may still be found in the world, so it is refused here
// along with inactive ones.
bool Usable(const engine::GameObject* go) { return go && !go->destroyRequested() && go->activeInHierarchy(); }

engine::Vec2 ToPixel(engine::Vec3 world) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    engine::Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// The upper edges are excluded: at width 1080, x = 1079.5 passes and x = 1080 does not. The finite
// tests keep out broken projections.
bool OnScreen(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 &&
           p.x < static_cast<float>(engine::Screen::width) && p.y < static_cast<float>(engine::Screen::height);
}

}  // namespace

Monkey::Monkey(uint32_t seed, int events) : random_(seed), seed_(seed), events_(events) {}

// The second number in statm is the resident size in pages. With 4096-byte pages, 5000 pages give
// 5000 * 4 = 20000 KiB. Step also reads 0 as "not measured yet".
long Monkey::ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

float Monkey::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
// Both ends are included, unlike Uniform, which is why callers pass size() - 1 and check for an
// empty list first.
int Monkey::UniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

// The minimum of 1 keeps the range from being empty when the screen has no size.
engine::Vec2 Monkey::RandomPixel() {
    return {Uniform(0, static_cast<float>(std::max(1, engine::Screen::width))),
            Uniform(0, static_cast<float>(std::max(1, engine::Screen::height)))};
}

// Draws one target and does not retry: if it has no rectangle or the chosen point is off the
// screen, the result is false and Plan moves on to its next choice.
bool Monkey::PickUiTarget(engine::Vec2& pixel) {
    std::vector<engine::Selectable*> targets;
    for (engine::Selectable* s : engine::World::Get().FindObjectsOfType<engine::Selectable>())
        if (Usable(s->gameObject()) && s->enabled() && s->IsInteractable()) targets.push_back(s);
    if (targets.empty()) return false;
    engine::Selectable* s = targets[static_cast<size_t>(UniformInt(0, static_cast<int>(targets.size()) - 1))];
    auto* rect = s->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);  // screen pixels under an overlay canvas
    // Staying a tenth away from the edges keeps the tap well inside the control. Corners 0 and 2
    // are used as opposite corners: x from 100 to 300 with u = 0.25 gives 150.
    const float u = Uniform(0.1f, 0.9f), v = Uniform(0.1f, 0.9f);
    pixel = {corners[0].x + (corners[2].x - corners[0].x) * u, corners[0].y + (corners[2].y - corners[0].y) * v};
    return OnScreen(pixel);
}

// Aims at the centre of one random solid collider. Triggers are left out, and a centre off the
// screen gives false.
bool Monkey::PickColliderTarget(engine::Vec2& pixel) {
    std::vector<engine::Collider2D*> targets;
    for (engine::Collider2D* c : engine::World::Get().FindObjectsOfType<engine::Collider2D>())
        if (Usable(c->gameObject()) && c->enabled() && !c->isTrigger()) targets.push_back(c);
    if (targets.empty()) return false;
    engine::Collider2D* c = targets[static_cast<size_t>(UniformInt(0, static_cast<int>(targets.size()) - 1))];
    pixel = ToPixel({c->worldCenter().x, c->worldCenter().y, 0});
    return OnScreen(pixel);
}

// Builds the route only; PlanDrag turns it into input. The first waypoint is the handle, and later
// points that fall off the screen are dropped, so true can come with a single waypoint. Plan
// therefore checks for at least two.
bool Monkey::PickRopeDrag(std::vector<engine::Vec2>& waypoints) {
    std::vector<PullRope*> ropes;
    for (PullRope* r : engine::World::Get().FindObjectsOfType<PullRope>())
        if (Usable(r->gameObject()) && r->m_handle && Usable(r->m_handle.get())) ropes.push_back(r);
    if (ropes.empty()) return false;
    PullRope* rope = ropes[static_cast<size_t>(UniformInt(0, static_cast<int>(ropes.size()) - 1))];
    engine::Vec2 start = ToPixel(rope->m_handle->transform()->position());
    if (!OnScreen(start)) return false;
    waypoints = {start};
    // Around a few colliders (pins, other handles) or through open space...
    std::vector<engine::Collider2D*> colliders = engine::World::Get().FindObjectsOfType<engine::Collider2D>();
    const int turns = UniformInt(0, 4);
    for (int i = 0; i < turns; ++i) {
        engine::Vec2 p = RandomPixel();
        // Two draws in three go beside a collider; the rest keep the random pixel, as do all when
        // there are no colliders.
        if (!colliders.empty() && UniformInt(0, 2) > 0) {
            engine::Collider2D* c = colliders[static_cast<size_t>(UniformInt(0, static_cast<int>(colliders.size()) - 1))];
            const float px = 0.6f;  // beside the collider, not on it, so the rope bends round it
            p = ToPixel({c->worldCenter().x + Uniform(-px, px), c->worldCenter().y + Uniform(-px, px), 0});
        }
        if (OnScreen(p)) waypoints.push_back(p);
    }
    // ...and most of the time into a dock.
    std::vector<engine::GameObject*> docks;
    for (engine::GameObject* go : engine::World::Get().AllGameObjects())
        if (Usable(go) && PullRope::IsDock(go)) docks.push_back(go);
    engine::Vec2 end = RandomPixel();
    // With a dock present, three draws in four end on one; otherwise the drag ends at the random
    // pixel.
    if (!docks.empty() && UniformInt(0, 3) > 0)
        end = ToPixel(docks[static_cast<size_t>(UniformInt(0, static_cast<int>(docks.size()) - 1))]->transform()->position());
    if (OnScreen(end)) waypoints.push_back(end);
    return true;
}

// Press and release are separate steps and so fall in separate frames. pointerHeld_ changes when a
// step runs, not when it is planned, so CheckRopesAtRest sees the real state of the pointer.
void Monkey::PlanTap(engine::Vec2 pixel) {
    ++taps_;
    steps_.push_back([this, pixel] {
        engine::Input::QueuePointerMove(pixel);
        engine::Input::QueuePointerDown(pixel);
        pointerHeld_ = true;
    });
    steps_.push_back([this, pixel] {
        engine::Input::QueuePointerUp(pixel);
        pointerHeld_ = false;
    });
}

// Needs at least one waypoint, as front() and back() are read unchecked. Each leg becomes 3 to 25
// moves, one per frame, between a single press and a single release.
void Monkey::PlanDrag(std::vector<engine::Vec2> waypoints) {
    ++drags_;
    const engine::Vec2 start = waypoints.front();
    steps_.push_back([this, start] {
        engine::Input::QueuePointerMove(start);
        engine::Input::QueuePointerDown(start);
        pointerHeld_ = true;
    });
    for (size_t i = 1; i < waypoints.size(); ++i) {
        const engine::Vec2 from = waypoints[i - 1], to = waypoints[i];
        const int frames = UniformInt(3, 25);  // fast flicks and slow careful pulls
        for (int f = 1; f <= frames; ++f) {
            // Starting at f = 1 avoids repeating the previous point, and the last step lands on
            // the waypoint itself: 4 frames give 0.25, 0.5, 0.75 and 1.
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            const engine::Vec2 p = engine::Vec2::LerpUnclamped(from, to, t);
            steps_.push_back([p] { engine::Input::QueuePointerMove(p); });
        }
    }
    const engine::Vec2 end = waypoints.back();
    steps_.push_back([this, end] {
        engine::Input::QueuePointerUp(end);
        pointerHeld_ = false;
    });
}

// An empty step still uses up one call of Step, and so one frame.
void Monkey::PlanIdle(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back([] {});
}

// Queues one event and the pause after it. The bounds are cumulative: 40 in 100 for ropes, 25 for
// UI, 15 for colliders, 8 for back, 6 for a free drag and 6 for a free tap. A failed pick falls
// through to the next branch: a roll of 10 with no usable rope tries UI, then a collider, then
// presses back, so there is always something to play.
void Monkey::Plan() {
    ++played_;
    const int roll = UniformInt(0, 99);
    engine::Vec2 pixel;
    std::vector<engine::Vec2> path;
    if (roll < 40 && PickRopeDrag(path) && path.size() >= 2) {
        PlanDrag(std::move(path));
    } else if (roll < 65 && PickUiTarget(pixel)) {
        PlanTap(pixel);
    } else if (roll < 80 && PickColliderTarget(pixel)) {
        PlanTap(pixel);
    } else if (roll < 88) {
        ++backs_;
        steps_.push_back([] { engine::Input::QueueKeyTap(engine::KeyCode::Escape); });
    } else if (roll < 94) {
        PlanDrag({RandomPixel(), RandomPixel()});
    } else {
        PlanTap(RandomPixel());
    }
    PlanIdle(UniformInt(0, 30));
}

// Uses the same signs of movement as CheckRopesAtRest, except that a docked rope counts as resting
// here.
bool Monkey::AllRopesAtRest() const {
    for (PullRope* r : engine::World::Get().FindObjectsOfType<PullRope>())
        if (r->m_pulling || r->m_returning || r->m_checking || r->m_clicked || r->m_return.running() ||
            r->m_unDock.running())
            return false;
    return true;
}

void Monkey::CheckRopesAtRest() {
    // While the pointer is down a rope may rightly be away from its anchor, so nothing is judged.
    if (pointerHeld_) return;
    for (PullRope* r : engine::World::Get().FindObjectsOfType<PullRope>()) {
        if (r->m_pulling || r->m_returning || r->m_checking || r->m_clicked || r->m_return.running() ||
            r->m_unDock.running() || r->IsDocked()) {
            // A rope reported once is news again only after it was handled again.
            reported_.erase(r->gameObject()->path());
            continue;
        }
        // At rest and undocked, a rope has gone back: every point of it sits in one place.
        const auto& points = r->ConnectedPoints();
        // Measures the farthest point from the first one. With no points the loop does not run, so
        // front() is not read and the extent stays 0.
        float extent = 0;
        // In the board's plane: the anchor and end points sit 0.1 in front of and behind it.
        for (const engine::Vec3& p : points)
            extent = std::max(extent, engine::Vec2::Distance({p.x, p.y}, {points.front().x, points.front().y}));
        if (extent <= 0.01f) continue;
        const std::string key = r->gameObject()->path();
        // insert reports false for a path already in the set, so a stuck rope is noted once and
        // not again each frame until it moves or docks.
        if (!reported_.insert(key).second) continue;
        char where[96];
        std::snprintf(where, sizeof where, "%zu points spanning %.2f units", points.size(), static_cast<double>(extent));
        violations_.push_back("event " + std::to_string(played_) + ", frame " + std::to_string(frames_) + ": rope " + key +
                              " is at rest, undocked and away from its anchor (" + where + ")");
    }
}

// One call covers one frame: take the baseline if due, check the ropes, plan when the queue is
// empty, then run a single step. The check comes before this frame's input, so it judges what the
// last frame left.
bool Monkey::Step() {
    // The min lets a run shorter than the warm-up still take its baseline: with 5 events it is
    // taken once all 5 are planned. The zero test keeps later calls from replacing it.
    if (played_ == std::min(kWarmUpEvents, events_) && memoryAtStart_ == 0) {
        // After the warm-up: the boot scenes have loaded and the first screens were built.
        memoryAtStart_ = ResidentKiB();
        objectsAtStart_ = engine::World::Get().AllGameObjects().size();
    }
    CheckRopesAtRest();
    if (steps_.empty()) {
        if (played_ < events_) {
            // The first step of a fresh plan runs further down in this same call, so planning
            // costs no frame.
            Plan();
        } else if (settleFrames_ < kSettleFrames || !AllRopesAtRest()) {
            // Settling takes at least 180 frames and goes on while a rope moves. Past 1800 the run
            // ends with a violation, so a rope that keeps moving cannot hold it open for ever.
            if (++settleFrames_ > kSettleFrames * 10) {
                violations_.push_back("the ropes never came to rest after the last event");
                return false;
            }
            ++frames_;
            return true;
        } else {
            CheckRopesAtRest();
            return false;
        }
    }
    if (!steps_.empty()) {
        // The step leaves the queue before it runs, so the queue is already in its next state
        // while the step executes.
        FrameStep step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
    ++frames_;
    return true;
}

void Monkey::Finish() {
    // A second call keeps the figures of the first.
    if (finished_) return;
    finished_ = true;
    objectsAtEnd_ = engine::World::Get().AllGameObjects().size();
    memoryAtEnd_ = ResidentKiB();
    // A run that ended before the baseline was taken reports equal start and end figures, so it
    // shows no false growth.
    if (memoryAtStart_ == 0) {
        memoryAtStart_ = memoryAtEnd_;
        objectsAtStart_ = objectsAtEnd_;
    }
}

std::string Monkey::Summary() const {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "monkey: seed %u, %d events (%d taps, %d drags, %d back, %d quits refused), %d frames, %zu problems, "
                  "objects %zu -> %zu, memory %ld -> %ld KiB",
                  seed_, played_, taps_, drags_, backs_, quits_, frames_, violations_.size(), objectsAtStart_, objectsAtEnd_,
                  memoryAtStart_, memoryAtEnd_);
    return buf;
}

}  // namespace app
