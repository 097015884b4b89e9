// The skins window as the main menu holds it (the window prefab under a canvas, the catalogs on
// the application root): filling tabs, reusing and hiding buttons, locks and prices against the
// completed-level count, choosing a skin, the tab headers, and opening and closing with the menu
// and the back key.
#include "cosmetics/skins_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cosmetics/back_button_service.h"
#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "cosmetics/skin_button.h"
#include "cosmetics/skins_menu.h"
#include "engine/render/assets.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

// Runs the skins window prefab under a canvas against small hand-made catalogs, so that button
// counts, prices and locks are known in advance. SetUp puts the catalogs on a GameManager; a test
// then stores completed levels or earlier choices, and calls Open, which instantiates the window
// and shows it through SkinsMenu. After that the tests switch tabs with ShowData or press buttons,
// and read the outcome from the button list, Preferences and the back key handlers. What the first
// fill should see has to be stored before Open. The demo scene test at the end repeats the path
// over the shipped catalogs.
std::shared_ptr<MaterialSkin> MaterialCatalog(const std::vector<int>& prices, const char* picture = nullptr) {
    auto catalog = std::make_shared<MaterialSkin>();
    catalog->path = "test materials";
    for (int price : prices) {
        MaterialSkin::SkinData skin;
        skin.price = price;
        skin.skinColor = engine::Color(0.2f, 0.4f, 0.6f, 1);
        // Only a catalog that was given a picture gets an image; otherwise the field keeps its
        // default.
        if (picture) skin.image = engine::Sprite::Create(engine::Assets::LoadTexture(picture));
        catalog->m_skins.push_back(skin);
    }
    return catalog;
}

// Leaves visualTemplate unset, as these tests look at price and color only. The red is read back
// from the pin image of a button.
std::shared_ptr<PrefabSkin> PrefabCatalog(const std::vector<int>& prices) {
    auto catalog = std::make_shared<PrefabSkin>();
    catalog->path = "test prefabs";
    for (int price : prices) {
        PrefabSkin::SkinData skin;
        skin.price = price;
        skin.color = engine::Color(0.9f, 0.1f, 0.1f, 1);
        catalog->m_skins.push_back(skin);
    }
    return catalog;
}

// root_ is usable after SetUp, the other pointers only after Open, so the helpers that walk the
// button list need Open to have run.
class SkinsWindowTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        root_ = engine::GameObject::Create("Root")->AddComponent<GameManager>();
        // Catalogs of 4, 2 and 6 skins make a tab change both shrink and grow the list. Each
        // begins with price 0, so skin 0 is unlocked even with no level completed.
        root_->boardSkins = MaterialCatalog({0, 3, 8, 15});
        root_->stringSkins = MaterialCatalog({0, 2}, "art/skins/string_cord_icon.svg");
        root_->pinSkins = PrefabCatalog({0, 5, 5, 9, 12, 20});
    }
    // The menu: a canvas with the main menu and the (closed) skins window, as the main scene
    // places them.
    void Open() {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::RectTransform::Ensure(canvas);
        canvas->AddComponent<engine::Canvas>();
        mainMenu_ = engine::GameObject::Create("MainMenu", canvas->transform());
        engine::RectTransform::Ensure(mainMenu_);
        windowObject_ = engine::Instantiate(engine::PrefabRef{"prefabs/ui/skins_window.json"}, canvas->transform());
        // The ASSERT macros return from the function they stand in, which is why Open returns void
        // and hands its results over through the members.
        ASSERT_NE(windowObject_, nullptr);
        EXPECT_FALSE(windowObject_->activeSelf()) << "the window starts closed";
        menu_ = windowObject_->GetComponent<SkinsMenu>();
        window_ = windowObject_->GetComponent<SkinsWindow>();
        ASSERT_NE(menu_, nullptr);
        ASSERT_NE(window_, nullptr);
        // Has to be bound before the toggle: ToggleSkins hides this object as it opens the window,
        // and bound later the main menu would stay visible.
        menu_->mainMenu = mainMenu_;
        menu_->ToggleSkins(true);
    }
    engine::Transform* List() const { return window_->content->transform(); }
    SkinButton* ButtonAt(int i) const { return List()->GetChild(i)->gameObject()->GetComponent<SkinButton>(); }
    // Surplus buttons are hidden but stay in the list, so childCount cannot tell how many are on
    // screen. Each activeSelf adds 0 or 1.
    int ActiveButtons() const {
        int n = 0;
        for (int i = 0; i < List()->childCount(); ++i) n += List()->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    // Gives the index of the visible button whose mark is on, or -1 if there is none. Hidden
    // buttons are passed over, since a mark on them is not on screen. A second mark fails the
    // test, but the scan goes on and returns the last one found.
    int SelectedIndex() const {
        int found = -1;
        for (int i = 0; i < List()->childCount(); ++i) {
            SkinButton* b = ButtonAt(i);
            if (!b->gameObject()->activeSelf() || !b->selected->activeSelf()) continue;
            EXPECT_EQ(found, -1) << "two skins marked as selected";
            found = i;
        }
        return found;
    }
    // Null counts as not shown, so an unbound reference fails a check that expects it visible
    // instead of crashing the test.
    static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
    // Sets the lowest bits of a mask, one for each completed level: Complete(3) stores (1 << 3) -
    // 1 = 7, which the window counts as three. The result has to fit an int, so 31 levels are the
    // most this can store. A further call replaces the earlier value.
    void Complete(int levels) { engine::Preferences::SetInt("Level0", static_cast<int>((1ull << levels) - 1)); }

    GameManager* root_ = nullptr;
    engine::GameObject* mainMenu_ = nullptr;
    engine::GameObject* windowObject_ = nullptr;
    SkinsMenu* menu_ = nullptr;
    SkinsWindow* window_ = nullptr;
};

