// Rope geometry: the point list operations, length measure and budget, smoothing, pin lists,
// the dock naming rule and the docked tail trim.
#include <cmath>

#include "engine/render/line_renderer.h"
#include "rope/length_indicator.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

// Drives PullRope's geometry methods one at a time, without stepping frames or sending pointer
// input. Each fixture test writes the rope's state by hand (points, handle position, budget,
// cursor target), calls a method and compares the new points, cursor target or indicator with
// worked numbers. In a point list the anchor comes first, the bends follow and the rope's end is
// last. The static length and smoothing functions need no scene, so their tests skip the fixture.
class RopeGeometryTest : public RopeTest {
protected:
    void SetUp() override {
        RopeTest::SetUp();
        Load({RopeNode("RopeA", 0, 0), RopeNode("RopeB", 3, 0), PinNode("P1", 1, 1), PinNode("P2", 2, 1)});
        rope = Rope("RopeA");
        ASSERT_NE(rope, nullptr);
    }
    // Returns the live private list by reference, so assigning to P() replaces the rope's points
    // without going through AddPoint or its line updates.
    std::vector<Vec3>& P() { return PullRopeTestAccess::Points(*rope); }
    PullRope* rope = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The last case adds 1 + 2 + 5 = 8, its final segment being a 3-4-5 triangle. An empty list or a
// single point measures 0.
TEST(RopeLength, SumsTwoDimensionalSegments) {
    struct Case {
        std::vector<Vec3> points;
        float length;
    } cases[] = {
        {{}, 0},
        {{{1, 1, 0}}, 0},
        {{{0, 0, 0.1f}, {3, 4, -0.1f}}, 5},  // depth does not count
        {{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 6, 0}}, 8},
    };
    for (auto& c : cases) EXPECT_FLOAT_EQ(PullRope::CalculateRopeLength(c.points), c.length);
}

// The pull-back scales with the handle: 0.25 × 1 leaves x at 1.75, and 0.25 × 2 leaves it at 1.5.
TEST_F(RopeGeometryTest, OffsetEndsAQuarterHandleShortOfTheHandle) {
    P() = {{0, 0, 0}, {2, 0, -0.1f}};
    ExpectNear(rope->CalculateOffset({2, 0, 0}), {1.75f, 0, 0});
    Handle(rope)->SetLocalScale({2, 2, 1});
    ExpectNear(rope->CalculateOffset({2, 0, 0}), {1.5f, 0, 0});
}

TEST_F(RopeGeometryTest, AddPointInsertsBeforeTheEndAndAimsTheEndAtIt) {
    Handle(rope)->SetPosition({2, 2, 0});
    P() = {{0, 0, 0.1f}, {2, 1.75f, -0.1f}};
    rope->AddPoint({2, 0, 0});
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(P().size(), 3u);
    ExpectNear(P()[1], {2, 0, 0});
    // The end now faces the new bend: 0.25 below the handle, 0.1 in front.
    ExpectNear(P()[2], {2, 1.75f, -0.1f});
    EXPECT_EQ(rope->RopeLine()->positionCount(), 3);
    // The shadow is a separate line and must get the same point count as the rope.
    EXPECT_EQ(rope->m_shadowsRenderer->positionCount(), 3);
}

TEST_F(RopeGeometryTest, PopPointOnThreePointsEndsAtTheRawHandle) {
    Handle(rope)->SetPosition({2, 2, 0});
    P() = {{0, 0, 0.1f}, {2, 0, 0}, {2, 1.75f, -0.1f}};
    rope->PopPoint();
    ASSERT_EQ(P().size(), 2u);
    ExpectNear(P()[1], {2, 2, 0});  // no offset, no depth shift
}

// The last bend, (1, 1), goes. Aiming the end at that removed bend would put it on a diagonal from
// the handle, so an x of exactly 2 shows the new neighbour is used.
TEST_F(RopeGeometryTest, PopPointOnLongerRopesKeepsTheOffsetEnd) {
    Handle(rope)->SetPosition({2, 2, 0});
    P() = {{0, 0, 0.1f}, {2, 0, 0}, {1, 1, 0}, {2, 1.75f, -0.1f}};
    rope->PopPoint();
    ASSERT_EQ(P().size(), 3u);
    ExpectNear(P()[1], {2, 0, 0});
    ExpectNear(P()[2], {2, 1.75f, -0.1f});  // offset toward the remaining bend at (2, 0)
    EXPECT_EQ(rope->RopeLine()->positionCount(), 3);
}

