// The accessibility switches: each is a preference read when a level is created, and each
// changes that level: patterned ropes no two alike, shape-marked lit pins, the level's buttons
// mirrored, larger text that still fits its rectangles at 1080x1920 and 1080x2340, shorter star
// reveals without bursts (and no confetti on the won screen).
#include "cosmetics/accessibility_applier.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cosmetics/accessibility.h"
#include "cosmetics/lit_pin_marker.h"
#include "cosmetics/pop_in_effect.h"
#include "cosmetics/star_fx_controller.h"
#include "engine/platform/preferences.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/end_screen.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"
#include "tests/rope/rope_fixture.h"

namespace {

using ropetest::Json;
using ropetest::Vec2;

// Builds a playable level under a chosen set of switches. Tests call MakeLevel, once or several
// times, then compare what the level's components hold with what the switch should have changed.
class AccessibilityTest : public ropetest::RopeTest {
  protected:
    // Two ropes of one colour, a pin each can wrap, and the level's interface as levels have it.
    void MakeLevel(const std::map<std::string, int>& switches) {
        // The first call uses the scene the test framework has already set up; later calls tear it
        // down and start afresh. Pointers into the earlier level must not be used afterwards, so
        // tests that compare two levels keep copies of plain values.
        if (made_) {
            TearDown();
            SetUp();
        }
        made_ = true;
        // Preferences are cleared before the requested ones are set, so a switch from an earlier
        // level cannot leak in. Both steps have to come before Load, because the switches are read
        // while the level is being created.
        for (const char* key : {Accessibility::kPatternsAlways, Accessibility::kLitShapes, Accessibility::kLeftHanded,
                                Accessibility::kLargeText, Accessibility::kReducedMotion})
            engine::Preferences::DeleteKey(key);
        for (const auto& [key, value] : switches) engine::Preferences::SetInt(key, value);
        const Json red = Json::array({0.9, 0.3, 0.2, 1});
        // Both ropes get the same red, so a difference between their materials cannot come from
        // their colour.
        Load({PinWithDock("P1", 1.5f, 0.0f, 0.0f, -0.6f), PinNode("P2", -1.5f, 0.0f),
              RopeNode("RopeA", 0.0f, 2.0f, Json{{"m_ropeColor", red}, {"m_ropeLength", 12.0f}}),
              RopeNode("RopeB", 0.0f, -2.5f, Json{{"m_ropeColor", red}, {"m_ropeLength", 12.0f}}),
              Json{{"prefab", "prefabs/ui/level_ui.json"}}});
        Frames(2);
        applier = Find("LevelUI")->GetComponent<AccessibilityApplier>();
        ASSERT_NE(applier, nullptr);
    }
    // The material's path stands for the rope's look, and a rope without a material gives an empty
    // string. Two ropes compare equal when they use the same material file.
    static std::string Pattern(const char* rope) {
        const engine::Material* m = Rope(rope)->RopeLine()->activeMaterial();
        return m ? m->path : "";
    }
    // The rectangle is in world space, so buttons can be compared with the screen width whatever
    // their anchors are.
    static engine::Rect ButtonRect(const char* name) {
        return Find("LevelUI")->transform()->Find(std::string("LevelCanvas/") + name)->gameObject()->GetComponent<engine::RectTransform>()->worldRect();
    }
    AccessibilityApplier* applier = nullptr;
    bool made_ = false;
};

TEST_F(AccessibilityTest, EverySwitchIsOffByDefaultAndChangesNothing) {
    MakeLevel({});
    EXPECT_FALSE(applier->patternsApplied || applier->litShapesApplied || applier->leftHandedApplied ||
                 applier->largeTextApplied || applier->reducedMotionApplied);
    EXPECT_EQ(Pattern("RopeA"), Pattern("RopeB"));  // one skin for every rope
    EXPECT_EQ(PinAt("P1")->transform()->Find("LitMark"), nullptr);
}

// The patterns have to differ and also carry a real texture; different paths alone would not show
// that anything is drawn.
TEST_F(AccessibilityTest, PatternsGiveRopesOfOneColourDifferentPatterns) {
    MakeLevel({{Accessibility::kPatternsAlways, 1}});
    EXPECT_TRUE(applier->patternsApplied);
    EXPECT_NE(Pattern("RopeA"), Pattern("RopeB"));
    for (const char* rope : {"RopeA", "RopeB"})
        EXPECT_TRUE(Rope(rope)->RopeLine()->activeMaterial()->mainTexture.valid()) << rope;
}

TEST_F(AccessibilityTest, LitPinsCarryAMarkExactlyWhileLit) {
    MakeLevel({{Accessibility::kLitShapes, 1}});
    engine::Transform* mark = PinAt("P1")->transform()->Find("LitMark");
    ASSERT_NE(mark, nullptr);
    auto* sprite = mark->gameObject()->GetComponent<engine::SpriteRenderer>();
    // The mark exists from the start and is only switched on and off, so the test watches the
    // sprite's enabled state and not whether the object is there.
    EXPECT_FALSE(sprite->enabled());
    // Rope A wraps P1 and docks below it.
    Press(0, 2);
    Vec2 at{0, 2};
    // From the anchor at (0, 2) the rope end passes to the right of P1, which is at x 1.5, goes
    // down beyond it at x 2.2, then comes back left to the dock at (1.5, -0.6). That bends the
    // rope round the pin. `at` follows along because each stretch begins where the last one ended.
    for (Vec2 w : {Vec2{2.2f, 0.6f}, Vec2{2.2f, -0.4f}, Vec2{1.5f, -0.6f}}) {
        AimAlong(at, w);
        at = w;
    }
    Frames(30);
    Release();
    Frames(30);
    // Fatal, because the state of the mark says nothing unless the pin really became lit.
    ASSERT_TRUE(PinAt("P1")->IsOn());
    EXPECT_TRUE(sprite->enabled());
    // P2 was never touched, so its mark staying off shows that marks follow their own pin and do
    // not all light together.
    EXPECT_FALSE(PinAt("P2")->transform()->Find("LitMark")->gameObject()->GetComponent<engine::SpriteRenderer>()->enabled());
}

TEST_F(AccessibilityTest, LeftHandedMirrorsTheLevelButtons) {
    MakeLevel({});
    // Rectangles are copied by value, since the second MakeLevel destroys the buttons they were
    // read from.
    std::map<std::string, engine::Rect> before;
    for (const char* b : {"Back", "Restart", "Hint", "Skip"}) before[b] = ButtonRect(b);
    MakeLevel({{Accessibility::kLeftHanded, 1}});
    EXPECT_TRUE(applier->leftHandedApplied);
    const float w = static_cast<float>(engine::Screen::width);
    for (const auto& [name, r] : before) {
        // Mirroring swaps the distances to the left and right edges. On a screen 1080 wide, a
        // button at x 40 with width 120 would move to 1080 - 160 = 920. Height on the screen and
        // width stay the same, and half a pixel is allowed for rounding.
        engine::Rect now = ButtonRect(name.c_str());
        EXPECT_NEAR(now.x, w - (r.x + r.width), 0.5f) << name;
        EXPECT_NEAR(now.y, r.y, 0.5f) << name;
        EXPECT_NEAR(now.width, r.width, 0.5f) << name;
    }
    // Back now sits where restart was, on the right; restart on the left.
    EXPECT_GT(ButtonRect("Back").x, w / 2);
    EXPECT_LT(ButtonRect("Restart").x, w / 2);
}

// Every label inside its rectangle: the longest line's width and the wrapped height.
void ExpectTextsFit(engine::GameObject* root, const std::string& where) {
    // Half a unit of slack absorbs rounding in the layout. The message carries the screen size,
    // the text and the object's name, enough to find the label that overflows.
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true)) {
        const engine::Rect r = t->rectTransform()->rect();
        EXPECT_LE(t->preferredWidth(), r.width + 0.5f) << where << ": '" << t->text << "' on " << t->gameObject()->name;
        EXPECT_LE(t->preferredHeight(), r.height + 0.5f) << where << ": '" << t->text << "' on " << t->gameObject()->name;
    }
}

