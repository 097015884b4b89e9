// The level controller: titles, the delayed hint, skip and its refusals, the progress bit and the
// first-run rule of the next button, the completion sequence's banners, rate-us and 3-second cap,
// the back key and the tall-screen layout.
#include "flow/level_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "cosmetics/back_button_service.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/end_screen.h"
#include "flow/game_manager.h"
#include "flow/illustration.h"
#include "rope/completion_verifier.h"
#include "services/rate_us_service.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// Answers yes to each question the service may ask, so in these tests the popup depends on the
// completed levels and the win advert, not on the plugin.
struct FakeRateUs : Corvane::Plugins::Vela::IVelaRateUs {
    int shows = 0;
    void velaStartedEvent() override {}
    bool SmallSatisfactionPointReached() override { return true; }
    bool LargeSatisfactionPointReached() override { return true; }
    bool ShouldShowRateUs() override { return true; }
    void Show(bool) override { ++shows; }
    void NeverShow() override {}
};

// A level board built in code: the controller with its buttons, an end screen beside it, the
// object named "Level", and the main scene's root with its rate-us popup.
class LevelManagerTest : public servicestest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        // This flag is static and would otherwise keep the answer of an earlier test.
        Corvane::RateUsService::DidSeePopup = false;
        // The fakes belong to the fixture and not to the board, so their counts and logs carry on
        // across a Rebuild. Loops that count calls clear the log themselves.
        source().rewarded = &rewarded_;
        source().banners = &banners_;
        source().locations = &locations_;
        source().analytics = &analytics_;
        source().rateUs = &rateUs_;
        UseFakes();

        GameObject* rootGo = GameObject::Create("Root");
        rootGo->SetActive(false);  // Start would load the first level
        root = rootGo->AddComponent<GameManager>();
        popup = GameObject::Create("RateUsPopup");
        popup->SetActive(false);
        root->RateUsPopup = popup;
        // The root stays inactive, so the test registers it by hand. TearDown clears the pointer
        // again before the base fixture finishes, so the static instance does not outlive the
        // test.
        GameManager::SetInstance(root);

        cameraGo = GameObject::Create("Main Camera");
        cameraGo->SetTag("MainCamera");
        camera = cameraGo->AddComponent<engine::Camera>();
        // The tall-screen test starts from this size and expects 4.8 after the tall layout has
        // been applied.
        camera->orthographicSize = 6;

        Build();
    }
    void TearDown() override {
        GameManager::SetInstance(nullptr);
        ServicesTest::TearDown();
    }

    // A fresh board: a controller runs its opening once, on its first frame.
    void Build() {
        // The board is a separate object from the UI. The end screen hides the board on a win, and
        // the controller on the UI must keep running to finish the completion sequence.
        board = GameObject::Create("Level");
        GameObject* ui = GameObject::Create("LevelUI");
        ui->SetActive(false);  // filled in before the controller first runs
        level = ui->AddComponent<LevelManager>();
        end = ui->AddComponent<EndScreen>();
        level->_levelTxt = GameObject::Create("Title", ui->transform())->AddComponent<engine::Text>();
        hint = Group("Hint", ui);
        skip = Group("Skip", ui);
        // No field of the controller is set to the badge; it is tied to the skip button only as
        // its child.
        badge = GameObject::Create("AdBadge", skip->transform());
        back = GameObject::Create("Back", ui->transform());
        level->m_hintButton = hint;
        level->m_skipButton = skip;
        level->m_backButton = back;
        level->m_blockShadow = GameObject::Create("BlockShadow", ui->transform())->AddComponent<engine::Image>();
        GameObject* pictureGo = GameObject::Create("Illustration", ui->transform());
        pictureGo->AddComponent<engine::Image>();
        // The controller resizes the picture through this transform and the end screen reveals it
        // through its Illustration component. Both act on the same object.
        level->m_illustration = engine::RectTransform::Ensure(pictureGo);
        picture = pictureGo->AddComponent<Illustration>();
        end->illustration = picture;
        // The controller and the end screen share one back button, so hiding it from the end
        // screen hides the controller's button too.
        end->prevButton = back;
    }
    // The frame between destroying and building lets the old objects go, so a lookup of "Level"
    // cannot meet the previous board. Root, camera, preferences and fakes are kept, which is why
    // the loops reset those they depend on.
    void Rebuild() {
        engine::Object::Destroy(board);
        engine::Object::Destroy(level->gameObject());
        Frames(1);
        Build();
    }

    // Starts inactive, transparent and not interactable, so a button found shown, opaque or
    // pressable later was made so by the controller.
    engine::CanvasGroup* Group(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->SetActive(false);
        auto* g = go->AddComponent<engine::CanvasGroup>();
        g->alpha = 0;
        g->interactable = false;
        return g;
    }

    // The root hands the level its identity, then the level runs (SDK ready, as after the title).
    void Open(int group, int number) {
        // The order matters: the SDK is ready and the level knows its group and number before
        // activation, because the opening runs once on the first frame and uses them for the
        // title, the banners and the layout.
        SetUpReady();
        level->InitializeData(group, number);
        level->gameObject()->SetActive(true);
        Frames(1);
    }
    void SetUpReady() {
        Corvane::VelaWrapper::Setup();
        DeliverReady();
    }
    // Runs 60 frames for a second. The added half rounds to the nearest frame, since a product
    // such as 9.8 * 60 may land just under 588 and the cast would drop a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    int BannerShows() const {
        int n = 0;
        for (auto& c : banners_.log.calls)
            if (c == "Show") ++n;
        return n;
    }
    // Completed levels before this one: bits in group 0.
    static void Completed(int n) {
        // For n = 5 this is (1 << 5) - 1 = 31, bits 0 to 4. From 32 on the shift would be as wide
        // as the type, which C++ leaves undefined, so -1 sets all 32 bits instead; the unsigned 1
        // keeps n = 31 free of signed overflow.
        engine::Preferences::SetInt("Level0", n >= 32 ? -1 : static_cast<int>((1u << n) - 1));
    }
    // Gives the first completion report, or null when none was sent. The pointer leads into the
    // fake's own list, so read it before more events are sent.
    const servicestest::FakeAnalytics::Sent* Completion() const {
        for (auto& s : analytics_.sent)
            if (s.name == "missionCompleted") return &s;
        return nullptr;
    }

    servicestest::FakeRewardedAds rewarded_;
    servicestest::FakeBanners banners_;
    servicestest::FakeLocations locations_;
    servicestest::FakeAnalytics analytics_;
    FakeRateUs rateUs_;
    // These are plain pointers to engine objects, and the fixture deletes none of them itself.
    // Rebuild replaces the board, the controller, the end screen and the buttons, so a copy taken
    // before it would dangle.
    GameManager* root = nullptr;
    GameObject* popup = nullptr;
    GameObject* cameraGo = nullptr;
    engine::Camera* camera = nullptr;
    GameObject* board = nullptr;
    LevelManager* level = nullptr;
    EndScreen* end = nullptr;
    engine::CanvasGroup* hint = nullptr;
    engine::CanvasGroup* skip = nullptr;
    GameObject* badge = nullptr;
    GameObject* back = nullptr;
    Illustration* picture = nullptr;
};

