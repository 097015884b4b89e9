// The effect switcher over the shipped effect templates: each change clears every "Effects"
// object and spawns the chosen background and star effect, background 0 is none, the newest
// star reveal gets the star count, and variants the lists do not hold spawn nothing. Also the
// effects scene and the end-screen stars as content.
#include "cosmetics/vfx_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cosmetics/pop_in_effect.h"
#include "cosmetics/star_fx_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "tests/support/engine_fixture.h"

namespace {

// Calls the change methods of vfxController and reads back which objects carry the "Effects" tag,
// as a sorted list of names. Make fills the prefab lists with shipped templates, and a first frame
// lets the controller take its starting values. A further frame after a change lets the replaced
// objects go before the names are read. The last two tests use content in place of Make: the
// effects scene, driven by its buttons, and the end-screen stars.
std::vector<std::string> EffectNames() {
    std::vector<std::string> names;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Effects")) names.push_back(go->name);
    // Sorted so that the comparison with a fixed list does not depend on the order in which the
    // objects are found.
    std::sort(names.begin(), names.end());
    return names;
}

class VfxControllerTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ProjectSettings::Load();  // the "Effects" tag
    }
    // Style 0 gets two variants and style 2 only one, and the expected effects in the tests rest
    // on these counts. The host object is only named Effects and does not carry the tag, so
    // EffectNames leaves it out.
    vfxController* Make() {
        auto* vfx = engine::GameObject::Create("Effects")->AddComponent<vfxController>();
        vfx->starFx01Prefabs = {{"prefabs/fx/stars_gold_sparkle.json"}, {"prefabs/fx/stars_gold_ring.json"}};
        vfx->starFx03Prefabs = {{"prefabs/fx/stars_sparkle_confetti.json"}};
        vfx->bgFxPrefabs = {{""}, {"prefabs/fx/bg_rays.json"}, {"prefabs/fx/bg_sparkles.json"}};
        return vfx;
    }
};

TEST_F(VfxControllerTest, StartsWithTheFirstStyleThreeStarsAndTheFirstBackground) {
    vfxController* vfx = Make();
    // Both values differ from the expected start, which shows that the first frame overwrites them
    // with 3 stars and background 1.
    vfx->currentLevel = 1;
    vfx->currentBgFx = 0;
    Frames(1);
    EXPECT_EQ(vfx->currentStarImage, 0);
    EXPECT_EQ(vfx->currentStarFx, 0);
    EXPECT_EQ(vfx->currentLevel, 3);
    EXPECT_EQ(vfx->currentBgFx, 1);
    EXPECT_TRUE(EffectNames().empty()) << "nothing is spawned before a change";
}