TEST_F(AccessibilityTest, LargerTextScalesEveryLabelAndStillFits) {
    MakeLevel({});
    std::map<std::string, int> sizes;
    // Sizes are stored by object path because the labels themselves are replaced when the level is
    // rebuilt.
    for (engine::Text* t : Find("LevelUI")->GetComponentsInChildren<engine::Text>(true)) sizes[t->gameObject()->path()] = t->fontSize;
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        engine::Screen::SetSize(w, h);
        MakeLevel({{Accessibility::kLargeText, 1}});
        engine::Screen::SetSize(w, h);  // MakeLevel's reset puts the default size back
        // One frame lets the layout take up the restored screen size before any label is measured.
        Frames(1);
        EXPECT_TRUE(applier->largeTextApplied);
        // Sizes are scaled by 1.25 and rounded to the nearest whole number, halves upward: 30
        // gives 37.5 and so 38. A label missing from the first level would be looked up as 0 and
        // fail the comparison.
        for (engine::Text* t : Find("LevelUI")->GetComponentsInChildren<engine::Text>(true))
            EXPECT_EQ(t->fontSize, static_cast<int>(std::lround(sizes[t->gameObject()->path()] * 1.25f))) << t->gameObject()->path();
        // The title holds the longest it will: a two-digit level.
        Find("LevelUI/LevelCanvas/TitlePlate/Title")->GetComponent<engine::Text>()->text = "Level 88";
        ExpectTextsFit(Find("LevelUI"), std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST_F(AccessibilityTest, ReducedMotionShortensTheRevealAndDropsBursts) {
    MakeLevel({});
    // The normal delay is read from a level without the switch, so the test needs no fixed number
    // and still holds when the delay is tuned.
    const float delay = engine::FindObjectOfType<starFxController>(true)->delay;
    MakeLevel({{Accessibility::kReducedMotion, 1}});
    EXPECT_TRUE(applier->reducedMotionApplied);
    EXPECT_LT(engine::FindObjectOfType<starFxController>(true)->delay, delay);
    auto pops = engine::FindObjectsOfType<PopInEffect>(true);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(pops.empty());
    for (PopInEffect* p : pops) {
        EXPECT_LE(p->duration, 0.1f);
        EXPECT_EQ(p->burstCount, 0);
    }
}

TEST_F(AccessibilityTest, TheWonScreenBurstsConfettiUnlessLessMotionIsOn) {
    // The full motion round is the control: without it, a count of zero in the other round could
    // just mean that the confetti never works.
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        MakeLevel({{Accessibility::kReducedMotion, reduced}});
        EndScreen* end = Find("LevelUI")->GetComponent<EndScreen>();
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->confetti.get(), nullptr);
        end->ShowEndScreen();
        Frames(1);
        int particles = 0;
        // The effect may be spread over several particle systems, so their counts are added up.
        for (auto* ps : end->confetti->GetComponentsInChildren<engine::ParticleSystem>(true)) particles += ps->particleCount();
        if (reduced) {
            EXPECT_EQ(particles, 0);
        } else {
            EXPECT_GT(particles, 40);
        }
    }
}

