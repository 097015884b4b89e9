// What a player sees of the ropes: handles and the docks they belong to in the rope's colour,
// the mark on both handles of a pair, and what draws over what (ropes over the glow of lit pins,
// a rope's limit marker beside its own handle and never over another rope's handle). Drawn into
// an off-screen target and checked by probing pixels where it matters.
#include <cstdlib>
#include <memory>

#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "rope/dock_mark.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

using engine::Color;
using engine::Color32;

::testing::AssertionResult Near(Color32 got, Color32 want, int tol = 2) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                         << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

const Color kRed{0.9f, 0.2f, 0.1f, 1}, kBlue{0.1f, 0.4f, 0.9f, 1};

// 270×480 pixels over the fixture camera's 10 world units of height: 48 pixels a unit.
class RopeLookTest : public RopeTest {
protected:
    void SetUp() override {
        RopeTest::SetUp();
        engine::Screen::SetSize(270, 480);
        device_ = engine::RenderDevice::CreateOffscreen(270, 480);
        engine::RenderSystem::SetDevice(device_.get());
    }
    void TearDown() override {
        engine::RenderSystem::SetDevice(nullptr);
        device_.reset();
        RopeTest::TearDown();
    }
    Color32 At(Vec2 world) {
        Vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return device_->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static Json Colored(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static engine::SpriteRenderer* Sprite(engine::GameObject* go) { return go->GetComponent<engine::SpriteRenderer>(); }
    std::unique_ptr<engine::RenderDevice> device_;
};

TEST_F(RopeLookTest, HandlesAndTheirDocksCarryTheRopesColourAtRest) {
    Json owned = PinWithDock("Host", 0, 2, 0, 0.5f);
    owned["children"][0]["components"] = Json{{"DockMark", Json{{"rope", "RopeB"}}}};
    Load({RopeNode("RopeA", -1, 0, Json{{"m_ropeColor", Colored(kRed)}}),
          RopeNode("RopeB", 1, 0, Json{{"m_ropeColor", Colored(kBlue)}}), owned, PinWithDock("Free", 0, -2, 0, 0.5f)});
    Frames(1);
    PullRope* a = Rope("RopeA");
    PullRope* b = Rope("RopeB");
    ASSERT_TRUE(a && b && Find("Host/Dock") && Find("Free/Dock"));
    EXPECT_EQ(Sprite(a->m_handle.get())->color, kRed);
    EXPECT_EQ(Sprite(b->m_handle.get())->color, kBlue);
    // The dock the level gives to RopeB shows its colour; a dock of no rope stays neutral.
    ASSERT_EQ(Find("Host/Dock")->GetComponent<DockMark>()->rope.get(), b);
    Color dock = Sprite(Find("Host/Dock"))->color;
    EXPECT_EQ(Color(dock.r, dock.g, dock.b, 1), kBlue);
    EXPECT_EQ(Sprite(Find("Free/Dock"))->color, Color::white());
    // On screen: the knob's body, between its grip ring and its rim, is the rope's colour.
    Color32 knobA = At({-1 + 0.17f, 0}), knobB = At({1 + 0.17f, 0});
    EXPECT_GT(knobA.r, 2 * knobA.b) << int(knobA.r) << "," << int(knobA.b);
    EXPECT_GT(knobB.b, 2 * knobB.r) << int(knobB.r) << "," << int(knobB.b);
}

struct PairCase {
    const char* name;
    const char* aNames;  // m_pullRope of RopeA ("" for none)
    const char* bNames;
    bool marked;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class RopePairMarkTest : public RopeLookTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(RopePairMarkTest, BothHandlesOfAPairShowTheSharedBudget) {
    const PairCase& c = GetParam();
    Json fa = Json::object(), fb = Json::object();
    if (*c.aNames) fa["m_pullRope"] = c.aNames;
    if (*c.bNames) fb["m_pullRope"] = c.bNames;
    Load({RopeNode("RopeA", -1, 0, fa), RopeNode("RopeB", 1, 0, fb), RopeNode("RopeC", 0, -2)});
    ASSERT_TRUE(Rope("RopeA") && Rope("RopeB") && Rope("RopeC"));
    ASSERT_TRUE(Rope("RopeA")->m_pairMark && Rope("RopeB")->m_pairMark);
    EXPECT_EQ(Rope("RopeA")->m_pairMark->activeSelf(), c.marked);
    EXPECT_EQ(Rope("RopeB")->m_pairMark->activeSelf(), c.marked);
    EXPECT_FALSE(Rope("RopeC")->m_pairMark->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Pairs, RopePairMarkTest,
                         ::testing::Values(PairCase{"EachNamesTheOther", "RopeB", "RopeA", true},
                                           PairCase{"OnlyOneNamesTheOther", "RopeB", "", true},
                                           PairCase{"Unpaired", "", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeLookTest, RopeDrawsOverTheGlowOfALitPin) {
    // The rope runs 0.3 above P's centre: clear of the pin, inside its glow.
    Load({PinNode("P", 1, 0), RopeNode("Rope", 0, 0.3f)});
    PullRope* rope = Rope("Rope");
    Press(0, 0.3f);
    AimAlong({0, 0.3f}, {2.2f, 0.3f});
    Frames(30);
    ASSERT_TRUE(rope->FullPinList().empty());
    Pin* p = PinAt("P");
    Frames(1);
    Color32 dark = At({1, 0.3f});
    Color32 board = At({1, -0.3f});  // the same distance below the pin: glow only
    p->ActivatePin(rope);
    Frames(1);
    EXPECT_FALSE(Near(At({1, -0.3f}), board));  // the glow is there
    EXPECT_TRUE(Near(At({1, 0.3f}), dark));      // and the rope over it is untouched
}

TEST_F(RopeLookTest, LimitMarkerSitsBesideItsOwnHandle) {
    Load({RopeNode("Rope", 0, 0, Json{{"m_ropeLength", 1.5}})});
    PullRope* rope = Rope("Rope");
    Press(0, 0);
    AimAlong({0, 0}, {3, 0});
    Frames(30);
    ASSERT_TRUE(rope->m_limitReached->activeInHierarchy());
    Vec3 handle = Handle(rope)->position();
    ASSERT_GT(handle.x, 1.0f);
    float apart = Vec2::Distance(Vec2(rope->m_limitReached->transform()->position()), Vec2(handle));
    EXPECT_LT(apart, 0.5f);   // beside the handle, where the player is looking
    EXPECT_GT(apart, 0.25f);  // and not hidden under it
}

TEST_F(RopeLookTest, LimitMarkerNeverCoversAnotherRopesHandle) {
    // RopeB rests right where RopeA's marker shows.
    Load({RopeNode("RopeA", 0, 0), RopeNode("RopeB", 0.36f, 0.36f)});
    PullRope* a = Rope("RopeA");
    Vec2 marker(a->m_limitReached->transform()->position());
    ASSERT_LT(Vec2::Distance(marker, {0.36f, 0.36f}), 0.15f);
    Frames(1);
    Color32 bare = At(marker);
    a->m_limitReached->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Near(At(marker), bare));
}

}  // namespace
}  // namespace ropetest