// The title is the number the level's grid slot shows: the tutorial is level 1.
TEST_F(LevelManagerTest, TitleIsTheNumberOfTheGridSlot) {
    for (auto [number, title] : {std::pair{1, "Level 1"}, {3, "Level 3"}, {12, "Level 12"}}) {
        Open(0, number);
        EXPECT_EQ(level->_levelTxt->text, title) << number;
        Rebuild();
    }
    // Never given an identity, on a scene outside the build list: no number at all, not "-2".
    SetUpReady();
    level->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(level->_levelTxt->text, "Level");
}

TEST_F(LevelManagerTest, HintButtonWaitsTenSecondsAndAReadyVideoFromLevelFour) {
    struct Case {
        int number;
        bool videoReady;
        bool shownAfter11s;
    };
    for (Case c : {Case{3, true, false}, Case{4, true, true}, Case{4, false, false}}) {
        SCOPED_TRACE(c.number);
        // Set before the level opens, so the case holds from the first frame. Level 3 has a ready
        // video and still gets no hint, which shows that the level number alone can rule it out.
        rewarded_.ready = c.videoReady;
        Open(0, c.number);
        // The check falls just before ten seconds, and the next 1.2 seconds bring the total to 11,
        // just past them.
        Seconds(9.8f);
        EXPECT_FALSE(hint->gameObject()->activeSelf());
        Seconds(1.2f);
        EXPECT_EQ(hint->gameObject()->activeSelf(), c.shownAfter11s);
        if (c.number == 3) {
            Seconds(30);  // never, however long the level is played
            EXPECT_FALSE(hint->gameObject()->activeSelf());
        }
        if (c.shownAfter11s) {
            EXPECT_TRUE(hint->interactable);
            // The button can be pressed while it is still fading: at 11 seconds the fade is under
            // way, and 1.1 seconds later it has reached full opacity.
            EXPECT_LT(hint->alpha, 1.0f);  // fading in
            Seconds(1.1f);
            EXPECT_FLOAT_EQ(hint->alpha, 1.0f);
        }
        if (c.number == 4 && !c.videoReady) {
            // The wait has already passed without a video here, so the controller has to keep
            // asking after the ten seconds and not decide once.
            rewarded_.ready = true;  // a video becomes ready later: the button follows
            Frames(2);
            EXPECT_TRUE(hint->gameObject()->activeSelf());
        }
        Rebuild();
    }
}