TEST_F(AccessibilityTest, ReducedMotionFinishesTheButtonFadesAtOnce) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        MakeLevel({{Accessibility::kReducedMotion, reduced}});
        auto* skip = Find("LevelUI")->transform()->Find("LevelCanvas/Skip")->gameObject();
        // The button is made active first so that its fade is handled during the frames that
        // follow.
        skip->SetActive(true);
        auto* group = skip->GetComponent<engine::CanvasGroup>();
        // A fade in as the level controller runs one: a little more every frame.
        for (float a : {0.0f, 0.05f, 0.1f}) {
            group->alpha = a;
            Frames(1);
        }
        EXPECT_FLOAT_EQ(group->alpha, reduced ? 1.0f : 0.1f);
        // The same in the other direction: 0.9 to 0.85 is falling, so reduced motion ends at 0,
        // while full motion keeps 0.85.
        for (float a : {0.9f, 0.85f}) {  // and out again
            group->alpha = a;
            Frames(1);
        }
        EXPECT_FLOAT_EQ(group->alpha, reduced ? 0.0f : 0.85f);
    }
}

TEST_F(AccessibilityTest, ASwitchTakesEffectWithTheNextLevel) {
    MakeLevel({});
    // Set directly and not through MakeLevel, so the preference changes while the level is already
    // running.
    engine::Preferences::SetInt(Accessibility::kLitShapes, 1);
    Frames(5);
    EXPECT_EQ(PinAt("P1")->transform()->Find("LitMark"), nullptr);  // this level stays as it was made
    // The switch is passed again because MakeLevel deletes the stored preferences before it builds
    // the next level.
    MakeLevel({{Accessibility::kLitShapes, 1}});
    EXPECT_NE(PinAt("P1")->transform()->Find("LitMark"), nullptr);
}

}  // namespace