TEST_F(SkinsWindowTest, OpeningShowsTheBoardSkinsWithTheFirstChosen) {
    Open();
    EXPECT_TRUE(windowObject_->activeSelf());
    EXPECT_FALSE(mainMenu_->activeSelf());
    EXPECT_EQ(window_->currentIndex, 0);
    EXPECT_EQ(List()->childCount(), 4);
    EXPECT_EQ(SelectedIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        // The key is also the name of the preference that a tap writes, and the index is the value
        // stored under it.
        EXPECT_EQ(ButtonAt(i)->key, "BoardSkin");
        EXPECT_EQ(ButtonAt(i)->index, i);
        EXPECT_EQ(ButtonAt(i)->skinWindow.get(), window_);
    }
}

TEST_F(SkinsWindowTest, ASkinUnlocksWhenTheCompletedCountReachesItsPrice) {
    Complete(3);
    Open();
    struct Expect {
        bool locked;
        const char* label;
    };
    // Three completed levels against prices 0, 3, 8 and 15: a price equal to the count is already
    // unlocked. A locked skin shows completed/price, as in 3/8. A null label skips the text check,
    // because the price is hidden then.
    const Expect expected[] = {{false, nullptr}, {false, nullptr}, {true, "3/8"}, {true, "3/15"}};
    for (int i = 0; i < 4; ++i) {
        SkinButton* b = ButtonAt(i);
        EXPECT_EQ(Shown(b->locked.get()), expected[i].locked) << "skin " << i;
        EXPECT_EQ(Shown(b->price->gameObject()), expected[i].locked) << "skin " << i;
        if (expected[i].label) {
            EXPECT_EQ(b->price->text, expected[i].label);
        }
    }
}

TEST_F(SkinsWindowTest, TappingAnUnlockedSkinChoosesItAndTappingALockedOneDoesNothing) {
    Complete(3);
    Open();
    ButtonAt(3)->button->Press();  // price 15: locked
    // HasKey is asked because a default value read back from GetInt could not be told from a
    // stored one.
    EXPECT_FALSE(engine::Preferences::HasKey("BoardSkin"));
    EXPECT_EQ(SelectedIndex(), 0);

    ButtonAt(1)->button->Press();  // price 3 = completed: unlocked
    EXPECT_EQ(engine::Preferences::GetInt("BoardSkin", -1), 1);
    // The mark has moved although the test did not call ShowData, so the tap itself refreshes the
    // buttons.
    EXPECT_EQ(SelectedIndex(), 1);
    // Refilling after the choice attached the click action once, not again on top.
    ButtonAt(0)->button->Press();
    EXPECT_EQ(engine::Preferences::GetInt("BoardSkin", -1), 0);
    EXPECT_EQ(SelectedIndex(), 0);
}