TEST_F(LevelManagerTest, BannersAtTheOpeningNeedSixCompletedLevels) {
    for (auto [completed, banners] : {std::pair{5, 0}, {6, 1}}) {
        // The log survives Rebuild, so without this the second case could count calls of the
        // first.
        banners_.log.calls.clear();
        Completed(completed);
        Open(0, 2);
        EXPECT_EQ(BannerShows(), banners) << completed;
        Rebuild();
    }
}

// Follows one purchase from start to end: the hint request, its grant by the closed event, the
// skip button a frame later, a refused and a granted skip video, and the completion that turns the
// same button into the next button.
TEST_F(LevelManagerTest, ABoughtHintOffersASkipThatCostsAVideoAndSkipsOnlyOnce) {
    Open(0, 5);
    level->HintClicked();
    EXPECT_EQ(rewarded_.shows, 1);
    // The press only asks for the video; the hint counts as bought when the closed event brings
    // true.
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(true);
    EXPECT_TRUE(level->m_hintClicked);
    Frames(1);
    EXPECT_TRUE(skip->gameObject()->activeSelf());
    EXPECT_FALSE(hint->interactable);
    // The skip appears at once but is checked for being pressable only after this wait.
    Seconds(11.5f);
    EXPECT_TRUE(badge->activeSelf());  // the advert badge: the skip costs a video
    EXPECT_TRUE(skip->interactable);

    level->SkipClicked();
    level->SkipClicked();  // pressed twice quickly: one request
    // One video for the hint and one for the first skip press. The second press finds a request
    // already open and adds none.
    EXPECT_EQ(rewarded_.shows, 2);
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(false);  // refused
    // The refusal must clear this flag, because it is what blocks a repeated press; left set, the
    // skip could not be asked for again.
    EXPECT_FALSE(level->m_skipClicked);
    level->SkipClicked();  // a second press asks again
    EXPECT_EQ(rewarded_.shows, 3);
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(true);
    // The skip completes the level through the end screen: reported with hint and skip.
    const auto* sent = Completion();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->params.at("useHint"), 1);
    EXPECT_EQ(sent->params.at("skippedLevel"), 1);
    EXPECT_FALSE(board->activeSelf());
    EXPECT_TRUE(picture->gameObject()->activeSelf());
    // Then the same button is a free next button, which stores the skipped level as completed.
    Seconds(5.0f);
    ASSERT_TRUE(skip->gameObject()->activeSelf());
    // The level is already complete, so this press goes on to the next level without a video and
    // the count stays at 3. Level 5 owns bit (5 - 1) mod 32 = 4, so the stored value is 16.
    level->SkipClicked();
    EXPECT_EQ(rewarded_.shows, 3);
    EXPECT_EQ(engine::Preferences::GetInt("Level0", 0), 1 << 4);
}

// The grant must be ignored once the level is won. If it still marked the hint as bought, the next
// button would turn into a skip that costs a video.
TEST_F(LevelManagerTest, AVideoGrantedAfterTheWinBuysNothing) {
    Open(0, 5);
    level->HintClicked();  // the video is still playing when the level is won
    level->LevelCompleted();
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(true);
    EXPECT_FALSE(level->m_hintClicked);
    Seconds(5.0f);
    level->SkipClicked();  // free: no second video, and the level is stored
    EXPECT_EQ(rewarded_.shows, 1);
    EXPECT_EQ(engine::Preferences::GetInt("Level0", 0), 1 << 4);
}

