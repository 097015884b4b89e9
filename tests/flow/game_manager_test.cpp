// GameManager's popups: the back key's application action and the rate-us request reach the
// objects the root references.
#include "cosmetics/back_button_service.h"
#include "engine/core/game_object.h"
#include "flow/game_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

class GameManagerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        quit = engine::GameObject::Create("QuitPopUp");
        quit->SetActive(false);
        rate = engine::GameObject::Create("RateUsPopup");
        rate->SetActive(false);
    }
    GameManager* root = nullptr;
    engine::GameObject* quit = nullptr;
    engine::GameObject* rate = nullptr;
};

TEST_F(GameManagerTest, PopupsOpenTheReferencedObjects) {
    root->QuitPopUp = quit;
    root->RateUsPopup = rate;
    ASSERT_EQ(GameManager::Instance(), root);
    root->ShowRateUs();
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_FALSE(quit->activeSelf());
    root->ShowQuitPopUp();
    EXPECT_TRUE(quit->activeSelf());
}

TEST_F(GameManagerTest, AnUnhandledBackPressOpensTheRootsQuitPrompt) {
    root->QuitPopUp = quit;
    auto* service = engine::GameObject::Create("BackButtonService")->AddComponent<BackButtonService>();
    Frames(1);
    service->ProcessBackPress();
    EXPECT_TRUE(quit->activeSelf());
    EXPECT_TRUE(log.Contains("===quit"));
}

}  // namespace