TEST_F(SkinsWindowTest, TabsCreateOnlyMissingButtonsAndHideSurplusOnes) {
    Open();
    struct Step {
        int tab;
        int children;  // buttons in the list
        int active;    // buttons shown
        const char* key;
    };
    // The steps build on each other, because the list keeps the buttons of earlier tabs. It starts
    // with the 4 made by Open; the first pin tab needs 6 and adds 2, and after that there are
    // enough for any of the three catalogs.
    const Step steps[] = {
        {1, 4, 2, "StringSkin"},  // fewer skins: two hidden
        {2, 6, 6, "PinSkin"},     // more skins: exactly the two missing made
        {0, 6, 4, "BoardSkin"},
        {2, 6, 6, "PinSkin"},     // hidden ones come back
    };
    for (const Step& s : steps) {
        window_->ShowData(s.tab);
        EXPECT_EQ(window_->currentIndex, s.tab);
        EXPECT_EQ(List()->childCount(), s.children) << "tab " << s.tab;
        EXPECT_EQ(ActiveButtons(), s.active) << "tab " << s.tab;
        EXPECT_EQ(ButtonAt(0)->key, s.key);
    }
}

TEST_F(SkinsWindowTest, EachTabShowsItsOwnVisualAndHeader) {
    Open();
    // Button 0 is reused by each tab, so this one pointer serves for the whole loop, and anything
    // left on it by the tab before would show.
    SkinButton* b = ButtonAt(0);
    struct Case {
        int tab;
        bool board, pin, string, picture;
    };
    // The string tab comes before the pin tab so that there is a picture to clear. In the opposite
    // order the picture check for pins would pass with nothing cleared.
    const Case cases[] = {{0, true, false, false, false}, {1, false, false, true, true}, {2, false, true, false, false}};
    for (const Case& c : cases) {
        window_->ShowData(c.tab);
        EXPECT_EQ(Shown(b->boardShadow.get()), c.board) << "tab " << c.tab;
        EXPECT_EQ(Shown(b->pinShadow.get()), c.pin) << "tab " << c.tab;
        EXPECT_EQ(Shown(b->stringShadow.get()), c.string) << "tab " << c.tab;
        EXPECT_EQ(b->stringImage->sprite.valid(), c.picture) << "pin buttons clear the string picture";
        ASSERT_EQ(window_->tabs.size(), 3u);
        for (int t = 0; t < 3; ++t) {
            const SkinsWindow::TabData& tab = window_->tabs[static_cast<size_t>(t)];
            // Only the header of the shown tab may carry its onIcon; the header lit by the
            // previous step must have gone back to offIcon.
            const std::string& want = (t == c.tab ? tab.onIcon : tab.offIcon).path;
            EXPECT_EQ(tab.icon->sprite.path, want) << "header " << t << " with tab " << c.tab << " shown";
        }
    }
    // The loop ended on the pin tab, so button 0 now carries the color of the first pin skin.
    EXPECT_EQ(b->pinImage->color, engine::Color(0.9f, 0.1f, 0.1f, 1));
}

TEST_F(SkinsWindowTest, TheTabHeadersButtonsSwitchTabs) {
    Open();
    engine::Transform* pins = windowObject_->transform()->Find("Tabs/Pin");
    ASSERT_NE(pins, nullptr);
    // Goes through the button in the prefab, so a wrong or lost binding there fails here, which a
    // direct ShowData call would not notice.
    pins->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(window_->currentIndex, 2);
    EXPECT_EQ(ButtonAt(0)->key, "PinSkin");
}

TEST_F(SkinsWindowTest, AStoredChoiceOutsideTheCatalogMarksSkinZero) {
    // With two string skins the valid indices are 0 and 1, so 5 is stale and skin 0 is marked.
    // Among six pins 4 is valid and stands, which shows that the range is taken from the catalog
    // of the tab.
    engine::Preferences::SetInt("StringSkin", 5);  // the string catalog holds 2 skins
    engine::Preferences::SetInt("PinSkin", 4);
    Open();
    window_->ShowData(1);
    EXPECT_EQ(SelectedIndex(), 0);
    window_->ShowData(2);
    EXPECT_EQ(SelectedIndex(), 4);
    EXPECT_EQ(engine::Preferences::GetInt("StringSkin"), 5) << "showing the window rewrites nothing";
}