TEST_F(LevelManagerTest, ASecondWinEventCompletesNothingMore) {
    Open(0, 5);
    level->LevelCompleted();
    // Lets the first completion sequence run out, so the second event meets a finished level and
    // not one still in progress.
    Seconds(5.0f);
    level->LevelCompleted();
    int completions = 0;
    // Each comparison adds 0 or 1, so the sum is the number of completion reports.
    for (auto& s : analytics_.sent) completions += s.name == "missionCompleted";
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(skip->gameObject()->activeSelf());  // the next button stays
}

TEST_F(LevelManagerTest, ARefusedHintVideoChangesNothing) {
    Open(0, 5);
    level->HintClicked();
    Events().onRewardedAdDidClosedWithResultEvent.Invoke(false);
    EXPECT_FALSE(level->m_hintClicked);
    EXPECT_FALSE(skip->gameObject()->activeSelf());
    level->HintClicked();
    // A refusal must leave the hint open to another request, so the second press brings the count
    // to 2.
    EXPECT_EQ(rewarded_.shows, 2);
}

// Level 1 with "Tutorial" at 0 keeps it at 0 and asks for the "preLevel" advert. Finishing level 2
// sets it to 1 and asks for "postLevel". Level 1 played again with the flag already set follows
// the ordinary rule.
TEST_F(LevelManagerTest, NextStoresTheBitOnceAndFollowsTheFirstRunRule) {
    struct Case {
        int number;
        int tutorialBefore;
        int tutorialAfter;
        const char* interstitial;
    };
    for (Case c : {Case{1, 0, 0, "preLevel"}, Case{2, 0, 1, "postLevel"}, Case{1, 1, 1, "postLevel"}}) {
        SCOPED_TRACE(c.number);
        // Progress would otherwise add up over the cases: the bit of level 1 left in place would
        // make level 2 store 1 + 2 = 3 and not 2.
        engine::Preferences::DeleteAll();
        engine::Preferences::SetInt("Tutorial", c.tutorialBefore);
        // Clears the advert lines of the case before, since the search below would accept an old
        // one.
        log.Clear();
        Open(0, c.number);
        level->NextClicked();
        // The bit has to be set and not added: adding 1 twice for level 1 would give 2, which is
        // the bit of level 2.
        level->NextClicked();  // a second press sets nothing new
        const int bit = 1 << (c.number - 1);
        EXPECT_EQ(engine::Preferences::GetInt("Level0", 0), bit);
        EXPECT_EQ(engine::Preferences::GetInt("Tutorial", 0), c.tutorialAfter);
        EXPECT_FALSE(engine::Preferences::dirty());  // on disk before the level is left
        EXPECT_TRUE(log.Contains(std::string("VelaWrapper ShowLocation ") + c.interstitial));
        Rebuild();
    }
}

TEST_F(LevelManagerTest, ProgressBitOfALevelInALaterGroup) {
    Open(1, 35);  // bit (35 - 1) mod 32 = 2 of "Level1"
    // The group index picks the key and the global number picks the bit, so 1 << 2 = 4 goes into
    // "Level1" and group 0's key is not even created.
    level->NextClicked();
    EXPECT_EQ(engine::Preferences::GetInt("Level1", 0), 4);
    EXPECT_FALSE(engine::Preferences::HasKey("Level0"));
}

TEST_F(LevelManagerTest, CompletionShowsAFreeNextButtonAfterTheWinAdvert) {
    Open(0, 6);
    level->LevelCompleted();
    EXPECT_TRUE(log.Contains("LevelComplete-----------"));
    EXPECT_FALSE(skip->gameObject()->activeSelf());
    // The win advert is asked for 1.5 seconds after the win, so this stops just after the request.
    Seconds(1.6f);
    EXPECT_TRUE(log.Contains("VelaWrapper ShowLocation achievementWon"));
    Seconds(4.0f);
    EXPECT_TRUE(skip->gameObject()->activeSelf());
    EXPECT_FALSE(badge->activeSelf());  // free: no advert badge
    EXPECT_FLOAT_EQ(skip->alpha, 1.0f);
    // The button is wired to SkipClicked in both roles; what it does depends on the level being
    // complete and on the hint. Level 6 then stores 1 << 5 = 32.
    level->SkipClicked();  // no hint bought: straight to NextClicked
    EXPECT_EQ(rewarded_.shows, 0);
    EXPECT_EQ(engine::Preferences::GetInt("Level0", 0), 1 << 5);
}

