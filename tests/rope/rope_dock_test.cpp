// Docking: which objects are docks, settling into a dock, the short-pull refusal, another rope's
// dock refused, the docked re-scan, the trimmed tail and re-entry point, and undocking with its
// collider pause.
#include "engine/audio/audio.h"
#include "engine/physics/circle_collider2d.h"
#include "rope/length_indicator.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

class RopeDockTest : public RopeTest {
protected:
    static void PullTo(PullRope* r, Vec2 to, int settleFrames = 40) {
        Vec3 h = Handle(r)->position();
        Press(h.x, h.y);
        AimAlong(Vec2(h), to);
        Frames(settleFrames);
    }
    static void SettleFrames(int n = 30) { Frames(n); }
};

struct DockCase {
    const char* name;
    const char* tag;
    bool docks;
};

class DockRecognitionTest : public RopeDockTest, public ::testing::WithParamInterface<DockCase> {};

TEST_P(DockRecognitionTest, ReleaseOverADock) {
    const DockCase& c = GetParam();
    Load({PinWithDock("Host", 2, 0, 0, 0.5f, c.name, c.tag), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    int released = 0;
    rope->OnMouseRelease.AddListener([&] { ++released; });
    PullTo(rope, {2, 0.5f});
    size_t heavy = HapticCount(engine::HapticTypes::HeavyImpact);
    Release();
    SettleFrames();
    EXPECT_EQ(rope->IsDocked(), c.docks);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(rope->m_pulling);
    EXPECT_FALSE(rope->m_checking);
    if (c.docks) {
        EXPECT_EQ(rope->m_lastPin.get(), Find("Host")->transform());
        EXPECT_NEAR(Vec3::Distance(Handle(rope)->position(), {2, 0.5f, 0}), 0, 1e-4f);
        EXPECT_EQ(HapticCount(engine::HapticTypes::HeavyImpact), heavy + 1);
        EXPECT_FALSE(rope->m_return.running());
    } else {
        EXPECT_TRUE(rope->m_returning);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, DockRecognitionTest,
                         ::testing::Values(DockCase{"Dock_B", "Dock", true}, DockCase{"Handle", "Dock", true},
                                           DockCase{"Handle2", "Dock", false}, DockCase{"dockTarget", "Untagged", false}));

// A dock names the rope that ends there (DockMark); another rope let go over it goes home with a
// short "no" and a light tap instead of the dock's sound and heavy haptic.
struct OwnerCase {
    const char* name;
    const char* owner;  // DockMark's rope; "" for a dock no rope owns
    bool docks;
};

class DockOwnerTest : public RopeDockTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(DockOwnerTest, ReleaseOverTheDock) {
    const OwnerCase& c = GetParam();
    Json host = PinWithDock("Host", 2, 0, 0, 0.5f);
    if (*c.owner) host["children"][0]["components"] = Json{{"DockMark", Json{{"rope", c.owner}}}};
    Load({host, RopeNode("Rope", 0, 0), RopeNode("Other", -2, 0), Json{{"name", "Sounds"}, {"components", Json::array({Json{{"type", "GameSounds"}}})}}});
    Frames(1);
    PullRope* rope = Rope("Rope");
    int refused = 0, released = 0;
    rope->OnDockRefused.AddListener([&] { ++refused; });
    rope->OnMouseRelease.AddListener([&] { ++released; });
    PullTo(rope, {2, 0.5f});
    engine::Haptics::ClearRecord();
    engine::Audio::ClearRecord();
    Release();
    SettleFrames();
    std::vector<std::string> clips;
    for (const auto& r : engine::Audio::Record())
        if (r.clip == "sounds/dock.wav" || r.clip == "sounds/wrong_dock.wav") clips.push_back(r.clip);

    EXPECT_EQ(rope->IsDocked(), c.docks);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(refused, c.docks ? 0 : 1);
    EXPECT_EQ(clips, std::vector<std::string>{c.docks ? "sounds/dock.wav" : "sounds/wrong_dock.wav"});
    EXPECT_EQ(HapticCount(engine::HapticTypes::HeavyImpact), c.docks ? 1u : 0u);
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), c.docks ? 0u : 1u);
    if (c.docks) {
        EXPECT_EQ(rope->m_lastPin.get(), Find("Host")->transform());
    } else {
        EXPECT_TRUE(rope->m_returning);
        EXPECT_EQ(rope->m_lastPin.get(), nullptr);
        Frames(120);
        EXPECT_FALSE(rope->m_returning);
        EXPECT_EQ(Vec2(Handle(rope)->position()), Vec2(0, 0)) << "home at its anchor";
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, DockOwnerTest,
                         ::testing::Values(OwnerCase{"OwnDock", "Rope", true}, OwnerCase{"AnotherRopesDock", "Other", false},
                                           OwnerCase{"UnownedDock", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeDockTest, OnlyTheFirstDockOfTheOverlapIsConsidered) {
    // The nearer dock is the first the overlap returns; the farther one is ignored.
    Json host = PinWithDock("Host", 2, 0, 0, 0.5f, "DockNear");
    host["children"].push_back(Json{{"name", "DockFar"}, {"prefab", "prefabs/dock.json"}, {"transform", At(0.25f, 0.75f)}});
    Load({host, RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, {2.05f, 0.55f});
    Release();
    SettleFrames();
    ASSERT_TRUE(rope->IsDocked());
    EXPECT_NEAR(Vec3::Distance(Handle(rope)->position(), {2, 0.5f, 0}), 0, 1e-4f);
}

TEST_F(RopeDockTest, ShortPullOntoTheOwnAnchorDockIsRefused) {
    Json rope = RopeNode("Rope", 0, 0);
    rope["overrides"] = Json{{"Anchor/Pin/Dock", Json{{"active", true}}}};
    Load({rope, PinWithDock("Host", 2, 0, 0, 0.5f)});
    PullRope* r = Rope("Rope");
    engine::Transform* ownDock = Find("Rope/Anchor/Pin/Dock")->transform();
    engine::Transform* otherDock = Find("Host/Dock")->transform();
    struct Case {
        engine::Transform* dock;
        float length;
        bool docks;
    } cases[] = {{ownDock, 0.4f, false}, {ownDock, 0.6f, true}, {otherDock, 0.4f, true}};
    for (auto& c : cases) {
        r->SetIsDocked(false);
        r->m_wasDocked = false;
        PullRopeTestAccess::Points(*r) = {{0, 0, 0.1f}, {c.length, 0, -0.1f}};
        r->Dock(c.dock);
        EXPECT_EQ(r->IsDocked(), c.docks) << c.length;
        EXPECT_EQ(r->m_wasDocked, c.docks);
    }
}

TEST_F(RopeDockTest, DockingHidesTheDockPinsRangeMarker) {
    Load({PinWithDock("Host", 2, 0, 0, 0.5f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Pin* host = PinAt("Host");
    std::vector<bool> ranges;
    host->OnRange.AddListener([&](bool in) { ranges.push_back(in); });
    PullTo(rope, {2, 0.5f});
    EXPECT_TRUE(host->m_range->activeSelf());  // the handle's range trigger is in the pin's range
    Release();
    EXPECT_FALSE(host->m_range->activeSelf());
    ASSERT_FALSE(ranges.empty());
    EXPECT_TRUE(ranges.front());
    EXPECT_FALSE(ranges.back());
}

TEST_F(RopeDockTest, DockedRopeIsRescannedTrimmedAndGetsAReentryPoint) {
    // The rope wraps P and docks on Host's dock; bends hugging Host are dropped from the tail.
    Load({PinNode("P", 1, 0.3f), PinWithDock("Host", 2, 1.2f, 0, 0.45f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Vec3 h = Handle(rope)->position();
    Press(h.x, h.y);
    AimAlong({0, 0}, {2, 0});
    AimAlong({2, 0}, {2.6f, 1.0f});
    AimAlong({2.6f, 1.0f}, {2, 1.65f});
    Frames(40);
    ASSERT_EQ(rope->PinList().front(), PinAt("P"));
    std::vector<std::vector<engine::Transform*>> seenAtRelease;
    rope->OnMouseRelease.AddListener([&] {
        std::vector<engine::Transform*> list;
        for (auto& t : rope->FullPinList()) list.push_back(t.get());
        seenAtRelease.push_back(list);
    });
    Release();
    Frames(30);
    ASSERT_TRUE(rope->IsDocked());
    ASSERT_EQ(seenAtRelease.size(), 1u);
    // The re-scan (before the release event): the anchor pin, P's bend, and the dock's pin last.
    auto& list = seenAtRelease[0];
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front(), Find("Rope/Anchor/Pin")->transform());
    EXPECT_EQ(list.back(), Find("Host")->transform());
    EXPECT_NE(std::find(list.begin(), list.end(), Find("P")->transform()), list.end());
    EXPECT_TRUE(PinAt("P")->IsOn());
    // After the release event the tail ends exactly at the dock.
    const auto& p = rope->ConnectedPoints();
    EXPECT_NEAR(Vec3::Distance(p.back(), {2, 1.65f, 0}), 0, 1e-4f);
    for (size_t i = 1; i + 1 < p.size(); ++i) EXPECT_GT(Vec2::Distance(Vec2(p[i]), {2, 1.2f}), 0.16f) << i;
    // Re-entry: a fifth of the way from the dock's pin toward the last vertex before the dock.
    Vec3 last = p[p.size() - 2];
    Vec3 expected = Vec3{2, 1.2f, 0} + (last - Vec3{2, 1.2f, 0}) * 0.2f;
    EXPECT_NEAR(Vec3::Distance(rope->enterPoint, expected), 0, 1e-4f);
}

TEST_F(RopeDockTest, PressingADockedRopeTakesItOutAndPausesTheDockPinsColliders) {
    Load({PinWithDock("Host", 2, 0, 0, 0.5f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Pin* host = PinAt("Host");
    PullTo(rope, {2, 0.5f});
    Release();
    Frames(30);
    ASSERT_TRUE(rope->IsDocked());
    Vec3 entry = rope->enterPoint;
    Press(2, 0.5f);
    ASSERT_TRUE(rope->m_clicked);
    EXPECT_FALSE(rope->IsDocked());
    EXPECT_FALSE(rope->m_wasDocked);
    EXPECT_TRUE(rope->m_pulling);
    EXPECT_NEAR(Vec3::Distance(Handle(rope)->position(), entry), 0, 0.2f);  // put there, then it follows
    EXPECT_TRUE(rope->FullPinList().empty() || rope->FullPinList().back().get() != Find("Host")->transform());
    EXPECT_FALSE(host->IsOn());
    ASSERT_FALSE(host->_colliders.empty());
    EXPECT_FALSE(host->_colliders[0]->enabled());
    Frames(3);  // 0.05 s
    EXPECT_FALSE(host->_colliders[0]->enabled());
    Frames(5);  // past 0.1 s
    EXPECT_TRUE(host->_colliders[0]->enabled());
}

TEST_F(RopeDockTest, DockPinStaysLitWhenTheRopeStillWrapsIt) {
    Load({PinWithDock("Host", 2, 0, 0.45f, 0), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    Pin* host = PinAt("Host");
    engine::Transform* ht = Find("Host")->transform();
    // Docked with Host both wrapped earlier on the rope and the dock's pin.
    PullRopeTestAccess::FullPinList(*rope) = {ht, Find("Rope/Anchor/Pin")->transform(), ht};
    host->ActivatePin(rope);
    rope->m_lastPin = ht;
    rope->SetIsDocked(true);
    rope->m_wasDocked = true;
    rope->UnDock();
    ASSERT_EQ(rope->FullPinList().size(), 2u);  // only the trailing entry of the dock's pin went
    EXPECT_TRUE(host->IsOn());
}

TEST_F(RopeDockTest, LeavingTheDockListsOnePinPerBendAgain) {
    // The rope wraps P and docks with its end next to N, a pin it does not wrap: the docked
    // re-scan lists the anchor pin, P and N besides the dock's pin. Once pulled out again the
    // list must follow the bends, or unwrapping releases N's entry for P's bend and P stays lit.
    Load({PinNode("P", 1, 0.3f), PinWithDock("Host", 2.8f, 1.3f, -0.8f, 0), PinNode("N", 2.05f, 1.0f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, {2, 0}, 0);
    AimAlong({2, 0}, {2, 1.3f});
    Frames(40);
    Release();
    Frames(30);
    ASSERT_TRUE(rope->IsDocked());
    ASSERT_TRUE(PinAt("N")->IsOn());  // the re-scan found N under the rope's end
    ASSERT_GT(rope->FullPinList().size(), rope->ConnectedPoints().size() - 2);

    Press(2, 1.3f);
    const auto& p = rope->ConnectedPoints();
    ASSERT_EQ(rope->FullPinList().size(), p.size() - 2);
    for (size_t i = 0; i + 2 < p.size(); ++i)
        EXPECT_NEAR(Vec2::Distance(Vec2(p[i + 1]), Vec2(rope->FullPinList()[i]->position())), 0.14f, 5e-3f) << i;
    EXPECT_EQ(rope->PinList(), std::vector<Pin*>{PinAt("P")});
    EXPECT_FALSE(PinAt("N")->IsOn());
    EXPECT_TRUE(PinAt("P")->IsOn());
    EXPECT_TRUE(PinAt("Rope/Anchor/Pin")->IsOn());

    AimAlong({2, 1.3f}, {2, 0});  // straight back out below P
    Frames(10);
    EXPECT_TRUE(rope->FullPinList().empty());
    EXPECT_EQ(rope->ConnectedPoints().size(), 2u);
    EXPECT_FALSE(PinAt("P")->IsOn());
}

TEST_F(RopeDockTest, DockedRopeSentBackReleasesItsBendsInOrder) {
    // The hint system returns docked ropes too: the walk back releases one entry per bend.
    Load({PinNode("P", 1, 0.3f), PinWithDock("Host", 2.8f, 1.3f, -0.8f, 0), PinNode("N", 2.05f, 1.0f), RopeNode("Rope", 0, 0)});
    PullRope* rope = Rope("Rope");
    PullTo(rope, {2, 0}, 0);
    AimAlong({2, 0}, {2, 1.3f});
    Frames(40);
    Release();
    Frames(30);
    ASSERT_TRUE(rope->IsDocked());
    std::vector<size_t> seen;
    auto run = rope->StartCoroutine(rope->ReturnRope());
    for (int i = 0; i < 300 && !run.done(); ++i) {
        EXPECT_EQ(rope->FullPinList().size(), rope->ConnectedPoints().size() - 2) << "frame " << i;
        Frames(1);
    }
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(PinAt("P")->IsOn());
    EXPECT_FALSE(PinAt("N")->IsOn());
}

TEST_F(RopeDockTest, PairedRingsShowTheSharedBudgetWhileAndAfterARopeIsPulled) {
    Load({PinWithDock("Host", 2, 0, 0, 0.5f),
          RopeNode("RopeA", 0, 0, Json{{"m_ropeLength", 6.0}, {"m_pullRope", "RopeB"}}),
          RopeNode("RopeB", 0, -2, Json{{"m_ropeLength", 6.0}, {"m_pullRope", "RopeA"}})});
    PullRope* a = Rope("RopeA");
    PullRope* b = Rope("RopeB");
    auto fill = [](PullRope* r) { return r->m_lengthIndicator->fillAmount; };
    // What both rings must show: the budget less the two ropes as they lie.
    auto shared = [&] {
        return 1 - (PullRope::CalculateRopeLength(a->ConnectedPoints()) + PullRope::CalculateRopeLength(b->ConnectedPoints())) / 6;
    };
    PullTo(a, {2, 0.5f});
    Release();
    Frames(30);
    ASSERT_TRUE(a->IsDocked());
    EXPECT_NEAR(fill(a), shared(), 1e-4f);
    EXPECT_NEAR(fill(b), shared(), 1e-4f);

    // The partner is pulled out: both rings count down together, frame by frame.
    Press(0, -2);
    for (int i = 1; i <= 40; ++i) {
        AimAt(0.04f * static_cast<float>(i), -2 - 0.015f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(fill(a), fill(b)) << "frame " << i;
    }
    Frames(20);
    EXPECT_FLOAT_EQ(fill(a), fill(b));
    EXPECT_LT(fill(b), shared());  // the pulled rope's ring counts to where its handle heads
    // Let go: it travels home, and both rings give its share back.
    Release();
    Frames(120);
    ASSERT_FALSE(b->m_returning);
    EXPECT_NEAR(PullRope::CalculateRopeLength(b->ConnectedPoints()), 0, 1e-4f);
    EXPECT_NEAR(fill(a), shared(), 1e-4f);
    EXPECT_NEAR(fill(b), shared(), 1e-4f);
    EXPECT_LT(fill(a), 1);
}

}  // namespace
}  // namespace ropetest
