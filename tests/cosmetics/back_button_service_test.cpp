// The back-key dispatcher: last registered first, a false answer passes the press on, double
// registration, the SDK told of every press, the application back action opening the quit
// prompt, and the settings screen over a level's back button.
#include "cosmetics/back_button_service.h"

#include <gtest/gtest.h>

#include "cosmetics/quit_pop_up.h"
#include "cosmetics/settings_menu.h"
#include "engine/input/input.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

// A screen that records the presses it was offered and answers as told.
struct Screen : engine::Behaviour, IBackButtonHandler {
    ENGINE_COMPONENT(Screen)
    bool consumes = true;
    // Points at the list in the fixture, shared by all screens of a test, so the entries show the
    // order between screens. With null the screen answers without recording.
    std::vector<std::string>* order = nullptr;
    // Records the offer before answering, so a screen that declines still appears in the list.
    bool HandleBackButton() override {
        if (order) order->push_back(gameObject()->name);
        return consumes;
    }
};

class BackButtonServiceTest : public ServicesTest {
  protected:
    // Does not register the screen. The tests do that themselves, because the order of
    // registration is what they examine.
    Screen* MakeScreen(const std::string& name, bool consumes) {
        auto* s = engine::GameObject::Create(name)->AddComponent<Screen>();
        s->consumes = consumes;
        s->order = &order_;
        return s;
    }
    // The tap is queued and takes effect in the frame that follows, so results can be checked as
    // soon as this returns.
    void PressBack() {
        engine::Input::QueueKeyTap(engine::KeyCode::Escape);
        Frames(1);
    }
    // Grows over several presses; a test that wants the offers of one press alone clears it first.
    std::vector<std::string> order_;
};

TEST_F(BackButtonServiceTest, HandlersAreOfferedThePressFromTheLastRegistered) {
    struct Case {
        std::vector<bool> consumes;  // per screen, in registration order
        std::vector<std::string> offered;
        bool reachesTheApplication;
    };
    // In the first case S2 declines, S1 consumes the press and S0 is not asked. The press gets
    // through to the application when every screen declines, or when there is none.
    const Case cases[] = {
        {{false, true, false}, {"S2", "S1"}, false},
        {{true, true, true}, {"S2"}, false},
        {{true, false, false}, {"S2", "S1", "S0"}, false},
        {{false, false, false}, {"S2", "S1", "S0"}, true},
        {{}, {}, true},
    };
    for (const Case& c : cases) {
        // A new world for each case, so handlers and log lines of the previous one cannot count in
        // this one.
        TearDown();
        SetUp();
        order_.clear();
        // A new source starts its own count, so the 1 expected below stands for this press alone.
        source_ = std::make_shared<FakeSource>();
        UseFakes();
        // The last case registers no screen, so the service has to be brought into being here to
        // hear the press.
        BackButtonService::Instance();
        for (size_t i = 0; i < c.consumes.size(); ++i)
            BackButtonService::Register(MakeScreen(std::string(1, 'S').append(std::to_string(i)), c.consumes[i]));
        PressBack();
        // Comparing the whole list checks the order and also that no screen behind the consuming
        // one was offered the press.
        EXPECT_EQ(order_, c.offered);
        EXPECT_TRUE(log.Contains("===Back Button pressed"));
        EXPECT_EQ(source().backPressed, 1);  // the SDK hears every press; its answer is not used
        EXPECT_EQ(log.Contains("===processBackButton"), c.reachesTheApplication);
        EXPECT_EQ(log.Contains("===quit"), c.reachesTheApplication);
    }
}

TEST_F(BackButtonServiceTest, RegisteringTwiceWarnsAndNeedsTwoUnregisters) {
    // It declines, so the press moves on to its second entry; a consuming screen would be recorded
    // once and hide the duplicate.
    Screen* s = MakeScreen("Popup", false);
    BackButtonService::Register(s);
    EXPECT_FALSE(log.Contains("already contained"));
    BackButtonService::Register(s);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Popup (Screen) already contained in back button handler list"));
    // The warning does not reject the second registration: both entries are kept.
    EXPECT_EQ(BackButtonService::Instance()->handlers().size(), 2u);
    PressBack();
    EXPECT_EQ(order_, (std::vector<std::string>{"Popup", "Popup"}));
    // Takes out one entry, not every entry of that screen.
    BackButtonService::Unregister(s);
    order_.clear();
    PressBack();
    EXPECT_EQ(order_, std::vector<std::string>{"Popup"});  // still registered once
    BackButtonService::Unregister(s);
    BackButtonService::Unregister(s);  // not in the list: nothing happens
    EXPECT_TRUE(BackButtonService::Instance()->handlers().empty());
}