TEST_F(LevelManagerTest, WinAdvertThatNeverAnswersHoldsTheFlowThreeSecondsAtMost) {
    locations_.showResult = 1;  // shown: settled only by a closed event that never comes
    Open(0, 6);
    level->LevelCompleted();
    // The advert starts at 1.5 seconds and may hold the flow for 3, so the button is due at about
    // 4.5. This check falls at 4.3, and 0.4 more brings it to 4.7.
    Seconds(1.5f + 2.8f);
    EXPECT_FALSE(skip->gameObject()->activeSelf());
    Seconds(0.4f);
    EXPECT_TRUE(skip->gameObject()->activeSelf());
}

// The win itself counts as one more: 4 completed levels make it the fifth, from which banners come
// on at the end, and 14 and 29 make it the fifteenth and thirtieth, which bring the popup. A shown
// advert suppresses the popup even on the fifteenth.
TEST_F(LevelManagerTest, BannersAtTheEndAndRateUsOnEveryFifteenthWinWithoutAdvert) {
    struct Case {
        int completedBefore;
        bool advertShown;
        int bannerShows;
        bool rateUs;
    };
    // From 6 completed levels the opening has turned banners on already (-1: not counted).
    for (Case c : {Case{3, false, 0, false}, Case{4, false, 1, false}, Case{5, false, 1, false},
                   Case{14, false, -1, true}, Case{14, true, -1, false}, Case{29, false, -1, true},
                   Case{15, false, -1, false}}) {
        SCOPED_TRACE(c.completedBefore);
        // Flag, popup and banner log all survive Rebuild. A popup left open by the case with 14
        // would make the next case fail.
        Corvane::RateUsService::DidSeePopup = false;
        popup->SetActive(false);
        banners_.log.calls.clear();
        Completed(c.completedBefore);
        locations_.showResult = c.advertShown ? 1 : 0;
        Open(0, 7);
        level->LevelCompleted();
        Seconds(1.6f);
        // A shown advert is settled by the closed event for its own location, sent here just after
        // the advert was requested.
        if (c.advertShown) Events().onClosedEvent.Invoke(std::string("achievementWon"), 0);
        Seconds(1.0f);
        EXPECT_EQ(popup->activeSelf(), c.rateUs);
        Seconds(3.0f);
        if (c.bannerShows >= 0) {
            EXPECT_EQ(BannerShows(), c.bannerShows);
        }
        Rebuild();
    }
}

// Uses a controller of its own, because the fixture's board is never opened here. The return value
// tells the caller whether the key was used: with the button hidden it is false and the key stays
// free for others.
TEST_F(LevelManagerTest, BackKeyLeavesOnlyWhenTheBackButtonShows) {
    for (auto [tutorial, consumed] : {std::pair{0, false}, {1, true}}) {
        // Written before the object is activated, since the button's state is settled when the
        // controller is created.
        engine::Preferences::SetInt("Tutorial", tutorial);
        GameObject* ui = GameObject::Create("Other");
        ui->SetActive(false);
        GameObject* button = GameObject::Create("Back", ui->transform());
        auto* other = ui->AddComponent<LevelManager>();
        other->m_backButton = button;
        ui->SetActive(true);  // created: the back button follows "Tutorial"
        EXPECT_EQ(button->activeSelf(), consumed);
        EXPECT_EQ(other->HandleBackButton(), consumed) << tutorial;
        engine::Object::Destroy(ui);
        Frames(1);
    }
}

// The cases place the limit between 1920 / 1080, about 1.78, and 2160 / 1080 = 2, with 2 itself
// already tall.
TEST_F(LevelManagerTest, TallScreensGetTheTallLayout) {
    for (auto [w, h, tall] : {std::tuple{1080, 2340, true}, {1080, 1920, false}, {1080, 2160, true}}) {
        engine::Screen::SetSize(w, h);
        // The camera outlives the board. Left at 4.8 by the first case, it would make the 1920
        // screen look as if it had the tall layout.
        camera->orthographicSize = 6;
        level->m_blockShadow->rectTransform()->SetSizeDelta({10, 10});
        Open(0, 2);
        EXPECT_EQ(camera->orthographicSize == 4.8f, tall) << h;
        if (tall) {
            EXPECT_EQ(level->m_blockShadow->rectTransform()->anchoredPosition(), engine::Vec2(4.35f, -444.0f));
            EXPECT_EQ(level->m_blockShadow->rectTransform()->sizeDelta(), engine::Vec2(525.1f, 581.9f));
            EXPECT_EQ(level->m_illustration->sizeDelta(), engine::Vec2(500, 500));
        }
        Rebuild();
    }
}

