// Tutorial: the drag, release, glide, pause and reset cycle; the demo line bending around real
// pins and lighting them for every rope; the reset of every pin and the relit anchors; hiding on
// a grab and showing once the ropes are home; the straight-bend keep rule.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/coroutine.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "flow/game_manager.h"
#include "flow/hint_system.h"
#include "flow/tutorial.h"
#include "tests/rope/rope_fixture.h"
#include "tests/support/read_file.h"

namespace ropetest {
namespace {

struct Key {
    float t, x, y;
};

class TutorialTest : public RopeTest {
protected:
    // The demonstration from the prefab: the drag clip through `keys` (Release at the last key),
    // the start on the first key, and the target either the prefab's own "Target" at `target`
    // or the scene object `snap`.
    static Json TutorialNode(const std::vector<Key>& keys, Vec2 target, const std::string& snap = "", float seconds = 0.5f) {
        Json track = Json::array();
        for (const Key& k : keys) track.push_back(Json::array({k.t, k.x, k.y, 0}));
        Json controller{{"defaultState", "Drag"},
                        {"states", Json::array({Json{{"name", "Drag"},
                                                     {"clip", Json{{"tracks", Json::array({Json{{"target", "Handle"},
                                                                                                 {"property", "localPosition"},
                                                                                                 {"keys", track}}})},
                                                                   {"events", Json::array({Json{{"time", keys.back().t},
                                                                                                {"function", "Release"}}})}}}}})}};
        Json fields{{"m_seconds", seconds}};
        if (!snap.empty()) fields["m_snappingPoint"] = snap;
        return Json{{"name", "Tutorial"},
                    {"prefab", "prefabs/tutorial.json"},
                    {"components", Json{{"Animator", Json{{"controller", controller}}}, {"Tutorial", fields}}},
                    {"overrides", Json{{"StartPoint", Json{{"transform", At(keys.front().x, keys.front().y)}}},
                                       {"Handle", Json{{"transform", At(keys.front().x, keys.front().y)}}},
                                       {"Target", Json{{"transform", At(target.x, target.y)}}}}}};
    }
    void LoadWith(std::vector<Json> objects) {
        Load(std::move(objects));
        tutorial = Find("Tutorial")->GetComponent<Tutorial>();
        ASSERT_NE(tutorial, nullptr);
        Frames(1);
    }
    Vec3 HandlePos() const { return tutorial->m_handle->position(); }
    Vec3 StartPos() const { return tutorial->m_startPoint->position(); }
    engine::Animator* Drag() const { return tutorial->m_animator.get(); }
    // Frames until pred holds; the number of frames, or -1 past the limit.
    template <class Pred>
    static int FramesUntil(Pred pred, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (pred()) return i;
        }
        return -1;
    }
    // A rope pulled out to (x, y) and left resting there, as a docked rope rests.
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
        Release();
    }

    Tutorial* tutorial = nullptr;
};

// A straight drag to the right, let go short of the target.
const std::vector<Key> kStraight{{0, -2, -2}, {0.5f, -0.2f, -2}};

// --- the cycle ---------------------------------------------------------------------------------

struct TargetCase {
    const char* name;
    bool targetIsPin;
};

class TutorialCycle : public TutorialTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TutorialCycle, DragReleaseGlidePauseAndResetRepeat) {
    const bool onPin = GetParam().targetIsPin;
    LoadWith({RopeNode("Rope", -2, -2), RopeNode("Rope2", 2, 2), PinNode("Goal", 0, -2),
              TutorialNode(kStraight, {0, -2}, onPin ? "Goal" : "")});
    Pin* goal = PinAt("Goal");
    PullRope* rope = Rope("Rope");
    PullRope* rope2 = Rope("Rope2");
    ASSERT_EQ(tutorial->m_snappingPoint.get(), onPin ? goal->transform() : Find("Tutorial/Target")->transform());
    EXPECT_FALSE(tutorial->m_released);

    int released = FramesUntil([&] { return tutorial->m_released; });
    ASSERT_GT(released, 0);
    EXPECT_NEAR(Seconds(released), 0.5f, 0.05f) << "the clip's end event lets go";
    EXPECT_FALSE(Drag()->enabled()) << "the handle no longer follows the clip";
    EXPECT_EQ(goal->IsOn(), onPin);
    if (onPin) {
        EXPECT_TRUE(goal->IsSnappedBy(rope));
        EXPECT_TRUE(goal->IsSnappedBy(rope2));
    }
    Frames(1);
    EXPECT_EQ(tutorial->m_fingerAnimator->currentState(), "Lift") << "the finger's Start trigger";

