// The quit prompt: Yes quits, No and the back key close it, and it takes the back key only while
// it is open.
#include "cosmetics/quit_pop_up.h"

#include <gtest/gtest.h>

#include "cosmetics/back_button_service.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

class QuitPopUpTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        prompt_ = engine::GameObject::Create("QuitPopUp")->AddComponent<QuitPopUp>();
        prompt_->gameObject()->SetActive(false);
    }
    QuitPopUp* prompt_ = nullptr;
};

TEST_F(QuitPopUpTest, RegisteredForTheBackKeyOnlyWhileOpen) {
    EXPECT_TRUE(BackButtonService::Instance()->handlers().empty());
    QuitPopUp::ShowQuitPrompt();
    EXPECT_EQ(BackButtonService::Instance()->handlers(), std::vector<IBackButtonHandler*>{prompt_});
    QuitPopUp::ShowQuitPrompt();  // already open: not registered twice
    EXPECT_FALSE(log.Contains("already contained"));
    EXPECT_TRUE(prompt_->HandleBackButton());
    EXPECT_FALSE(prompt_->gameObject()->activeSelf());
    EXPECT_TRUE(BackButtonService::Instance()->handlers().empty());
}

TEST_F(QuitPopUpTest, TheButtonsAnswer) {
    QuitPopUp::ShowQuitPrompt();
    EXPECT_TRUE(prompt_->gameObject()->SendMessage("No"));
    EXPECT_FALSE(prompt_->gameObject()->activeSelf());
    EXPECT_FALSE(engine::Application::quitRequested());
    QuitPopUp::ShowQuitPrompt();
    EXPECT_TRUE(prompt_->gameObject()->SendMessage("Yes"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The prompt's template, as the main scene instances it: its buttons reach Yes and No.
TEST(QuitPopUpPrefab, TheTemplatesButtonsAnswer) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    engine::GameObject* root =
        engine::Instantiate(engine::PrefabRef{"prefabs/ui/quit_pop_up.json"});
    ASSERT_NE(root, nullptr);
    QuitPopUp::ShowQuitPrompt();
    engine::Transform* prompt = root->transform()->Find("QuitPopUp");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->gameObject()->activeSelf());
    engine::Transform* no = root->transform()->Find("QuitPopUp/Panel/No");
    ASSERT_NE(no, nullptr);
    no->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(prompt->gameObject()->activeSelf());
    engine::EngineRuntime::ResetForTests();
}

}  // namespace
}  // namespace servicestest