// A 1 is added to the count, while the 2 clears it and is not added: 1, 1, 2 ends at 0, not at 4.
TEST_F(LevelManagerTest, PullCountAddsOnOneAndResetsOnAnythingElse) {
    level->UpdatePullCount(1);
    level->UpdatePullCount(1);
    EXPECT_EQ(level->pullCount, 2);
    level->UpdatePullCount(2);
    EXPECT_EQ(level->pullCount, 0);
}

// The end screen: subscribed once to the board's win check, the haptic rules, hiding "Level".
class EndScreenTest : public LevelManagerTest {};

TEST_F(EndScreenTest, AWinRevealsThePictureOnceAndHidesTheBoard) {
    // The checker has to be on the board before the level opens, because the end screen looks for
    // it once, on its first run. Its event then drives the hiding, the picture and the completion
    // report.
    auto* checker = board->AddComponent<CompletionVerifier>();
    Open(0, 3);
    end->Start();  // a second first-run subscription still leaves one
    checker->LevelComplete.Invoke();
    EXPECT_FALSE(board->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(picture->gameObject()->activeSelf());
    int completions = 0;
    for (auto& s : analytics_.sent) completions += s.name == "missionCompleted";
    EXPECT_EQ(completions, 1);
}

TEST_F(EndScreenTest, WithoutALevelObjectThePictureStillShows) {
    engine::Object::Destroy(board);
    Frames(1);
    Open(0, 3);
    // Called directly, since without a board there is no checker to raise the win. Hiding the
    // board must be skipped when it is not found, and the picture must still be shown.
    end->ShowEndScreen();
    EXPECT_TRUE(picture->gameObject()->activeSelf());
}

TEST_F(EndScreenTest, WithoutAWinCheckerNothingHappens) {
    Open(0, 3);  // the end screen's first run finds no checker
    auto* late = board->AddComponent<CompletionVerifier>();
    // Gives the end screen one more frame, in which a repeated search would have found the new
    // checker.
    Frames(1);
    late->LevelComplete.Invoke();  // a checker that came later was never subscribed to
    EXPECT_TRUE(board->activeSelf());
    EXPECT_FALSE(picture->gameObject()->activeSelf());
    EXPECT_EQ(Completion(), nullptr);
}

// The haptic needs "Haptics" to be exactly 1, so 2 is refused just like 0, and "Vibrate" must be
// on as well.
TEST_F(EndScreenTest, SuccessHapticFollowsHapticsAndVibrate) {
    struct Case {
        int haptics;
        int vibrate;
        bool played;
    };
    for (Case c : {Case{1, 1, true}, Case{0, 1, false}, Case{2, 1, false}, Case{1, 0, false}}) {
        // The record lasts between cases, and the play of the first one would make the later ones
        // look played.
        engine::Haptics::ClearRecord();
        engine::Preferences::SetInt("Haptics", c.haptics);
        engine::Preferences::SetInt("Vibrate", c.vibrate);
        end->ShowEndScreen();
        EXPECT_EQ(engine::Haptics::PlayCount() > 0, c.played) << c.haptics << c.vibrate;
    }
}

TEST_F(EndScreenTest, AnIllustrationActivatedBeforeCreationStaysVisible) {
    GameObject* go = GameObject::Create("Picture");
    // Being inactive holds back the creation step, which hides a picture. Activate therefore comes
    // first, and the hiding that follows must not undo it.
    go->SetActive(false);
    auto* early = go->AddComponent<Illustration>();
    early->Activate();
    Frames(1);
    EXPECT_TRUE(go->activeSelf());
    GameObject* go2 = GameObject::Create("Picture2");
    go2->AddComponent<Illustration>();
    EXPECT_FALSE(go2->activeSelf());  // hidden when created
}

}  // namespace
