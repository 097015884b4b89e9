// The grid's testing switch: only in development builds, flips the process-wide flag on a click
// and labels itself with the state.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "tests/flow/grid_fixture.h"

namespace {

class GridDebugToggleTest : public flowtest::GridTest {
  protected:
    void SetUp() override {
        GridTest::SetUp();
        debugBuild_ = engine::Application::isDebugBuild;
    }
    void TearDown() override {
        engine::Application::isDebugBuild = debugBuild_;
        GridTest::TearDown();
    }
    engine::GameObject* Toggle() {
        return grid->transform()->Find("DebugToggleLevels")->gameObject();
    }
    std::string Label() { return Toggle()->GetComponentInChildren<engine::Text>(true)->text; }
    bool debugBuild_ = false;
};

TEST_F(GridDebugToggleTest, HiddenOutsideDevelopmentBuilds) {
    engine::Application::isDebugBuild = false;
    ASSERT_NE(MakeGrid(), nullptr);
    EXPECT_FALSE(Toggle()->activeSelf());
}

TEST_F(GridDebugToggleTest, AClickFlipsTheSwitchAndTheLabelFollows) {
    engine::Application::isDebugBuild = true;
    ASSERT_NE(MakeGrid(), nullptr);
    ASSERT_TRUE(Toggle()->activeInHierarchy());
    EXPECT_EQ(Label(), "解锁级 关");
    auto* button = Toggle()->GetComponent<engine::Button>();
    button->Press();
    EXPECT_TRUE(DebugToggleLevels::showAllLevels);
    EXPECT_EQ(Label(), "解锁级 开");
    button->Press();
    EXPECT_FALSE(DebugToggleLevels::showAllLevels);
    EXPECT_EQ(Label(), "解锁级 关");

    // Switched elsewhere while hidden, the label is right again when it shows.
    Toggle()->SetActive(false);
    DebugToggleLevels::showAllLevels = true;
    Toggle()->SetActive(true);
    EXPECT_EQ(Label(), "解锁级 开");
    // The one listener it added: one flip per click.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

}  // namespace
