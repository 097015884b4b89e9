// The rope against an ideal taut rope on round pins (tests/rope/taut_rope_model.h): seeded random
// boards of 1-3 ropes and 3-12 pins, dragged the way people drag (smooth curves through a few
// waypoints at 0.02-0.3 units a step, doubling back, circling a pin, holding still, flicking).
// After every drag, held still: the pins and sides the rope winds equal the model's, no part of
// the rope runs through a pin, every bend's pin lies inside its turn, and the lit pins are
// exactly the pins bent round and the grabbed ropes' anchors. A slow drag and a flick along one
// path end wound the same way. Cases that once went wrong are kept as a table.
//
// ROPE_MODEL_DRAGS=N runs about N drags instead of the default and prints the figures;
// ROPE_MODEL_SEED picks other boards; ROPE_MODEL_TRACE=K prints drag K step by step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/circle_collider2d.h"
#include "tests/rope/rope_fixture.h"
#include "tests/rope/taut_rope_model.h"

namespace ropetest {
namespace {

using Windings = std::vector<std::pair<int, int>>;  // (pin, side), neighbours merged

std::string Describe(const Windings& w) {
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < w.size(); ++i) s << (i ? " " : "") << w[i].first << (w[i].second > 0 ? "+" : "-");
    s << "]";
    return s.str();
}

struct Board {
    std::vector<Vec2> pins;     // board pins
    std::vector<Vec2> anchors;  // one per rope
};

// What went wrong in one settled state (empty strings: nothing).
struct Findings {
    bool matched = true;
    int lost = 0, gained = 0;  // windings the rope lacks, or has beyond the model's
    std::string throughPin, kink, lighting;
};

class RopeModelTest : public RopeTest {
protected:
    struct Held {
        PullRope* rope = nullptr;
        Vec2 target;
    };

    // Loads the board; pin i of the model is board pin i, then the ropes' anchor pins in order.
    void LoadBoard(const Board& b) {
        Reset();
        engine::ProjectSettings::Load();
        std::vector<Json> objects;
        for (size_t i = 0; i < b.pins.size(); ++i) objects.push_back(PinNode("P" + std::to_string(i), b.pins[i].x, b.pins[i].y));
        for (size_t i = 0; i < b.anchors.size(); ++i)
            objects.push_back(RopeNode("R" + std::to_string(i), b.anchors[i].x, b.anchors[i].y, Json{{"m_ropeLength", 1000}}));
        Load(objects);
        board_ = b;
        pinTransforms_.clear();
        modelPins_.clear();
        for (size_t i = 0; i < b.pins.size(); ++i) {
            pinTransforms_.push_back(Find("P" + std::to_string(i))->transform());
            modelPins_.push_back({b.pins[i].x, b.pins[i].y});
        }
        for (size_t i = 0; i < b.anchors.size(); ++i) {
            pinTransforms_.push_back(Find("R" + std::to_string(i) + "/Anchor/Pin")->transform());
            modelPins_.push_back({b.anchors[i].x, b.anchors[i].y});
        }
        held_.clear();
        engine::Time::deltaTime = engine::Time::fixedDeltaTime;
    }

    // Grabs rope i the way an accepted press does, without the pointer (several ropes are held
    // at once).
    PullRope* Grab(size_t i, float speed) {
        PullRope* r = Rope("R" + std::to_string(i));
        r->m_clicked = true;
        r->UnDock();
        r->m_cursorPosition = Handle(r)->position();
        r->m_movementSpeed = speed;
        if (Pin* own = Find("R" + std::to_string(i) + "/Anchor/Pin")->GetComponent<Pin>()) own->ActivatePin(r);
        held_.push_back({r, Vec2(Handle(r)->position())});
        return r;
    }

    // One physics step of every held rope, `rope` heading for `target`.
    void StepAll(PullRope* rope, Vec2 target) {
        for (Held& h : held_) {
            if (h.rope == rope) h.target = target;
            h.rope->m_cursorPosition = Vec3(h.target.x, h.target.y, 0);
            h.rope->FixedUpdate();
        }
    }