TEST_F(BackButtonServiceTest, TheServiceIsPersistentAndForgetsItsHandlersWhenReEnabled) {
    BackButtonService* service = BackButtonService::Instance();
    EXPECT_EQ(service->gameObject()->name, "BackButtonService");
    EXPECT_EQ(service->gameObject()->scene(), engine::World::Get().dontDestroyOnLoadScene());
    BackButtonService::Register(MakeScreen("A", true));
    // Switching the service off and on empties its list, so a screen that still wants the key has
    // to register again.
    service->SetEnabled(false);
    service->SetEnabled(true);
    EXPECT_TRUE(service->handlers().empty());
}

TEST_F(BackButtonServiceTest, ADestroyedHandlerIsNeverCalled) {
    // Registered last and set to consume: were it still called, it would be recorded and would
    // keep the press from Kept.
    Screen* gone = MakeScreen("Gone", true);
    BackButtonService::Register(MakeScreen("Kept", false));
    BackButtonService::Register(gone);
    engine::Object::Destroy(gone->gameObject());
    // Gives the destruction a frame to take effect before the key is pressed.
    Frames(1);
    PressBack();
    EXPECT_EQ(order_, std::vector<std::string>{"Kept"});
}

TEST_F(BackButtonServiceTest, AnUnhandledPressOpensTheQuitPromptAndTheNextOneClosesIt) {
    BackButtonService::Instance();  // made at start-up by the player
    auto* prompt = engine::GameObject::Create("QuitPopUp")->AddComponent<QuitPopUp>();
    // Hidden at first, so that the press is what opens it.
    prompt->gameObject()->SetActive(false);
    PressBack();
    EXPECT_TRUE(prompt->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("===quit"));
    // The first press logged "===quit"; without clearing, the check after the second press would
    // find that line.
    log.Clear();
    PressBack();  // the prompt consumes it: No()
    EXPECT_FALSE(prompt->gameObject()->activeSelf());
    EXPECT_FALSE(log.Contains("===quit"));
    // Closing the prompt with the back key dismisses it and does not ask the application to quit.
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackButtonServiceTest, WithoutAQuitPromptAnUnhandledPressChangesNothing) {
    BackButtonService::Instance();  // made at start-up by the player
    // An equal count afterwards shows that no prompt was created to stand in for the absent one.
    const size_t before = engine::World::Get().AllGameObjects().size();
    PressBack();
    EXPECT_TRUE(log.Contains("===quit"));
    EXPECT_EQ(engine::World::Get().AllGameObjects().size(), before);
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackButtonServiceTest, TheSettingsScreenOverALevelClosesFirst) {
    Screen* levelBack = MakeScreen("LevelBackButton", true);
    // Registered before the settings are opened, so the settings, coming later, are offered the
    // press first.
    BackButtonService::Register(levelBack);
    engine::GameObject* mainMenu = engine::GameObject::Create("MainMenu");
    engine::GameObject* settingsScreen = engine::GameObject::Create("Settings");
    settingsScreen->SetActive(false);
    auto* settings = settingsScreen->AddComponent<SettingsMenu>();
    settings->settingsMenu = settingsScreen;
    settings->mainMenu = mainMenu;
    // The test does not register the settings itself; opening them must do so for the next press
    // to reach them.
    settings->ToggleSettings(true);
    ASSERT_TRUE(settingsScreen->activeSelf());
    PressBack();
    EXPECT_FALSE(settingsScreen->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_TRUE(order_.empty());  // the level's back button was not offered the press
    // With the settings closed, the same key must get through to the level's button.
    PressBack();
    EXPECT_EQ(order_, std::vector<std::string>{"LevelBackButton"});
}

}  // namespace
}  // namespace servicestest