    // The handle glides the last 0.2 units and sits exactly on the target.
    int arrived = FramesUntil([&] { return tutorial->m_wait; });
    ASSERT_GT(arrived, 0);
    EXPECT_LT(Seconds(arrived), 0.5f);
    EXPECT_EQ(HandlePos(), tutorial->m_snappingPoint->position());

    // After the pause (0.5 s here) the demonstration starts over from its first pose.
    int reset = FramesUntil([&] { return !tutorial->m_wait; });
    ASSERT_GT(reset, 0);
    EXPECT_NEAR(Seconds(reset), 0.5f, 0.05f);
    EXPECT_FALSE(tutorial->m_released);
    EXPECT_TRUE(Drag()->enabled());
    EXPECT_EQ(Drag()->currentState(), "Drag");
    EXPECT_LT(Drag()->stateTime(), 0.05f);
    EXPECT_LT(Vec3::Distance(HandlePos(), StartPos()), 0.05f);
    EXPECT_FALSE(goal->IsOn()) << "every pin goes out on the reset";
    Frames(1);
    EXPECT_EQ(tutorial->m_fingerAnimator->currentState(), "Press") << "the finger's Reset trigger";

    // And round again.
    EXPECT_GT(FramesUntil([&] { return tutorial->m_released; }), 0);
    EXPECT_GT(FramesUntil([&] { return tutorial->m_wait; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, TutorialCycle,
                         ::testing::Values(TargetCase{"PlainTarget", false}, TargetCase{"PinTarget", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, CreationFindsTheBoardAndLightsEachAnchorForItsRope) {
    LoadWith({RopeNode("Rope", -2, -2), RopeNode("Rope2", 2, 2), PinNode("P", 1, 1), TutorialNode(kStraight, {0, -2})});
    EXPECT_EQ(tutorial->m_ropes.size(), 2u);
    EXPECT_EQ(tutorial->m_pins.size(), 3u);  // the board pin and the two anchor pins
    EXPECT_EQ(tutorial->m_collisionMask, 1 << engine::ProjectSettings::NameToLayer("Pins"));
    EXPECT_EQ(tutorial->RopeLine.get(), Find("Tutorial")->GetComponent<engine::LineRenderer>());
    Pin* anchor = PinAt("Rope/Anchor/Pin");
    Pin* anchor2 = PinAt("Rope2/Anchor/Pin");
    EXPECT_TRUE(anchor->IsOn());
    EXPECT_TRUE(anchor->IsSnappedBy(Rope("Rope")));
    EXPECT_FALSE(anchor->IsSnappedBy(Rope("Rope2")));
    EXPECT_TRUE(anchor2->IsSnappedBy(Rope("Rope2")));
    EXPECT_FALSE(PinAt("P")->IsOn());
}

TEST_F(TutorialTest, AnchorsLitBeforeTheirPinsWereCreatedStillShowTheLitSkin) {
    // The demonstration listed first: its creation runs before the pins build their skins.
    Json root = Json::parse(R"({"name": "Root", "components": [{"type": "GameManager",
        "stringSkins": "catalogs/string_skins.json", "boardSkins": "catalogs/board_skins.json",
        "pinSkins": "catalogs/pin_skins.json"}]})");
    LoadWith({root, TutorialNode(kStraight, {0, -2}), RopeNode("Rope", -2, -2)});
    Pin* anchor = PinAt("Rope/Anchor/Pin");
    ASSERT_TRUE(anchor->IsOn());
    ASSERT_NE(anchor->m_renderer.get(), nullptr);
    EXPECT_EQ(anchor->m_renderer->material()->color(), engine::Color::white());
}

// --- the demo line -----------------------------------------------------------------------------

TEST_F(TutorialTest, TheLineBendsAroundARealPinLightsItForEveryRopeAndStraightensAgain) {
    // Right along y = -2, then up past the pin at (-1, -1.8), then back down.
    std::vector<Key> path{{0, -2, -2}, {0.4f, 0, -2}, {0.8f, 0, 0}, {1.2f, 0, -2.6f}, {1.3f, 0, -2.6f}};
    LoadWith({RopeNode("Rope", -2, -2), RopeNode("Rope2", 3, 3), PinNode("P", -1, -1.8f),
              TutorialNode(path, {3, -3}, "", 5)});
    Pin* pin = PinAt("P");
    int activations = 0;
    pin->OnActivatePin.AddListener([&](Pin*) { ++activations; });
    size_t ticks = HapticCount(engine::HapticTypes::LightImpact);

    int bent = FramesUntil([&] { return tutorial->ConnectedPoints.size() == 3; }, 90);
    ASSERT_GT(bent, 0);
    EXPECT_GT(Seconds(bent), 0.4f) << "no bend while the line runs past the pin";
    Vec3 bend = tutorial->ConnectedPoints[1];
    EXPECT_NEAR(Vec2::Distance(Vec2(bend), Vec2(-1, -1.8f)), 0.12f + 0.02f, 0.01f) << "just outside the pin";
    EXPECT_FLOAT_EQ(bend.z, 0);
    EXPECT_TRUE(pin->IsOn());
    EXPECT_TRUE(pin->IsSnappedBy(Rope("Rope")));
    EXPECT_TRUE(pin->IsSnappedBy(Rope("Rope2")));
    EXPECT_EQ(activations, 2) << "one activation per rope";
    EXPECT_TRUE(pin->pinGlow->activeSelf());
    EXPECT_EQ(HapticCount(engine::HapticTypes::LightImpact), ticks + 1) << "the pin's usual tick, once";

    EXPECT_EQ(tutorial->RopeLine->positionCount(), 3);

    // Down below the start line the view back is clear: the bend goes, the pin stays lit.
    int straight = FramesUntil([&] { return tutorial->ConnectedPoints.size() == 2; }, 60);
    ASSERT_GT(straight, 0);
    EXPECT_TRUE(pin->IsOn()) << "only the reset puts the demonstration's pins out";
    EXPECT_EQ(tutorial->RopeLine->positionCount(), 2);
}

// The newest bend stays while the handle cannot see the middle of the segment before it, or
// while the bend is straight within half a degree on the positive side.
struct BendCase {
    const char* name;
    float degrees;  // direction from the bend to the handle; the segment before comes from 180°
    bool blocked;   // a pin between the handle and the middle of the segment before the bend
    bool kept;
};

class TutorialBend : public TutorialTest, public ::testing::WithParamInterface<BendCase> {};

TEST_P(TutorialBend, KeepsOrDropsTheNewestBend) {
    const BendCase& c = GetParam();
    std::vector<Json> objects{RopeNode("Rope", 4, 4), TutorialNode({{0, -2, -2}, {5, -2, -2}}, {4, -4}, "", 5)};
    if (c.blocked) objects.push_back(PinNode("Blocker", -1.25f, -1.5f));
    LoadWith(objects);
    Drag()->SetEnabled(false);
    const Vec3 bend{-1, -2, 0};
    float r = c.degrees / 57.29578f;
    tutorial->m_handle->SetPosition(bend + Vec3(std::cos(r), std::sin(r), 0));
    tutorial->ConnectedPoints = {StartPos() + Vec3(0, 0, 0.1f), bend, Vec3{}};
    tutorial->FixedUpdate();
    const auto& p = tutorial->ConnectedPoints;
    ASSERT_EQ(p.size(), c.kept ? 3u : 2u);
    // The line starts 0.1 behind the start and ends 0.1 in front of the handle's rim, toward the
    // point before the end (the bend, or the start once the bend is gone).
    EXPECT_EQ(p.front(), StartPos() + Vec3(0, 0, 0.1f));
    Vec3 towardPrev = (p[p.size() - 2] - HandlePos()).normalized() * 0.25f;
    EXPECT_LT(Vec3::Distance(p.back(), HandlePos() + towardPrev - Vec3(0, 0, 0.1f)), 1e-4f);
    EXPECT_EQ(tutorial->RopeLine->positionCount(), static_cast<int>(p.size()));
}

INSTANTIATE_TEST_SUITE_P(Angles, TutorialBend,
                         ::testing::Values(BendCase{"Straight", 0, false, true},
                                           BendCase{"QuarterDegreePositive", 0.3f, false, true},
                                           BendCase{"JustOverHalfADegree", 0.6f, false, false},
                                           BendCase{"QuarterDegreeNegative", -0.3f, false, false},
                                           BendCase{"RightAngleClear", 90, false, false},
                                           BendCase{"RightAngleBlockedByAPin", 90, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- reset ---------------------------------------------------------------------------------------

TEST_F(TutorialTest, ResetPutsEveryPinOutForEveryRopeAndRelightsTheAnchors) {
    LoadWith({RopeNode("Rope", -2, -2), RopeNode("Rope2", 2, 2), PinNode("P", 1, -1), TutorialNode(kStraight, {0, -2})});
    PullRope* rope = Rope("Rope");
    PullRope* rope2 = Rope("Rope2");
    Pin* p = PinAt("P");
    Pin* anchor = PinAt("Rope/Anchor/Pin");
    p->ActivatePin(rope);
    p->ActivatePin(rope2);
    anchor->ActivatePin(rope2);  // lit by the other rope too
    p->m_range->SetActive(true);
    std::vector<bool> ranges;
    p->OnRange.AddListener([&](bool inRange) { ranges.push_back(inRange); });
    engine::Transform* finger = tutorial->m_fingerAnimator->transform();
    finger->SetLocalPosition({0.7f, 0.8f, 0});
    finger->SetLocalScale({2, 2, 2});
    finger->SetLocalEulerAngles({0, 0, 90});
    Frames(40);

    tutorial->Reset();
    EXPECT_FALSE(p->IsOn());
    EXPECT_TRUE(p->ropesSnapped.empty());
    EXPECT_FALSE(p->m_range->activeSelf()) << "the range marker is hidden";
    EXPECT_EQ(ranges, (std::vector<bool>{false, false})) << "range left once per rope";
    EXPECT_TRUE(anchor->IsOn());
    EXPECT_TRUE(anchor->IsSnappedBy(rope));
    EXPECT_FALSE(anchor->IsSnappedBy(rope2)) << "each anchor is lit again for its own rope only";
    EXPECT_TRUE(PinAt("Rope2/Anchor/Pin")->IsSnappedBy(rope2));
    EXPECT_EQ(tutorial->ConnectedPoints.size(), 2u);
    EXPECT_EQ(tutorial->RopeLine->positionCount(), 2);
    EXPECT_FALSE(tutorial->m_wait);
    EXPECT_FALSE(tutorial->m_released);
    EXPECT_EQ(HandlePos(), StartPos());
    EXPECT_EQ(finger->localPosition(), tutorial->m_position);
    EXPECT_EQ(finger->localScale(), tutorial->m_scale);
    EXPECT_LT(Vec3::Distance(finger->localEulerAngles(), tutorial->m_euler), 1e-3f);
    EXPECT_TRUE(tutorial->m_fingerAnimator->IsTriggerSet("Reset"));
}

// --- hiding and showing ----------------------------------------------------------------------

TEST_F(TutorialTest, AGrabHidesTheDemonstrationAndTheRopesReturnShowsItAgain) {
    std::vector<Key> path{{0, 0, -3}, {0.6f, 0, 0}};
    LoadWith({RopeNode("Rope", -2, -2), PinNode("P", 0, -1.5f), TutorialNode(path, {0.1f, 0.3f}, "", 0.5f)});
    PullRope* rope = Rope("Rope");
    ASSERT_GT(FramesUntil([&] { return PinAt("P")->IsOn(); }, 60), 0) << "the demo lights P on its way";

    Press(-2, -2);
    ASSERT_TRUE(rope->m_clicked);
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_FALSE(PinAt("P")->IsOn()) << "reset before hiding";
    EXPECT_EQ(tutorial->ConnectedPoints.size(), 2u);
    EXPECT_EQ(HandlePos(), StartPos());
    EXPECT_TRUE(PinAt("Rope/Anchor/Pin")->IsOn()) << "the grabbed rope lights its own anchor";
    Frames(60);
    EXPECT_FALSE(PinAt("P")->IsOn()) << "a hidden demonstration does nothing";

    // Let go away from any dock: the rope walks home and the demonstration comes back.
    AimAlong({-2, -2}, {-2, -1});
    Release();
    ASSERT_GT(FramesUntil([&] { return !rope->m_returning && tutorial->gameObject()->activeSelf(); }, 240), 0);
    EXPECT_FALSE(rope->m_returning);
    // Its waiting loop runs again: a full cycle ends in a reset.
    ASSERT_GT(FramesUntil([&] { return tutorial->m_wait; }, 240), 0);
    ASSERT_GT(FramesUntil([&] { return !tutorial->m_wait; }, 60), 0);
    EXPECT_FALSE(tutorial->m_released);
}

TEST_F(TutorialTest, ARopeLeftOnTheBoardKeepsTheDemonstrationHiddenAndItsPinsLit) {
    LoadWith({RopeNode("Rope", -2, -2), RopeNode("Docked", 2, -2), PinNode("P", 1, 1), TutorialNode(kStraight, {0, -2})});
    PullRope* rope = Rope("Rope");
    PullRope* docked = Rope("Docked");
    LeaveAway(docked, 2, 0);
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    PinAt("P")->ActivatePin(docked);  // a pin the docked rope lights

    // Another rope is grabbed and returns; the docked rope is still away.
    Press(-2, -2);
    AimAlong({-2, -2}, {-2, -1.2f});
    Release();
    ASSERT_GT(FramesUntil([&] { return !rope->m_returning; }, 240), 0);
    Frames(2);
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_TRUE(PinAt("P")->IsOn()) << "the demonstration does not reset pins a docked rope lights";

    // Once the docked rope is home too (a hint pulls it back), the demonstration returns.
    docked->StartCoroutine(docked->ReturnRope());
    ASSERT_GT(FramesUntil([&] { return tutorial->gameObject()->activeSelf(); }, 240), 0);
    ASSERT_GT(FramesUntil([&] { return tutorial->m_wait; }, 240), 0) << "and runs its cycle";
}

}  // namespace
}  // namespace ropetest

namespace ropetest {
namespace {

// The demo scene, written by tools/tutorial_clip.py the way a level scene carries the prefab:
// the demonstration wraps the outline pin LM on its way into RopeB's anchor dock, and the board's
// hint system marks the second pin of each rope with four or more required pins.
TEST_F(TutorialTest, TheDemoSceneShowsRopeAsRunAroundLMIntoItsDock) {
    engine::Scene* scene = engine::World::Get().CreateScene("tutorial_demo");
    scene->isLoaded = true;
    ASSERT_TRUE(engine::SceneLoader::LoadInto(scene, "scenes/tutorial_demo.json"));
    tutorial = Find("Tutorial")->GetComponent<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    Frames(1);
    engine::Transform* dock = Find("Level/Ropes/RopeB/Anchor/Pin/Dock")->transform();
    ASSERT_EQ(tutorial->m_snappingPoint.get(), dock);
    Pin* lm = PinAt("Level/Board/Pins/LM");
    ASSERT_GT(FramesUntil([&] { return tutorial->m_wait; }, 400), 0);
    EXPECT_TRUE(lm->IsOn()) << "the line caught LM";
    // Bends only at LM (the swing round it may catch its rim twice).
    const auto& p = tutorial->ConnectedPoints;
    ASSERT_GE(p.size(), 3u);
    for (size_t i = 1; i + 1 < p.size(); ++i)
        EXPECT_LT(Vec2::Distance(Vec2(p[i]), Vec2(lm->transform()->position())), 0.2f) << "bend " << i;
    EXPECT_EQ(HandlePos(), dock->position());
    for (const char* other : {"D1", "D2", "D3", "D4", "BM", "RL"})
        EXPECT_FALSE(PinAt(std::string("Level/Board/Pins/") + other)->IsOn()) << other;

    auto* hints = Find("Level")->GetComponent<HintSystem>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->allRopes.size(), 3u);
    hints->StartHints();
    Frames(30);
    EXPECT_TRUE(PinAt("Level/Board/Pins/BM")->m_hintActive);
    EXPECT_TRUE(PinAt("Level/Board/Pins/RR")->m_hintActive);
    EXPECT_FALSE(PinAt("Level/Board/Pins/LM")->m_hintActive);
    EXPECT_FALSE(PinAt("Level/Board/Pins/BR")->m_hintActive);
}

}  // namespace
}  // namespace ropetest

#ifdef PINSTRING_BINARY_DIR
namespace {

using test_support::ReadFile;

// The headless player plays the sandbox's solution on the demo scene: each grab hides the
// demonstration, docked ropes keep it hidden, and no reset puts out the pins the docked ropes
// light, so the level is won.
TEST(TutorialScenario, TheSandboxSolutionStillWinsWithTheDemonstrationOnTheBoard) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pinstring_tutorial_demo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string solution = ReadFile(fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/sandbox.solution");
    ASSERT_FALSE(solution.empty());
    fs::path script = dir / "play.script";
    std::ofstream(script) << "frames 90\n" << solution << "frames 30\ndump " << (dir / "dump.json").string() << "\nquit\n";
    std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --scene tutorial_demo --window 270x480 --data-dir " +
                      (dir / "data").string() + " --script " + script.string() + " --log " + (dir / "log.txt").string() +
                      " > " + (dir / "out.txt").string() + " 2>&1";
    int code = std::system(cmd.c_str());
    std::string log = ReadFile(dir / "log.txt");
    engine::Json dump;
    std::string error;
    engine::ParseJson(ReadFile(dir / "dump.json"), dump, error);
    fs::remove_all(dir);
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("Level won"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    bool found = false;
    for (const auto& scene : dump.value("scenes", engine::Json::array()))
        for (const auto& o : scene.value("objects", engine::Json::array()))
            if (o.value("name", std::string()) == "Tutorial") {
                found = true;
                EXPECT_FALSE(o.value("activeSelf", true)) << "docked ropes keep the demonstration hidden";
            }
    EXPECT_TRUE(found);
}

}  // namespace
#endif