TEST(SmoothLine, DensifiesBetweenPointsAndKeepsThem) {
    // 0.035 apart at 0.01: k = 3, so two curve points between the two inputs.
    std::vector<Vec3> two{{0, 0, 0}, {0.035f, 0, 0}};
    // 0.035 / 0.01 is 3.5, cut down to 3 spans.
    auto out = PullRope::SmoothLine(two, 0.01f);
    ASSERT_EQ(out.size(), 4u);
    ExpectNear(out[0], two[0]);
    ExpectNear(out[1], {0.035f / 3, 0, 0});
    ExpectNear(out[2], {0.035f * 2 / 3, 0, 0});
    ExpectNear(out[3], two[1]);

    // Shorter than two segment sizes: no extra points.
    EXPECT_EQ(PullRope::SmoothLine({{0, 0, 0}, {0.019f, 0, 0}}, 0.01f).size(), 2u);
    EXPECT_EQ(PullRope::SmoothLine({{1, 2, 3}}, 0.01f).size(), 1u);
    EXPECT_TRUE(PullRope::SmoothLine({}, 0.01f).empty());

    // Through every input point, last point last, smooth (no point far off the polyline).
    std::vector<Vec3> bent{{0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}};
    auto curve = PullRope::SmoothLine(bent, 0.01f);
    ExpectNear(curve.back(), bent.back());
    int throughMiddle = 0;
    for (auto& p : curve) {
        // The tolerance is far below the 0.01 spacing, so neighbouring curve points cannot count.
        // A total of one shows that the corner is not repeated where two spans meet.
        if (Vec3::Distance(p, bent[1]) < 1e-5f) ++throughMiddle;
        EXPECT_LT(p.x, 0.13f);
        EXPECT_GT(p.y, -0.03f);
    }
    EXPECT_EQ(throughMiddle, 1);
}

// Only neighbours merge: the last P1 stays a separate entry because other entries stand between it
// and the first. The pinless transform keeps its place as null, so callers must check entries
// before using them.
TEST_F(RopeGeometryTest, PinListMergesAdjacentRepeatsAndKeepsPinlessEntries) {
    engine::Transform* p1 = Find("P1")->transform();
    engine::Transform* p2 = Find("P2")->transform();
    engine::Transform* plain = Find("RopeA/Tail")->transform();  // carries no Pin
    PullRopeTestAccess::FullPinList(*rope) = {p1, p1, p2, plain, p1};
    auto pins = rope->PinList();
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[0], p1->GetComponent<Pin>());
    EXPECT_EQ(pins[1], p2->GetComponent<Pin>());
    EXPECT_EQ(pins[2], nullptr);
    EXPECT_EQ(pins[3], p1->GetComponent<Pin>());
}

// Both tag and name must fit: the tag is Dock, and the name either contains "dock" in whatever
// case or is exactly "Handle". Handle2 therefore fails despite its tag.
TEST_F(RopeGeometryTest, DockNamingRule) {
    struct Case {
        const char* name;
        const char* tag;
        bool dock;
    } cases[] = {
        {"Dock_B", "Dock", true},  {"Handle", "Dock", true},      {"Handle2", "Dock", false},
        {"dockTarget", "Untagged", false}, {"MyDOCK", "Dock", true}, {"Ring", "Dock", false},
    };
    for (auto& c : cases) {
        engine::GameObject* go = engine::GameObject::Create(c.name);
        go->SetTag(c.tag);
        EXPECT_EQ(PullRope::IsDock(go), c.dock) << c.name << " / " << c.tag;
    }
    EXPECT_FALSE(PullRope::IsDock(nullptr));
}