TEST_F(VfxControllerTest, EachChangeReplacesTheEffects) {
    vfxController* vfx = Make();
    Frames(1);
    struct Step {
        void (vfxController::*change)(int);
        int value;
        std::vector<std::string> effects;  // tagged objects once the frame ends
    };
    // The steps build on each other, since a choice stays until it is changed. Star variant 1 from
    // the second step is still set when style 2 is chosen, and its list holds only variant 0, so
    // no star effect appears until the variant goes back to 0. Background 0 from the fourth step
    // likewise keeps the later lists free of a background.
    const Step steps[] = {
        {&vfxController::ChangedLevel, 2, {"Bg_rays(Clone)", "Stars_gold_sparkle(Clone)"}},
        {&vfxController::ChangedStarFX, 1, {"Bg_rays(Clone)", "Stars_gold_ring(Clone)"}},
        {&vfxController::ChangedBgFx, 2, {"Bg_sparkles(Clone)", "Stars_gold_ring(Clone)"}},
        {&vfxController::ChangedBgFx, 0, {"Stars_gold_ring(Clone)"}},
        {&vfxController::ChangedStarImage, 2, {}},  // style 3 holds no variant 1
        {&vfxController::ChangedStarFX, 0, {"Stars_sparkle_confetti(Clone)"}},
        {&vfxController::ChangedStarImage, 7, {}},  // no such style: only cleared
    };
    for (const Step& s : steps) {
        (vfx->*s.change)(s.value);
        // Read before the frame ends, the names could still include the effects that the change
        // has just destroyed.
        Frames(1);
        EXPECT_EQ(EffectNames(), s.effects) << "after setting " << s.value;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no star effect variant 1"));
    // Style 7 spawned nothing, so the one entry is the confetti effect that this change found and
    // cleared. The list is not emptied afterwards.
    EXPECT_EQ(vfx->DesStarFxObjs.size(), 1u) << "the star effect found on the last play";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(VfxControllerTest, TheNewStarRevealGetsTheStarCount) {
    vfxController* vfx = Make();
    Frames(1);
    vfx->ChangedLevel(1);
    // No frame lies between the change and this read: the star effect is spawned within
    // ChangedLevel, and its controller becomes the shared one at once.
    starFxController* reveal = starFxController::myStarFxController.get();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->gameObject()->name, "Stars_gold_sparkle(Clone)");
    EXPECT_EQ(reveal->ea, 1);
    Frames(120);
    EXPECT_TRUE(reveal->isEnd);
    int shown = 0;
    for (auto& star : reveal->starFX) shown += star->activeSelf();
    EXPECT_EQ(shown, 1);
}

TEST_F(VfxControllerTest, ButtonBindingsPassTheNumberAsText) {
    vfxController* vfx = Make();
    Frames(1);
    EXPECT_TRUE(vfx->gameObject()->SendMessage("ChangedBgFx", "0"));
    EXPECT_EQ(vfx->currentBgFx, 0);
    // The message counts as delivered even though its text is refused, so the result is true while
    // the level keeps the 3 it got in the first frame.
    EXPECT_TRUE(vfx->gameObject()->SendMessage("ChangedLevel", "two"));
    EXPECT_EQ(vfx->currentLevel, 3) << "not a number: unchanged";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'two' is not a number"));
}

TEST_F(VfxControllerTest, TheEffectsSceneButtonsDriveTheSwitcher) {
    ASSERT_NE(engine::SceneManager::LoadSceneNow("effects"), nullptr);
    Frames(1);
    // Without the (Clone) ending these are objects of the scene itself. They carry the tag too, so
    // the first change has to clear them just like spawned ones.
    EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Bg_rays", "Stars_gold_sparkle"})) << "the starting choices";
    auto press = [](const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::Button>()->Press();
    };
    press("Canvas/Panel/Style4");
    Frames(1);
    press("Canvas/Panel/Effect2");
    Frames(1);
    press("Canvas/Panel/Bg0");
    Frames(1);
    EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Stars_gem_ring(Clone)"}));
    // A count of 0 must reach the new reveal as it is and not be taken for a missing value.
    press("Canvas/Panel/Level0");
    Frames(1);
    EXPECT_EQ(starFxController::myStarFxController->ea, 0);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(VfxControllerTest, EndStarsPopInWithABurst) {
    engine::GameObject* stars = engine::Instantiate(engine::PrefabRef{"prefabs/fx/end_stars.json"});
    ASSERT_NE(stars, nullptr);
    auto* reveal = stars->GetComponent<starFxController>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->ea, 3);
    EXPECT_NEAR(reveal->delay, 0.35f, 1e-6f);
    // 22 frames are 0.367 s, just past the delay, so the star has only begun to grow and its burst
    // is still alive.
    Frames(22);  // the first star is due after 0.35 s
    engine::GameObject* first = reveal->starFX[0].get();
    ASSERT_TRUE(first->activeSelf());
    auto* pop = first->GetComponent<PopInEffect>();
    ASSERT_NE(pop, nullptr);
    EXPECT_LT(first->transform()->localScale().x, 1.0f) << "still growing";
    EXPECT_GT(pop->burst->particleCount(), 0);
    Frames(60);
    // An exact comparison: the growth has to finish on 1 itself, with no remainder left in the
    // scale.
    EXPECT_EQ(first->transform()->localScale(), (engine::Vec3{1, 1, 1}));
    Frames(60);
    // 142 frames have run, about 2.37 s. Three stars and the closing step need 4 * 0.35 = 1.4 s.
    EXPECT_TRUE(reveal->isEnd);
    for (auto& star : reveal->starFX) EXPECT_TRUE(star->activeSelf());
}

}  // namespace