    // Drags rope i along the targets (one a step), holds it still, and follows it with the model.
    taut::TautRopeModel Drag(size_t i, const std::vector<Vec2>& targets, float speed, int hold = 40) {
        PullRope* r = Grab(i, speed);
        taut::TautRopeModel model(modelPins_, {board_.anchors[i].x, board_.anchors[i].y},
                                  static_cast<int>(board_.pins.size() + i));
        auto follow = [&](Vec2 t) {
            StepAll(r, t);
            Vec3 h = Handle(r)->position();
            model.MoveHandleTo({h.x, h.y});
        };
        const bool trace = trace_;
        std::string last;
        int step = 0;
        auto traced = [&](Vec2 t) {
            follow(t);
            ++step;
            if (!trace) return;
            std::string now = Describe(RealWindings(r)) + " / " + Describe(model.Sequence());
            if (now != last) {
                Vec3 h = Handle(r)->position();
                taut::P2 m = model.Handle();
                std::printf("  step %d target (%.4f, %.4f) handle (%.4f, %.4f) model's (%.4f, %.4f): rope / model %s\n", step, t.x, t.y,
                            h.x, h.y, m.x, m.y, now.c_str());
                last = now;
            }
        };
        for (Vec2 t : targets) traced(t);
        for (int k = 0; k < hold; ++k) traced(targets.empty() ? Vec2(Handle(r)->position()) : targets.back());
        if (trace) {
            std::printf("  rope:");
            for (const Vec3& q : r->ConnectedPoints()) std::printf(" (%.4f, %.4f)", q.x, q.y);
            std::printf("\n");
        }
        return model;
    }

    int PinIndex(const engine::Transform* t) const {
        for (size_t k = 0; k < pinTransforms_.size(); ++k)
            if (pinTransforms_[k] == t) return static_cast<int>(k);
        return -1;
    }

    // The rope's windings: the pin of each bend and the way the rope turns there.
    Windings RealWindings(PullRope* r) const {
        Windings out;
        const auto& p = r->ConnectedPoints();
        Vec2 handle(Handle(r)->position());
        for (size_t i = 0; i < r->FullPinList().size() && i + 2 < p.size(); ++i) {
            Vec2 a(p[i]), b(p[i + 1]), c = i + 3 < p.size() ? Vec2(p[i + 2]) : handle;
            int side = Vec2::Cross(b - a, c - b) >= 0 ? 1 : -1;
            std::pair<int, int> w{PinIndex(r->FullPinList()[i].get()), side};
            if (out.empty() || out.back() != w) out.push_back(w);
        }
        return out;
    }

    // The checks of a settled state, for rope r against its model.
    Findings Check(PullRope* r, const taut::TautRopeModel& model) const {
        Findings f;
        Windings real = RealWindings(r), ideal = model.Sequence();
        f.matched = real == ideal;
        if (!f.matched) {
            if (real.size() < ideal.size()) f.lost = static_cast<int>(ideal.size() - real.size());
            else if (real.size() > ideal.size()) f.gained = static_cast<int>(real.size() - ideal.size());
            else f.lost = f.gained = 0;
        }
        // The rope as it lies: anchor, bends, handle.
        const auto& p = r->ConnectedPoints();
        std::vector<Vec2> line;
        for (size_t i = 0; i + 1 < p.size(); ++i) line.push_back(Vec2(p[i]));
        line.push_back(Vec2(Handle(r)->position()));
        for (size_t i = 1; i < line.size(); ++i)
            for (size_t k = 0; k < pinTransforms_.size() && f.throughPin.empty(); ++k) {
                Vec2 c(pinTransforms_[k]->position());
                Vec2 a = line[i - 1], b = line[i];
                if (Vec2::Distance(a, c) < 0.12f || Vec2::Distance(b, c) < 0.12f) continue;  // ends on it
                float s = std::clamp(Vec2::Dot(c - a, b - a) / std::max((b - a).sqrMagnitude(), 1e-12f), 0.0f, 1.0f);
                if (Vec2::Distance(a + (b - a) * s, c) < 0.12f - 1e-3f)
                    f.throughPin = "segment " + std::to_string(i) + " runs through pin " + std::to_string(k);
            }
        for (size_t i = 0; i < r->FullPinList().size() && i + 2 < line.size() && f.kink.empty(); ++i) {
            Vec2 a = line[i], b = line[i + 1], c = line[i + 2];
            Vec2 pin(r->FullPinList()[i]->position());
            float turn = Vec2::Cross(b - a, c - b);
            float inside = Vec2::Cross(b - a, pin - b);
            if (turn * inside < 0) f.kink = "bend " + std::to_string(i + 1) + " turns away from its pin";
            if (i < r->BendSides().size() && r->BendSides()[i] * turn < 0)
                f.kink = "bend " + std::to_string(i + 1) + " turns against the side it was wrapped from";
        }
        // Lit exactly when some held rope bends round the pin or it is a held rope's anchor.
        for (size_t k = 0; k < pinTransforms_.size() && f.lighting.empty(); ++k) {
            bool bent = k >= board_.pins.size() && std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
                            return Find("R" + std::to_string(k - board_.pins.size()))->GetComponent<PullRope>() == h.rope;
                        });
            for (const Held& h : held_)
                for (auto& t : h.rope->FullPinList()) bent = bent || t.get() == pinTransforms_[k];
            bool lit = pinTransforms_[k]->GetComponent<Pin>()->IsOn();
            if (lit != bent) f.lighting = "pin " + std::to_string(k) + (lit ? " is lit, not bent round" : " is bent round, not lit");
        }
        return f;
    }

    std::string BoardText() const {
        std::ostringstream s;
        s << "pins";
        for (size_t k = 0; k < modelPins_.size(); ++k) s << " " << k << "(" << modelPins_[k].x << "," << modelPins_[k].y << ")";
        return s.str();
    }

    Board board_;
    std::vector<engine::Transform*> pinTransforms_;
    std::vector<taut::P2> modelPins_;
    std::vector<Held> held_;
    bool trace_ = false;
};

