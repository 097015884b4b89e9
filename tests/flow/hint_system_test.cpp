// Hint system: which required pins get a mark and when, ropes pulled home before any mark, an
// entry without a pin, a board without ropes, and starting or stopping a hint again.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "flow/hint_system.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

class HintSystemTest : public RopeTest {
protected:
    static std::string PinName(int i) { return std::string(1, 'P').append(std::to_string(i)); }
    // The level board: "Level" (HintSystem) holding "Board/Pins" (pins P0..P(n-1) and the plain
    // object "Mark") and "Ropes".
    static Json LevelNode(int pinCount, std::vector<Json> ropes) {
        Json pins = Json::array();
        for (int i = 0; i < pinCount; ++i)
            pins.push_back(PinNode(PinName(i), -2.0f + 0.6f * static_cast<float>(i % 8), 2.0f - 0.8f * static_cast<float>(i / 8)));
        pins.push_back(Json{{"name", "Mark"}, {"transform", At(3, 3)}});
        return Json{{"name", "Level"},
                    {"components", Json::array({Json{{"type", "HintSystem"}}})},
                    {"children", Json::array({Json{{"name", "Board"}, {"children", Json::array({Json{{"name", "Pins"}, {"children", pins}}})}},
                                              Json{{"name", "Ropes"}, {"children", Json(ropes)}}})}};
    }
    static Json Required(const std::vector<std::string>& names) {
        Json list = Json::array();
        for (auto& n : names) list.push_back("Level/Board/Pins/" + n);
        return list;
    }
    static std::vector<std::string> PinNames(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(PinName(i));
        return names;
    }
    static Json RopeWith(const std::string& name, float x, const std::vector<std::string>& required) {
        return RopeNode(name, x, -3, Json{{"requiredPins", Required(required)}});
    }
    void LoadLevel(int pinCount, std::vector<Json> ropes, std::vector<Json> extra = {}) {
        std::vector<Json> objects{LevelNode(pinCount, std::move(ropes))};
        for (auto& e : extra) objects.push_back(e);
        Load(objects);
        hints = Find("Level")->GetComponent<HintSystem>();
        Frames(1);  // the hint system's first run collects the ropes
    }
    static Pin* BoardPin(const std::string& name) { return PinAt("Level/Board/Pins/" + name); }
    static bool Marked(Pin* pin) { return pin->m_hintActive && pin->hintParticle->gameObject()->activeSelf(); }
    std::vector<int> MarkedIndices(int pinCount) const {
        std::vector<int> out;
        for (int i = 0; i < pinCount; ++i)
            if (Marked(BoardPin(PinName(i)))) out.push_back(i);
        return out;
    }
    // Drags a rope's handle out to (x, y) and leaves it resting there, as a docked rope rests.
    static void LeaveAway(PullRope* rope, float x, float y) {
        Vec3 h = Handle(rope)->position();
        Press(h.x, h.y);
        rope->m_movementSpeed = 1000;
        AimAlong(Vec2(h), {x, y});
        Frames(5);
        rope->m_clicked = false;
        rope->m_pulling = false;
        rope->m_checking = false;
        rope->SetIsDocked(true);
        Release();  // the finger goes up; the rope, no longer clicked, takes no release
    }
    static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)); }

    HintSystem* hints = nullptr;
};

// With N required pins, positions 1 .. N/2 - 1 are marked, one every 0.1 s.
struct MarkCase {
    int required;
    std::vector<int> marked;
};