TEST_F(SkinsWindowTest, ReopeningShowsTheLastTabWithCurrentPrices) {
    Open();
    window_->ShowData(2);
    menu_->ToggleSkins(false);
    // Stored while the window is closed, so the new count can only appear if opening fills the
    // buttons again.
    Complete(5);
    menu_->ToggleSkins(true);
    EXPECT_EQ(window_->currentIndex, 2);
    EXPECT_EQ(ButtonAt(0)->key, "PinSkin");
    // Five completed levels against pin prices 0, 5, 5, 9, 12 and 20: index 2 is just reached, and
    // index 3 is the first one still locked.
    EXPECT_FALSE(Shown(ButtonAt(2)->locked.get())) << "price 5 reached while the window was closed";
    EXPECT_TRUE(Shown(ButtonAt(3)->locked.get()));
    EXPECT_EQ(ButtonAt(3)->price->text, "5/9");
}

TEST_F(SkinsWindowTest, WithoutTheApplicationRootTheListStaysEmpty) {
    // The root object made by SetUp still exists with its catalogs, but the window looks for it
    // through Instance and finds none.
    GameManager::SetInstance(nullptr);  // a screen shown without the main scene
    Open();
    EXPECT_EQ(List()->childCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no catalog for 'BoardSkin'"));
}

TEST_F(SkinsWindowTest, TheBackKeyAndTheCloseButtonCloseTheWindowWhileItIsOpen) {
    Open();
    // Opening registers the menu as a back key handler, and it must be in the list exactly once.
    EXPECT_EQ(BackButtonService::Instance()->handlers(), std::vector<IBackButtonHandler*>{menu_});
    BackButtonService::Instance()->ProcessBackPress();
    EXPECT_FALSE(windowObject_->activeSelf());
    EXPECT_TRUE(mainMenu_->activeSelf());
    // Closing has to unregister the menu, or a later back press would still go to a hidden window.
    EXPECT_TRUE(BackButtonService::Instance()->handlers().empty());
    EXPECT_FALSE(log.Contains("===processBackButton")) << "the press was consumed";

    menu_->ToggleSkins(true);
    engine::Transform* close = windowObject_->transform()->Find("Close");
    ASSERT_NE(close, nullptr);
    close->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(windowObject_->activeSelf());
    EXPECT_TRUE(mainMenu_->activeSelf());
}

TEST_F(SkinsWindowTest, WithNoMainMenuBoundTheWindowOnlyShowsAndHidesItself) {
    Open();
    // Cleared after Open, which has already hidden the main menu. From here on the object should
    // keep that state, and a change would mean the menu still reached it.
    menu_->mainMenu = nullptr;
    // SendMessage passes the argument as text, so this also covers turning false and true into a
    // bool.
    EXPECT_TRUE(windowObject_->SendMessage("ToggleSkins", "false"));
    EXPECT_FALSE(windowObject_->activeSelf());
    EXPECT_FALSE(mainMenu_->activeSelf()) << "left as it was (hidden when the window opened)";
    // The window object is inactive at this moment and the message must still reach it, or a
    // closed window could not be opened this way.
    EXPECT_TRUE(windowObject_->SendMessage("ToggleSkins", "true"));
    EXPECT_TRUE(windowObject_->activeSelf());
}

}  // namespace
}  // namespace servicestest

namespace servicestest {
namespace {

// The demo scene as a person runs it (--scene skins_demo): the menu's button opens the window
// over the shipped catalogs, and the back key returns to the menu.
class SkinsDemoSceneTest : public ServicesTest {};

TEST_F(SkinsDemoSceneTest, OpensTheWindowOverTheShippedCatalogs) {
    engine::ProjectSettings::Load();
    // This fixture builds no root, canvas or catalog of its own, so what the window shows comes
    // from the scene.
    ASSERT_NE(engine::SceneManager::LoadSceneNow("skins_demo"), nullptr);
    Frames(1);
    engine::GameObject* open = engine::GameObject::Find("Canvas/MainMenu/SkinsButton");
    ASSERT_NE(open, nullptr);
    open->GetComponent<engine::Button>()->Press();
    engine::GameObject* window = engine::GameObject::Find("Canvas/SkinsWindow");
    ASSERT_NE(window, nullptr);
    Frames(1);
    auto* skins = window->GetComponent<SkinsWindow>();
    for (int tab = 0; tab < 3; ++tab) {
        skins->ShowData(tab);
        // The shipped catalogs hold six skins each, so the buttons made for the first tab serve
        // the other two and the count stays at 6.
        EXPECT_EQ(skins->content->transform()->childCount(), 6) << "tab " << tab;
    }
    BackButtonService::Instance()->ProcessBackPress();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(engine::GameObject::Find("Canvas/MainMenu") != nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

}  // namespace
}  // namespace servicestest