// --- drags ---------------------------------------------------------------------------------

// Targets along straight lines through the waypoints, `step` apart.
std::vector<Vec2> Straight(Vec2 from, const std::vector<Vec2>& through, float step) {
    std::vector<Vec2> out;
    Vec2 at = from;
    for (Vec2 w : through) {
        int n = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(at, w) / step)));
        for (int i = 1; i <= n; ++i) out.push_back(Vec2::LerpUnclamped(at, w, static_cast<float>(i) / static_cast<float>(n)));
        at = w;
    }
    return out;
}

Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

struct DragPlan {
    std::vector<Vec2> targets;
    float speed = 0;  // typical units a step
    std::string what;
};

class DragMaker {
public:
    explicit DragMaker(std::mt19937& rng) : rng_(rng) {}
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    // A drag of rope `rope` on the board.
    DragPlan Make(const Board& b, size_t rope) {
        DragPlan plan;
        Vec2 start = b.anchors[rope];
        std::vector<Vec2> way{start, start};
        int n = Int(2, 6);
        bool back = Int(0, 3) == 0;
        for (int i = 0; i < n; ++i) {
            Vec2 w{Uniform(-2.3f, 2.3f), Uniform(-3.2f, 3.2f)};
            if (back && i >= 2 && Int(0, 1) == 0) w = way[way.size() - 2] + Vec2{Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)};
            way.push_back(w);
        }
        way.push_back(way.back());
        plan.speed = Int(0, 2) == 0 ? Uniform(0.02f, 0.05f) : Uniform(0.05f, 0.3f);
        plan.what = back ? "doubling back" : "curve";
        int circleAt = -1, circleTurns = 0;
        if (!b.pins.empty() && Int(0, 3) == 0) {
            circleAt = Int(0, static_cast<int>(b.pins.size()) - 1);
            circleTurns = Int(1, 2);
            plan.what += ", circling a pin " + std::to_string(circleTurns) + "x";
        }
        int holdAt = Int(0, 2) == 0 ? Int(1, static_cast<int>(way.size()) - 3) : -1;
        bool flick = Int(0, 4) == 0;
        int flickAt = flick ? Int(1, static_cast<int>(way.size()) - 3) : -1;
        if (flick) plan.what += ", flick";
        for (size_t seg = 1; seg + 2 < way.size(); ++seg) {
            float v = static_cast<int>(seg) == flickAt ? Uniform(0.8f, 2.5f) : plan.speed * Uniform(0.7f, 1.3f);
            float length = Vec2::Distance(way[seg], way[seg + 1]);
            int k = std::max(1, static_cast<int>(std::ceil(length / v)));
            for (int i = 1; i <= k; ++i)
                plan.targets.push_back(CatmullRom(way[seg - 1], way[seg], way[seg + 1], way[seg + 2], static_cast<float>(i) / static_cast<float>(k)));
            if (static_cast<int>(seg) == holdAt)
                for (int i = 0; i < Int(10, 40); ++i) plan.targets.push_back(plan.targets.back());
            if (seg == 1 && circleAt >= 0) {
                // Over to the pin and round it, at the drag's pace.
                Vec2 c = b.pins[static_cast<size_t>(circleAt)];
                float radius = Uniform(0.3f, 0.6f), dir = Int(0, 1) ? 1.0f : -1.0f;
                Vec2 from = plan.targets.back();
                float a0 = std::atan2(from.y - c.y, from.x - c.x);
                Vec2 onCircle = c + Vec2{std::cos(a0), std::sin(a0)} * radius;
                for (Vec2 t : Straight(from, {onCircle}, v)) plan.targets.push_back(t);
                int steps = std::max(8, static_cast<int>(std::ceil(2 * 3.14159f * radius * circleTurns / v)));
                for (int i = 1; i <= steps; ++i) {
                    float a = a0 + dir * 2 * 3.14159f * circleTurns * static_cast<float>(i) / static_cast<float>(steps);
                    plan.targets.push_back(c + Vec2{std::cos(a), std::sin(a)} * radius);
                }
            }
        }
        return plan;
    }