class HintMarks : public HintSystemTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(HintMarks, MarkTheSecondEntryUpToTheMiddleOnePerStep) {
    const MarkCase& c = GetParam();
    LoadLevel(8, {RopeWith("Rope", -2, PinNames(c.required))});
    ASSERT_EQ(hints->allRopes.size(), 1u);
    hints->StartHints();
    EXPECT_TRUE(hints->isOn);
    // The rope is home already, so the first mark comes at once and each further one 0.1 s later.
    for (size_t k = 0; k < c.marked.size(); ++k) {
        std::vector<int> expected(c.marked.begin(), c.marked.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        EXPECT_EQ(MarkedIndices(8), expected) << "step " << k;
        Frames(FramesFor(0.1));
    }
    Frames(30);
    EXPECT_EQ(MarkedIndices(8), c.marked);
    EXPECT_TRUE(hints->isOn);
    EXPECT_EQ(engine::CoroutineScheduler::Current().runningCount(), 0u) << "the hint has ended";
}

INSTANTIATE_TEST_SUITE_P(RequiredCounts, HintMarks,
                         ::testing::Values(MarkCase{0, {}}, MarkCase{1, {}}, MarkCase{2, {}}, MarkCase{3, {}},
                                           MarkCase{4, {1}}, MarkCase{5, {1}}, MarkCase{6, {1, 2}},
                                           MarkCase{7, {1, 2}}, MarkCase{8, {1, 2, 3}}),
                         [](const auto& info) { return std::string(1, 'N').append(std::to_string(info.param.required)); });

TEST_F(HintSystemTest, AnEntryWithoutAPinIsSkippedButTakesItsStep) {
    // Required: P0, Mark (no Pin), P2, P3, P4, P5, P6, P7 -> positions 1 (skipped), 2, 3.
    LoadLevel(8, {RopeWith("Rope", -2, {"P0", "Mark", "P2", "P3", "P4", "P5", "P6", "P7"})});
    hints->StartHints();
    EXPECT_TRUE(MarkedIndices(8).empty());
    Frames(FramesFor(0.1) - 1);
    EXPECT_TRUE(MarkedIndices(8).empty()) << "the entry without a pin still costs its 0.1 s";
    Frames(1);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{2}));
    Frames(FramesFor(0.1));
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{2, 3}));
}

TEST_F(HintSystemTest, RopesAreMarkedInTurnAndShortListsAddNoWait) {
    // RopeA has 3 required pins (no mark, no wait); RopeB's marks start at once.
    LoadLevel(8, {RopeWith("RopeA", -2, {"P0", "P1", "P2"}), RopeWith("RopeB", 2, {"P3", "P4", "P5", "P6", "P7", "P0"})});
    hints->StartHints();
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{4}));
    Frames(FramesFor(0.1));
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{4, 5}));
}

TEST_F(HintSystemTest, ABoardWithoutRopesEndsAtOnceWithTheHintOn) {
    LoadLevel(2, {});
    EXPECT_TRUE(hints->allRopes.empty());
    hints->StartHints();
    EXPECT_TRUE(hints->isOn);
    EXPECT_EQ(engine::CoroutineScheduler::Current().runningCount(), 0u);
}

TEST_F(HintSystemTest, OnlyActiveRopesOfTheBoardAreCollected) {
    Json inactive = RopeWith("Hidden", 0, PinNames(4));
    inactive["active"] = false;
    LoadLevel(4, {RopeWith("Rope", -2, PinNames(4)), inactive}, {RopeNode("Elsewhere", 3, 3)});
    ASSERT_EQ(hints->allRopes.size(), 1u);
    EXPECT_EQ(hints->allRopes[0].get(), Rope("Level/Ropes/Rope"));
}

TEST_F(HintSystemTest, MarksWaitUntilTheSlowestRopeIsHome) {
    LoadLevel(8, {RopeWith("Near", -2, PinNames(8)), RopeWith("Far", 2, {"P7", "P6", "P5", "P4"})});
    PullRope* near = Rope("Level/Ropes/Near");
    PullRope* far = Rope("Level/Ropes/Far");
    LeaveAway(near, -2, -2.2f);  // 0.8 long: home after about 0.16 s
    LeaveAway(far, 2, 0);        // 3 long: the walk alone takes 0.6 s
    int nearHome = -1, farHome = -1, frame = 0;
    near->OnReturned.AddListener([&] { nearHome = frame; });
    far->OnReturned.AddListener([&] { farHome = frame; });
    hints->StartHints();
    EXPECT_TRUE(near->m_returning);
    EXPECT_TRUE(far->m_returning);
    int firstMark = -1;
    for (frame = 1; frame <= 240 && firstMark < 0; ++frame) {
        Frames(1);
        if (!MarkedIndices(8).empty()) firstMark = frame;
    }
    ASSERT_GT(nearHome, 0);
    ASSERT_GT(farHome, 0);
    EXPECT_LT(nearHome, farHome);
    EXPECT_GE(firstMark, farHome) << "no mark before every rope is home";
    EXPECT_LE(firstMark, farHome + 2);
    EXPECT_GE(Seconds(farHome), 0.6f);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1}));  // Near's marks come first
    EXPECT_EQ(Vec2(Handle(far)->position()), Vec2(far->m_startPoint->position()));
}

