// Wrapping and unwrapping: bends on the tangent 0.02 outside a pin, the handle stopped by pins and
// going round them, flicks, a bend kept until the rope straightens past its pin, pins wrapped
// twice, and pins shared by two ropes.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

class RopeWrapTest : public RopeTest {
protected:
    // Grabs the rope by its handle; the sweeps below then run the rope's per-step update by hand,
    // the handle following the target exactly.
    void Grab(PullRope* r) {
        Vec3 h = Handle(r)->position();
        Press(h.x, h.y);
        ASSERT_TRUE(r->m_clicked);
        r->m_movementSpeed = 10000;
    }
    static void Step(PullRope* r, Vec2 target, int steps = 1) {
        r->m_cursorPosition = Vec3(target.x, target.y, 0);
        for (int i = 0; i < steps; ++i) r->FixedUpdate();
    }
    // Moves the target toward `to` in steps of `step` units, one per-step update each (the pace
    // of a finger). The handle may slide round a pin within a step and catch several on the way.
    static void Sweep(PullRope* r, Vec2 to, float step = 0.01f) {
        Vec2 from(r->m_cursorPosition);
        if (from == Vec2{}) from = Vec2(Handle(r)->position());
        int n = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(from, to) / step)));
        for (int i = 1; i <= n; ++i) {
            Step(r, Vec2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n)));
            ASSERT_EQ(r->ConnectedPoints().size(), r->FullPinList().size() + 2);
            ASSERT_EQ(r->BendSides().size(), r->FullPinList().size());
        }
    }
    static engine::Transform* T(const std::string& path) { return Find(path)->transform(); }
    static std::vector<engine::Transform*> Wrapped(PullRope* r) {
        std::vector<engine::Transform*> out;
        for (auto& t : r->FullPinList()) out.push_back(t.get());
        return out;
    }
    // The wrapped pins with adjacent repeats merged (a rope may bend twice on one pin's rim).
    static std::vector<Pin*> Pins(PullRope* r) { return r->PinList(); }
};