private:
    std::mt19937& rng_;
};

// Pins and anchors at least 0.6 apart, on a board the size of a phone's.
Board RandomBoard(std::mt19937& rng) {
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Board b;
    int ropes = std::uniform_int_distribution<int>(1, 3)(rng);
    int pins = std::uniform_int_distribution<int>(3, 12)(rng);
    std::vector<Vec2> all;
    auto place = [&]() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            Vec2 p{uni(-2.2f, 2.2f), uni(-3.0f, 3.0f)};
            if (std::all_of(all.begin(), all.end(), [&](Vec2 q) { return Vec2::Distance(p, q) >= 0.6f; })) {
                all.push_back(p);
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < ropes && place(); ++i) b.anchors.push_back(all.back());
    for (int i = 0; i < pins && place(); ++i) b.pins.push_back(all.back());
    return b;
}

struct Tally {
    int drags = 0, matched = 0, lost = 0, gained = 0, other = 0, kinks = 0, through = 0, lighting = 0, degenerate = 0;
    void Add(const Findings& f) {
        ++drags;
        if (f.matched) ++matched;
        else if (f.lost) ++lost;
        else if (f.gained) ++gained;
        else ++other;
        kinks += !f.kink.empty();
        through += !f.throughPin.empty();
        lighting += !f.lighting.empty();
    }
    std::string Text() const {
        char s[256];
        std::snprintf(s, sizeof s, "%d drags: windings matched %d (%.2f%%), lost %d, gained %d, other %d; kinks %d, through a pin %d, lighting %d, skipped %d",
                      drags, matched, drags ? 100.0 * matched / drags : 0.0, lost, gained, other, kinks, through, lighting, degenerate);
        return s;
    }
};

TEST_F(RopeModelTest, RandomDragsWindTheWayATautRopeDoes) {
    int wanted = 330;
    if (const char* env = std::getenv("ROPE_MODEL_DRAGS")) wanted = std::max(1, std::atoi(env));
    unsigned seed = 20270102;
    if (const char* env = std::getenv("ROPE_MODEL_SEED")) seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
    std::mt19937 rng(seed);
    DragMaker maker(rng);
    Tally all;
    std::map<std::string, Tally> bySpeed;
    std::vector<std::string> failures;
    while (all.drags + all.degenerate < wanted) {
        Board b = RandomBoard(rng);
        LoadBoard(b);
        for (size_t i = 0; i < b.anchors.size(); ++i) {
            DragPlan plan = maker.Make(b, i);
            const char* traceAt = std::getenv("ROPE_MODEL_TRACE");
            trace_ = traceAt && std::atoi(traceAt) == all.drags;
            if (trace_) {
                std::printf("trace of drag %d:\n  targets", all.drags);
                for (Vec2 t : plan.targets) std::printf(" (%.4f, %.4f)", t.x, t.y);
                std::printf("\n");
            }
            taut::TautRopeModel model = Drag(i, plan.targets, 8);
            PullRope* r = held_.back().rope;
            // A handle left resting on its own anchor pin (the one pin it may enter) ends the rope
            // inside a pin: no fair comparison.
            Vec2 h(Handle(r)->position());
            if (model.degenerate() || Vec2::Distance(h, b.anchors[i]) < 0.17f) {
                ++all.degenerate;
                continue;
            }
            Findings f = Check(r, model);
            all.Add(f);
            const char* speed = plan.speed < 0.05f ? "slow (0.02-0.05)" : plan.speed < 0.15f ? "medium (0.05-0.15)" : "fast (0.15-0.3)";
            bySpeed[speed].Add(f);
            std::ostringstream s;
            s << "drag " << all.drags << " of rope " << i << " (" << plan.what << ", " << plan.speed << " a step): rope "
              << Describe(RealWindings(r)) << " model " << Describe(model.Sequence()) << " " << f.kink << " " << f.throughPin << " "
              << f.lighting << "\n  " << BoardText() << "\n  anchor (" << b.anchors[i].x << "," << b.anchors[i].y << ") targets "
              << plan.targets.size();
            if (!f.matched || !f.kink.empty() || !f.throughPin.empty() || !f.lighting.empty()) failures.push_back(s.str());
            EXPECT_TRUE(f.kink.empty()) << s.str();
            EXPECT_TRUE(f.throughPin.empty()) << s.str();
            EXPECT_TRUE(f.lighting.empty()) << s.str();
        }
    }
    if (std::getenv("ROPE_MODEL_DRAGS")) {
        std::printf("%s\n", all.Text().c_str());
        for (auto& [speed, t] : bySpeed) std::printf("  %s: %s\n", speed.c_str(), t.Text().c_str());
        for (auto& s : failures) std::printf("%s\n", s.c_str());
    }
    EXPECT_GE(all.drags, 300);
    EXPECT_GE(all.matched, static_cast<int>(std::ceil(0.995 * all.drags))) << all.Text();
}