TEST_F(HintSystemTest, StoppingMidReturnLeavesTheRopeReadyForTheNextReturn) {
    LoadLevel(4, {RopeWith("Rope", 2, PinNames(4))});
    PullRope* rope = Rope("Level/Ropes/Rope");
    LeaveAway(rope, 2, 0);
    hints->StartHints();
    Frames(10);
    ASSERT_TRUE(rope->m_returning);
    Vec3 stoppedAt = Handle(rope)->position();
    hints->StopHints();
    EXPECT_FALSE(hints->isOn);
    EXPECT_FALSE(rope->m_returning) << "a stopped return does not leave the rope refusing returns";
    Frames(10);
    EXPECT_EQ(Handle(rope)->position(), stoppedAt) << "the return stops where it is";
    EXPECT_TRUE(MarkedIndices(4).empty());
    hints->StartHints();
    Frames(90);
    EXPECT_EQ(Vec2(Handle(rope)->position()), Vec2(rope->m_startPoint->position()));
    EXPECT_EQ(MarkedIndices(4), (std::vector<int>{1}));
}

TEST_F(HintSystemTest, StopWithoutAHintChangesNothing) {
    LoadLevel(4, {RopeWith("Rope", -2, PinNames(4))});
    PullRope* rope = Rope("Level/Ropes/Rope");
    BoardPin("P1")->ActivatePin(rope);
    hints->StopHints();
    EXPECT_TRUE(BoardPin("P1")->IsOn());
}

TEST_F(HintSystemTest, StartingAgainReleasesTheRequiredPinsAndMarksThemAgain) {
    LoadLevel(8, {RopeWith("RopeA", -2, PinNames(4)), RopeWith("RopeB", 2, {"P4", "P5", "P6", "P7"})});
    PullRope* a = Rope("Level/Ropes/RopeA");
    PullRope* b = Rope("Level/Ropes/RopeB");
    hints->StartHints();
    Frames(30);
    ASSERT_EQ(MarkedIndices(8), (std::vector<int>{1, 5}));

    // After the hint: RopeA lights P1 (marked) and P2; P2 is also lit by RopeB, which does not
    // require it; P6 (required by RopeB) is lit by RopeA only.
    Pin* p1 = BoardPin("P1");
    Pin* p2 = BoardPin("P2");
    Pin* p6 = BoardPin("P6");
    // Every drawn part of the mark sits on the marker object itself, so the layer move hides it all.
    for (auto& c : p1->hintParticle->gameObject()->transform()->children())
        EXPECT_EQ(c->GetComponentInChildren<engine::Renderer>(true), nullptr) << c->gameObject()->name;
    ASSERT_NE(p1->hintParticle->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr) << "the pulsing ring";
    p1->ActivatePin(a);
    EXPECT_EQ(p1->hintParticle->gameObject()->layer(), engine::ProjectSettings::NameToLayer("HideLayer"))
        << "a lit pin hides its mark";
    p2->ActivatePin(a);
    p2->ActivatePin(b);
    p6->ActivatePin(a);

    hints->StartHints();
    EXPECT_TRUE(hints->isOn);
    EXPECT_FALSE(p1->IsOn()) << "released by the rope that required it";
    EXPECT_EQ(p1->hintParticle->gameObject()->layer(), engine::ProjectSettings::NameToLayer("Default"))
        << "the mark shows again once the pin goes out";
    EXPECT_TRUE(p2->IsOn()) << "RopeB still lights P2";
    EXPECT_TRUE(p2->IsSnappedBy(b));
    EXPECT_FALSE(p2->IsSnappedBy(a));
    EXPECT_TRUE(p6->IsOn()) << "RopeB releases only itself; RopeA still lights P6";
    Frames(30);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1, 5}));
    EXPECT_TRUE(Marked(p1));
}