TEST_F(RopeWrapTest, StraightPullPastAPinAddsNoBend) {
    Load({PinNode("P", 1, 0.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    EXPECT_TRUE(rope->FullPinList().empty());
    EXPECT_EQ(rope->ConnectedPoints().size(), 2u);
    EXPECT_FALSE(PinAt("P")->IsOn());
}

TEST_F(RopeWrapTest, SweptPinGetsABendJustOutsideItsSurfaceAndLights) {
    Load({PinNode("P", 1, 0.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    size_t ticks = HapticCount(engine::HapticTypes::LightImpact);
    Sweep(rope, {2, 0.8f});  // the line from the anchor sweeps across the pin
    ASSERT_EQ(Wrapped(rope), std::vector<engine::Transform*>{T("P")});
    Vec3 bend = rope->ConnectedPoints()[1];
    EXPECT_FLOAT_EQ(bend.z, 0);
    // 0.02 outside the pin's 0.12 surface, on the side the line came from, where the line from the
    // anchor touches that circle: the rope runs straight onto it without cutting the pin.
    EXPECT_NEAR(Vec2::Distance(Vec2(bend), Vec2(1, 0.3f)), 0.14f, 1e-4f);
    EXPECT_LT(bend.y, 0.3f);
    Vec2 along = Vec2(bend).normalized();
    EXPECT_NEAR(std::fabs(Vec2::Cross(along, Vec2(1, 0.3f))), 0.14f, 1e-4f);
    EXPECT_EQ(rope->BendSides(), std::vector<int>{1});  // the pin lies left of the rope
    EXPECT_TRUE(PinAt("P")->IsOn());
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), ticks + 1);
    // Holding still keeps the bend and plays nothing more.
    Step(rope, {2, 0.8f}, 10);
    EXPECT_EQ(rope->FullPinList().size(), 1u);
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), ticks + 1);
}

// The handle cannot pass through a pin: it stops on the pin's rim (0.12 + 0.05 from the centre)
// and slides round it toward the target, the rope catching the pin as the handle goes round.
struct BlockCase {
    const char* name;
    std::vector<std::pair<const char*, Vec2>> pins;
    std::vector<Vec2> through;         // the target goes in straight lines through these
    std::vector<const char*> wrapped;  // pins, adjacent repeats merged
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class RopeBlockTest : public RopeWrapTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(RopeBlockTest, HandleGoesRoundPinsNeverThrough) {
    const BlockCase& c = GetParam();
    std::vector<Json> objects;
    for (auto& [name, at] : c.pins) objects.push_back(PinNode(name, at.x, at.y));
    objects.push_back(RopeNode("Rope", 0, 0));
    Load(objects);
    PullRope* rope = Rope("Rope");
    Grab(rope);
    rope->m_movementSpeed = 8;  // a finger's pace: the handle trails the target
    Vec2 from(Handle(rope)->position());
    int step = 0;
    auto check = [&]() {
        ++step;
        Vec2 h(Handle(rope)->position());
        for (auto& [name, at] : c.pins) ASSERT_GE(Vec2::Distance(h, at), 0.17f - 1e-3f) << name << " step " << step << " at " << h.x << "," << h.y;
    };
    for (Vec2 to : c.through) {
        int n = static_cast<int>(std::ceil(Vec2::Distance(from, to) / 0.05f));
        for (int i = 1; i <= n; ++i) {
            Step(rope, Vec2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n)));
            check();
        }
        from = to;
    }
    for (int i = 0; i < 120; ++i) {
        Step(rope, c.through.back());
        check();
    }
    EXPECT_LT(Vec2::Distance(Vec2(Handle(rope)->position()), c.through.back()), 1e-3f) << "the handle got where it was led";
    std::vector<std::string> expected(c.wrapped.begin(), c.wrapped.end()), wrapped;
    for (Pin* pin : Pins(rope)) wrapped.push_back(pin ? pin->gameObject()->name : "?");
    EXPECT_EQ(wrapped, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RopeBlockTest,
    ::testing::Values(
        // Led straight through a pin's centre: round it, and the rope is caught on it.
        BlockCase{"ThroughTheCentre", {{"P", {1, 0}}}, {{2, 0}}, {"P"}},
        // Led past a pin's edge: the handle slides round that side.
        BlockCase{"ThroughTheRim", {{"P", {1, 0.1f}}}, {{2, 0}}, {"P"}},
        // Two pins on the way: both are caught, in order.
        BlockCase{"TwoInLine", {{"P", {1, 0}}, {"Q", {1.6f, 0}}}, {{2.4f, 0}}, {"P", "Q"}},
        // Between two pins 0.6 apart there is room: nothing stops or catches it.
        BlockCase{"ThroughAGap", {{"P", {1, 0.3f}}, {"Q", {1, -0.3f}}}, {{2, 0}}, {}},
        // A path that turns while over a pin takes the handle round the pin the way it turned,
        // so tracing an outline through its corner pins winds the rope on each of them.
        BlockCase{"TurnOverAPin", {{"P", {1, 0}}}, {{1, 0}, {1, 1}}, {"P"}},
        BlockCase{"TracedCorners", {{"P", {1, 0}}, {"Q", {1, 1.2f}}}, {{1, 0}, {1, 1.2f}, {0, 1.2f}}, {"P", "Q"}},
        // Up over a pin and straight down again: round its top, though the way down was clear
        // from where the handle stopped.
        BlockCase{"BackOverAPin", {{"P", {1, 1}}}, {{1, 1}, {2, 0}}, {"P"}},
        // The same corner cut on its inside, clear of the pin: nothing is caught.
        BlockCase{"CornerCutInside", {{"P", {1, 0}}}, {{0.75f, 0}, {0.75f, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeWrapTest, HandleReachesTheDockOfAPinItIsLedTo) {
    // The dock sits on its pin's centre: that pin lets the handle in.
    Load({PinWithDock("Target", 2, 0, 0, 0), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    rope->m_movementSpeed = 8;
    Sweep(rope, {2, 0}, 0.05f);
    Step(rope, {2, 0}, 60);
    EXPECT_LT(Vec2::Distance(Vec2(Handle(rope)->position()), {2, 0}), 1e-3f);
    EXPECT_TRUE(rope->FullPinList().empty()) << "the rope ends on the pin, it does not bend round it";
}

// A flick: the handle crosses the board in one physics step. The line sweeps over every pin
// between where the handle was and where it lands, and must wrap each, in the order the line
// meets them, exactly as a slow drag along the same path does.
struct FlickCase {
    const char* name;
    std::vector<std::pair<const char*, Vec2>> pins;
    Vec2 from, to;
    std::vector<const char*> wrapped;
};

void PrintTo(const FlickCase& c, std::ostream* os) { *os << c.name; }

class RopeFlickTest : public RopeWrapTest, public ::testing::WithParamInterface<std::tuple<FlickCase, bool>> {};

TEST_P(RopeFlickTest, FlickWrapsEveryPinItSweepsInOrder) {
    const auto& [c, flick] = GetParam();
    std::vector<Json> objects;
    for (auto& [name, at] : c.pins) objects.push_back(PinNode(name, at.x, at.y));
    objects.push_back(RopeNode("Rope", 0, 0));
    Load(objects);
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, c.from);
    ASSERT_TRUE(rope->FullPinList().empty());
    if (flick) {
        Step(rope, c.to);
        ASSERT_LT(Vec2::Distance(Vec2(Handle(rope)->position()), c.to), 1e-4f);  // one step did it
    } else {
        Sweep(rope, c.to);
    }
    Step(rope, c.to, 10);  // held there: the unwrap test has had its say
    // A rope may bend more than once on one pin's rim: compare pins, adjacent repeats merged.
    std::vector<std::string> expected(c.wrapped.begin(), c.wrapped.end()), wrapped;
    for (Pin* pin : Pins(rope)) wrapped.push_back(pin ? pin->gameObject()->name : "?");
    EXPECT_EQ(wrapped, expected);
    EXPECT_EQ(rope->ConnectedPoints().size(), rope->FullPinList().size() + 2);
    for (auto& [name, at] : c.pins) {
        bool on = std::find(expected.begin(), expected.end(), name) != expected.end();
        EXPECT_EQ(PinAt(name)->IsOn(), on) << name;
    }
    // Every bend sits just outside the pin it belongs to.
    for (size_t i = 0; i < rope->FullPinList().size(); ++i)
        EXPECT_NEAR(Vec2::Distance(Vec2(rope->ConnectedPoints()[i + 1]), Vec2(rope->FullPinList()[i]->position())), 0.14f, 5e-3f) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RopeFlickTest,
    ::testing::Combine(
        ::testing::Values(
            // A four-unit jump over a pin that neither end position's line touches.
            FlickCase{"OnePin", {{"P", {2, 0}}}, {3, -2}, {4, 0.3f}, {"P"}},
            // The line catches P1 first and then, bent round P1, swings onto P2.
            FlickCase{"TwoPins", {{"P1", {1, -0.4f}}, {"P2", {2.5f, 0.3f}}}, {3, -2}, {5, 2.2f}, {"P1", "P2"}},
            // Two pins on one line from the anchor: the near one first, then the one behind it.
            FlickCase{"InLine", {{"P1", {1, 0.5f}}, {"P2", {1.6f, 0.8f}}}, {2.4f, 0.2f}, {2.4f, 1.2f}, {"P1", "P2"}},
            // The jump passes a pin the line never reaches: nothing is wrapped.
            FlickCase{"Clear", {{"P", {0.8f, 1.5f}}}, {3, -2}, {3, 2}, {}}),
        ::testing::Bool()),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Flick" : "Drag"); });

TEST_F(RopeWrapTest, HandleHeldStillAddsNoBend) {
    // Led straight through a pin: the handle goes round it and waits behind it, the rope wound
    // on one side of the pin. Holding still changes nothing.
    Load({PinNode("P", 1, 0), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    ASSERT_EQ(Pins(rope), std::vector<Pin*>{PinAt("P")});
    const std::vector<Vec3> points = rope->ConnectedPoints();
    const std::vector<int> sides = rope->BendSides();
    EXPECT_TRUE(std::all_of(sides.begin(), sides.end(), [&](int s) { return s == sides.front(); }));
    Step(rope, {2, 0}, 30);  // 0.6 s held still
    EXPECT_EQ(rope->ConnectedPoints().size(), points.size());
    EXPECT_EQ(rope->BendSides(), sides);
}

TEST_F(RopeWrapTest, LineClippingTheLastBendsPinStillCatchesThePinBeyond) {
    // A quick drag up and left: the handle swings round R, so the line from R's bend to the
    // handle cuts into R's rim while it sweeps onto A. The rope goes further round R and then
    // catches A; it never runs through either.
    Load({PinNode("R", 0.8f, 1.28f), PinNode("A", 0, 2.1f), RopeNode("Rope", 1.5f, 0.3f)});
    PullRope* rope = Rope("Rope");
    Press(1.5f, 0.3f);
    AimAlong({1.5f, 0.8f}, {-1, 3}, 0.055f);
    Frames(30);
    EXPECT_EQ(Pins(rope), (std::vector<Pin*>{PinAt("R"), PinAt("A")}));
    EXPECT_TRUE(PinAt("R")->IsOn());
    EXPECT_TRUE(PinAt("A")->IsOn());
    // No segment of the rope passes through a pin.
    const auto& p = rope->ConnectedPoints();
    for (size_t i = 1; i < p.size(); ++i)
        for (const char* pin : {"R", "A"}) {
            Vec2 a(p[i - 1]), b(p[i]), c(Find(pin)->transform()->position());
            float t = std::clamp(Vec2::Dot(c - a, b - a) / std::max(Vec2::Dot(b - a, b - a), 1e-9f), 0.0f, 1.0f);
            EXPECT_GT(Vec2::Distance(a + (b - a) * t, c), 0.11f) << pin << " segment " << i;
        }
}

TEST_F(RopeWrapTest, BendStaysUntilTheRopeStraightensPastItsPin) {
    // Wound under P, the handle comes back down: the bend stays while the rope still turns round
    // the pin, however little, and goes as soon as the handle crosses the line from the anchor
    // through the bend (where the rope would run straight past the pin).
    Load({PinNode("P", 1, 0.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    Sweep(rope, {2, 0.8f});
    ASSERT_EQ(rope->FullPinList().size(), 1u);
    Vec2 bend(rope->ConnectedPoints()[1]);
    float straight = 2 * bend.y / bend.x;  // the line from the anchor through the bend, at x = 2
    Sweep(rope, {2, straight + 0.01f}, 0.005f);
    EXPECT_EQ(rope->FullPinList().size(), 1u) << "the rope still turns round the pin";
    EXPECT_TRUE(PinAt("P")->IsOn());
    Sweep(rope, {2, straight - 0.01f}, 0.005f);
    EXPECT_TRUE(rope->FullPinList().empty()) << "the rope runs straight past the pin";
    EXPECT_FALSE(PinAt("P")->IsOn());
}

TEST_F(RopeWrapTest, BendsGoWhenTheRopeStraightensPastThem) {
    Load({PinNode("P1", 1, 0.3f), PinNode("P2", 1.8f, 1.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    Sweep(rope, {2.4f, 1.0f});   // around P1
    Sweep(rope, {1.4f, 2.4f});   // and around P2
    ASSERT_EQ(Pins(rope), (std::vector<Pin*>{PinAt("P1"), PinAt("P2")}));
    ASSERT_TRUE(PinAt("P1")->IsOn() && PinAt("P2")->IsOn());
    // Straight back out below both: every bend goes as the rope straightens past it.
    Sweep(rope, {2.4f, 1.0f});
    Sweep(rope, {2, 0});
    Sweep(rope, {2, -0.6f});
    EXPECT_TRUE(rope->FullPinList().empty());
    EXPECT_EQ(rope->ConnectedPoints().size(), 2u);
    EXPECT_FALSE(PinAt("P1")->IsOn());
    EXPECT_FALSE(PinAt("P2")->IsOn());
}

TEST_F(RopeWrapTest, UnwrapLeavesABendThatAPinStillHolds) {
    Load({PinNode("P", 1, 0.3f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Grab(rope);
    Sweep(rope, {2, 0});
    Sweep(rope, {2, 0.8f});
    Sweep(rope, {1.6f, 1.8f});  // wrapping further around the pin
    ASSERT_EQ(Pins(rope), std::vector<Pin*>{PinAt("P")});
    Step(rope, {1.6f, 1.8f}, 20);
    EXPECT_EQ(Pins(rope), std::vector<Pin*>{PinAt("P")});
    EXPECT_TRUE(PinAt("P")->IsOn());
}

TEST_F(RopeWrapTest, PinWrappedTwiceStaysLitUntilBothEntriesGo) {
    // Around A, around B, and back around A: A is wrapped twice with B in between.
    Load({PinNode("A", 1, 0), PinNode("B", 1, 1.4f), RopeNode("Rope", 0, -0.6f)});
    PullRope* rope = Rope("Rope");
    Pin* a = PinAt("A");
    Pin* b = PinAt("B");
    Grab(rope);
    std::vector<Vec2> path{{1.6f, -0.8f}, {1.7f, 0.6f}, {1.6f, 2.2f}, {0.4f, 2.0f},
                           {0.3f, 0.7f}, {0.3f, -0.5f}, {1.3f, -0.5f}, {1.6f, -0.2f}};
    size_t ticks = HapticCount(engine::HapticTypes::LightImpact);
    for (Vec2 p : path) Sweep(rope, p);
    ASSERT_EQ(Pins(rope), (std::vector<Pin*>{a, b, a}));
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), ticks + 2);  // A once, B once
    // Retracing the path takes the second wrap of A first; A stays lit on its first entry.
    bool sawABLit = false;
    for (size_t i = path.size() - 1; i-- > 0;) {
        Sweep(rope, path[i]);
        if (Pins(rope) == std::vector<Pin*>{a, b}) sawABLit = a->IsOn();
    }
    EXPECT_TRUE(sawABLit);
    Sweep(rope, {1.6f, -0.8f});
    Sweep(rope, {0.6f, -1.4f});
    EXPECT_TRUE(rope->FullPinList().empty());
    EXPECT_FALSE(a->IsOn());
    EXPECT_FALSE(b->IsOn());
}

TEST_F(RopeWrapTest, PinSharedByTwoRopesStaysLitWhileEitherHoldsIt) {
    Load({PinNode("P", 1, 0.3f), RopeNode("RopeA", 0, 0), RopeNode("RopeB", 0, 1.4f)});
    PullRope* a = Rope("RopeA");
    PullRope* b = Rope("RopeB");
    Pin* pin = PinAt("P");
    Grab(a);
    Sweep(a, {2, 0});
    Sweep(a, {2, 0.8f});
    ASSERT_TRUE(pin->IsOn());
    Release();  // A starts its return; B now wraps the same, already lit pin from above
    ASSERT_TRUE(a->m_returning);
    Grab(b);
    Sweep(b, {2, 1.4f});
    size_t ticks = HapticCount(engine::HapticTypes::LightImpact);
    Sweep(b, {2, -1.0f});
    ASSERT_EQ(Pins(b), std::vector<Pin*>{pin});
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), ticks);  // already lit: no tick
    EXPECT_TRUE(pin->IsSnappedBy(b));
    // Keep the finger where B's handle is, so B holds still while A comes home.
    AimAt(2, -1.0f);
    Frames(200);
    EXPECT_FALSE(a->m_returning);
    EXPECT_FALSE(pin->IsSnappedBy(a));
    EXPECT_TRUE(pin->IsOn());
    EXPECT_EQ(Pins(b), std::vector<Pin*>{pin});
}

}  // namespace
}  // namespace ropetest