// Fill is the unused share of the budget, 1 - used / 30. With 0.11 left it still shows that
// sliver; with 0.05 left it drops straight to 0 and the marker appears. Overuse stays at 0 instead
// of going negative.
TEST_F(RopeGeometryTest, LengthIndicatorAndLimitMarker) {
    rope->m_ropeLength = 30;
    struct Case {
        float used;
        float fill;
        bool marker;
    } cases[] = {{0, 1, false}, {15, 0.5f, false}, {29.89f, 1 - 29.89f / 30, false}, {29.95f, 0, true}, {31, 0, true}};
    for (auto& c : cases) {
        rope->LengthUpdate(c.used);
        EXPECT_NEAR(rope->m_lengthIndicator->fillAmount, c.fill, 1e-5f) << c.used;
        EXPECT_EQ(rope->m_limitReached->activeSelf(), c.marker) << c.used;
    }
}

TEST_F(RopeGeometryTest, TargetIsPulledBackOnlyFromTheBudgetOn) {
    rope->m_ropeLength = 30;
    P() = {{0, 0, 0.1f}, {10, 0, 0}, {10, 20, -0.1f}};
    rope->m_cursorPosition = {10, 20, 0};
    rope->LengthLimit(29.95f);  // inside the 0.1 margin: marker only, no pull-back
    ExpectNear(rope->m_cursorPosition, {10, 20, 0});
    rope->LengthLimit(30.5f);
    // The excess of 0.5 comes off along the last segment, toward the bend at (10, 0), so only y
    // changes.
    ExpectNear(rope->m_cursorPosition, {10, 19.5f, 0});
}

TEST_F(RopeGeometryTest, PairedRopesShareOneBudget) {
    PullRope* other = Rope("RopeB");
    rope->m_pullRope = other;
    rope->m_ropeLength = 30;
    P() = {{0, 0, 0.1f}, {20, 0, -0.1f}};
    PullRopeTestAccess::Points(*other) = {{0, 5, 0.1f}, {12, 5, -0.1f}};
    rope->m_cursorPosition = {20, 0, 0};
    // This rope's 20 plus the partner's 12 make 32, which is 2 over the budget of 30.
    float used = rope->CalculateDistToCursor();
    EXPECT_FLOAT_EQ(used, 32);
    rope->LengthUpdate(used);
    rope->LengthLimit(used);
    ExpectNear(rope->m_cursorPosition, {18, 0, 0});  // back by 2 toward the anchor
    EXPECT_TRUE(rope->m_limitReached->activeSelf());
}

TEST_F(RopeGeometryTest, DockedTailIsTrimmedAtTheDockPin) {
    // anchor, B1..B4, end; B4, B3, B2 lie 0.1, 0.2 and 0.3 from the dock's pin.
    engine::Transform* pin = Find("P1")->transform();
    Vec3 d = pin->position();
    P() = {{-3, 0, 0.1f}, {-2, 1, 0}, d + Vec3{0.3f, 0, 0}, d + Vec3{0, 0.2f, 0}, d + Vec3{-0.1f, 0, 0}, {0, 0, -0.1f}};
    // One pin against four bends is a state made for this test; in normal wrapping the point list
    // is two longer than the pin list.
    PullRopeTestAccess::FullPinList(*rope) = {pin};
    rope->m_lastPin = pin;
    rope->m_cursorPosition = {1.4f, 1, 0};
    // Target and handle share one spot, unlike the old end at (0, 0), so the check on the last
    // point proves that the end was moved.
    Handle(rope)->SetPosition({1.4f, 1, 0});
    rope->RemoveForDocking(false);
    // Only B4, at 0.1 from the pin, is dropped; B3 at 0.2 already stays.
    ASSERT_EQ(P().size(), 5u);
    ExpectNear(P()[1], {-2, 1, 0});
    ExpectNear(P()[2], d + Vec3{0.3f, 0, 0});
    ExpectNear(P()[3], d + Vec3{0, 0.2f, 0});
    ExpectNear(P()[4], {1.4f, 1, 0});
    EXPECT_EQ(rope->RopeLine()->positionCount(), 5);

    // With nothing wrapped the tail only gets its end point.
    PullRopeTestAccess::FullPinList(*rope).clear();
    // The middle point is as close to the pin as B4 was, and m_lastPin is still set, yet it
    // survives because the pin list is empty.
    P() = {{-3, 0, 0.1f}, d + Vec3{0.1f, 0, 0}, {0, 0, -0.1f}};
    rope->RemoveForDocking(false);
    EXPECT_EQ(P().size(), 3u);
}

}  // namespace
}  // namespace ropetest