// A docked rope wrapped round its marked pin P when a hint is bought: a first hint leaves P lit
// until the returning rope reaches P's bend; a second one releases the ropes from their required
// pins first, so P goes out at once and stays out while the rope walks home.
TEST_F(HintSystemTest, ADockedRopesRequiredPinOnEachHint) {
    struct Case {
        const char* name;
        bool hintedBefore;
        bool litJustAfterStart;
    } cases[] = {{"first hint", false, true}, {"second hint", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Json pins = Json::array({PinNode("P", 1, 0.3f), PinWithDock("Host", 2.8f, 1.3f, -0.8f, 0), PinNode("Q", -2, 2),
                                 PinNode("R", -1.4f, 2)});
        Json ropes = Json::array({RopeNode("Rope", 0, 0, Json{{"requiredPins", Json::array({"Level/Ropes/Rope/Anchor/Pin",
                                                                                              "Level/Board/Pins/P",
                                                                                              "Level/Board/Pins/Q",
                                                                                              "Level/Board/Pins/R"})}})});
        Load({Json{{"name", "Level"},
                   {"components", Json::array({Json{{"type", "HintSystem"}}})},
                   {"children", Json::array({Json{{"name", "Board"}, {"children", Json::array({Json{{"name", "Pins"}, {"children", pins}}})}},
                                             Json{{"name", "Ropes"}, {"children", ropes}}})}}});
        hints = Find("Level")->GetComponent<HintSystem>();
        Frames(1);
        PullRope* rope = Rope("Level/Ropes/Rope");
        Pin* p = BoardPin("P");
        if (c.hintedBefore) {
            hints->StartHints();
            Frames(30);
            ASSERT_TRUE(Marked(p));
        }
        Press(0, 0);
        AimAlong({0, 0}, {2, 0});
        AimAlong({2, 0}, {2, 1.3f});
        Frames(40);
        Release();
        Frames(30);
        ASSERT_TRUE(rope->IsDocked());
        ASSERT_EQ(rope->PinList().size(), 3u);  // the anchor pin, P and the dock's pin
        ASSERT_TRUE(p->IsOn());

        hints->StartHints();
        EXPECT_EQ(p->IsOn(), c.litJustAfterStart);
        bool outBeforeHome = false, relitAfterOut = false;
        for (int i = 0; i < 240 && rope->m_returning; ++i) {
            Frames(1);
            if (rope->m_returning && !p->IsOn()) outBeforeHome = true;
            if (outBeforeHome && p->IsOn()) relitAfterOut = true;
        }
        EXPECT_FALSE(rope->m_returning);
        EXPECT_TRUE(outBeforeHome) << "P goes out while the rope walks home";
        EXPECT_FALSE(relitAfterOut);
        EXPECT_FALSE(p->IsOn());
        Frames(10);
        EXPECT_TRUE(Marked(p)) << "the mark comes back once every rope is home";
        EXPECT_EQ(p->hintParticle->gameObject()->layer(), engine::ProjectSettings::NameToLayer("Default"));
    }
}

TEST_F(HintSystemTest, StartingAgainMidHintRestartsTheSequence) {
    LoadLevel(8, {RopeWith("Rope", -2, PinNames(8))});
    hints->StartHints();
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1}));
    Frames(3);
    hints->StartHints();  // stops the running sequence: a single sequence marks from the start
    Frames(FramesFor(0.1) - 1);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1})) << "the old sequence would have marked 2 by now";
    Frames(1);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1, 2}));
    Frames(60);
    EXPECT_EQ(MarkedIndices(8), (std::vector<int>{1, 2, 3}));
}

TEST_F(HintSystemTest, StartHintsBeforeTheFirstFrameStillFindsTheRopes) {
    Load({LevelNode(4, {RopeWith("Rope", -2, PinNames(4))})});
    auto* h = Find("Level")->GetComponent<HintSystem>();
    h->StartHints();
    EXPECT_EQ(h->allRopes.size(), 1u);
    EXPECT_EQ(MarkedIndices(4), (std::vector<int>{1}));
}

}  // namespace
}  // namespace ropetest