// Cases that once went wrong, each on the smallest board and path that showed it: the rope is
// led in straight lines through the waypoints at `step` units a step, and held.
struct Regression {
    const char* name;
    std::vector<Vec2> pins;
    Vec2 anchor;
    std::vector<Vec2> through;
    float step;         // 0: `through` are the targets themselves, one a step
    Windings expected;  // pin index (board pins, then the anchor's) and side (+1: anticlockwise)
};

void PrintTo(const Regression& c, std::ostream* os) { *os << c.name; }

class RopeModelRegressionTest : public RopeModelTest, public ::testing::WithParamInterface<Regression> {};

TEST_P(RopeModelRegressionTest, WindsAsTheModelSays) {
    const Regression& c = GetParam();
    LoadBoard({c.pins, {c.anchor}});
    trace_ = std::getenv("ROPE_MODEL_TRACE") != nullptr;
    taut::TautRopeModel model = Drag(0, c.step > 0 ? Straight(c.anchor, c.through, c.step) : c.through, 8);
    PullRope* r = held_.back().rope;
    EXPECT_EQ(Describe(RealWindings(r)), Describe(c.expected)) << "the rope";
    EXPECT_EQ(Describe(model.Sequence()), Describe(c.expected)) << "the model";
    Findings f = Check(r, model);
    EXPECT_EQ(f.kink, "");
    EXPECT_EQ(f.throughPin, "");
    EXPECT_EQ(f.lighting, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopeModelRegressionTest,
    ::testing::Values(
        // Up past the pin's left, then right across above it: the line from the anchor sweeps
        // over the pin, which stays wound (the old rule let the bend go at about 20 degrees of
        // turn and the rope ended straight).
        Regression{"SweptOverAPinStaysWound", {{-0.3f, 0.8f}}, {-0.2f, -1.7f}, {{-1.2f, 1.6f}, {2.4f, 2.7f}}, 0.02f, {{0, -1}}},
        // Over the pin and back the same way: the rope ends straight (it used to keep three
        // bends on the pin's right).
        Regression{"OverAndBackEndsStraight", {{0, 0}}, {0, -2}, {{-1, 1}, {1, 1}, {-1, 1}}, 0.02f, {}},
        // A slow drag over two pins and down past the second: both are wound (nothing was).
        Regression{"SlowOverTwoPins", {{-1.5f, 1}, {1, 1}}, {-1.5f, -3}, {{-2, 2}, {0, 2}, {1.8f, 2}, {1.8f, -1}}, 0.02f, {{0, -1}, {1, -1}}},
        // Led almost through the pin's centre: the handle slides round its rim, and the line from
        // the anchor crossing the pin while the handle rests on the rim catches it.
        Regression{"CaughtWhileSlidingOnTheRim", {{0, 0}}, {0, -2}, {{0.03f, 1.2f}}, 0.05f, {{0, 1}}},
        // Round the rope's own anchor pin and back off it: the anchor pin stays lit throughout
        // (releasing a bend on it used to put it out) and the bends round it keep clear of it.
        Regression{"RoundItsOwnAnchorAndBack", {{1, 0}}, {0, 0},
                   {{2, 0.5f}, {2, -0.5f}, {0.5f, -1}, {-0.8f, -0.3f}, {-0.8f, 0.8f}, {-0.8f, -0.3f}, {0.5f, -1}, {2, -0.5f}}, 0.05f, {{0, -1}}},
        // Leaving a pin for a pin on its other side, the rope turned toward the new bend cut into
        // the pin it left (found among 10,000 random drags; shrunk): it goes on round that pin.
        Regression{"TurnTowardANewBendStaysOffTheOldPin", {{-1.11085f, 0.710945f}, {0.476094f, -0.801833f}, {0.659607f, 0.541594f}},
                   {-0.498584f, 0.000145435f},
                   {{1.4035f, 0.3381f}, {1.4116f, 0.4253f}, {1.4054f, 0.4944f}, {1.367f, 0.5701f}, {1.2959f, 0.6202f}, {1.1957f, 0.6474f},
                    {1.07f, 0.6546f}, {-0.4045f, 0.3132f}, {-0.5919f, 0.2615f}, {-0.7677f, 0.2168f}, {-0.9282f, 0.1819f},
                    {-1.0695f, 0.1594f}, {-1.1881f, 0.1522f}, {-1.2802f, 0.1628f}, {-1.4472f, 0.2697f}, {-1.3995f, 1.0865f},
                    {-1.3895f, 1.2323f}, {-1.6062f, 1.6236f}, {-1.1329f, 0.8824f}, {-0.8084f, 0.4024f}, {-0.7207f, 0.2726f},
                    {-0.6312f, 0.1401f}, {0.6503f, -1.7581f}},
                   0, {{2, 1}, {0, -1}, {3, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tool, not a test: ROPE_MODEL_CASE=FILE build/test_rope --gtest_also_run_disabled_tests
// --gtest_filter='*OneDragFromAFile' plays one drag from a file ("anchor X Y", "pins X Y ...",
// "targets X Y ...", one a line) and prints what the checks found, for shrinking a failing drag
// to a row of the table above.
TEST_F(RopeModelTest, DISABLED_OneDragFromAFile) {
    const char* file = std::getenv("ROPE_MODEL_CASE");
    if (!file) GTEST_SKIP() << "ROPE_MODEL_CASE not set";
    std::ifstream in(file);
    Board b;
    std::vector<Vec2> targets;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        std::vector<Vec2>* into = what == "anchor" ? &b.anchors : what == "pins" ? &b.pins : &targets;
        float x, y;
        while (words >> x >> y) into->push_back({x, y});
    }
    ASSERT_EQ(b.anchors.size(), 1u);
    LoadBoard(b);
    taut::TautRopeModel model = Drag(0, targets, 8);
    Findings f = Check(held_.back().rope, model);
    std::printf("result: %s rope %s model %s|%s|%s|%s\n", f.matched ? "match" : "mismatch", Describe(RealWindings(held_.back().rope)).c_str(),
                Describe(model.Sequence()).c_str(), f.kink.c_str(), f.throughPin.c_str(), f.lighting.c_str());
}

// A slow drag and a flick along the same straight path end wound the same way: the flick's handle
// covers each leg in one step, the slow one in steps of 0.02.
TEST_F(RopeModelTest, FlickAndSlowDragAlongOnePathWindTheSame) {
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int compared = 0;
    for (int trial = 0; trial < 40; ++trial) {
        Board b = RandomBoard(rng);
        b.anchors.resize(1);
        std::vector<Vec2> way;
        int legs = std::uniform_int_distribution<int>(2, 4)(rng);
        for (int i = 0; i < legs; ++i) way.push_back({uni(-2.3f, 2.3f), uni(-3.2f, 3.2f)});
        LoadBoard(b);
        Drag(0, Straight(b.anchors[0], way, 0.02f), 8);
        Windings slow = RealWindings(held_.back().rope);
        Vec2 slowEnd(Handle(held_.back().rope)->position());
        LoadBoard(b);
        Drag(0, way, 100000, 10);
        Windings flick = RealWindings(held_.back().rope);
        Vec2 flickEnd(Handle(held_.back().rope)->position());
        // A handle stopped short (wedged, or left on its own anchor pin) did not run the path.
        if (Vec2::Distance(slowEnd, way.back()) > 1e-3f || Vec2::Distance(flickEnd, way.back()) > 1e-3f) continue;
        ++compared;
        EXPECT_EQ(Describe(flick), Describe(slow)) << "trial " << trial;
    }
    EXPECT_GE(compared, 30);
}

}  // namespace
}  // namespace ropetest
