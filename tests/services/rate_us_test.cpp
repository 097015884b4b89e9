// The rate-us decision on Android, iOS and the macOS editor, the popup's three answers and the
// back key, with a recording rate-us service and with the SDK's own rules service.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "sdk/services/vela_rate_us_service.h"
#include "services/rate_us_data.h"
#include "services/rate_us_popup.h"
#include "services/rate_us_service.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::RateUsPopup;
using Corvane::RateUsService;

// Logs the large-point question, Show and NeverShow in call order, so tests can compare whole
// sequences. The small-point and ShouldShowRateUs questions are answered without a log entry, so a
// test cannot see them here.
struct RecordingRateUs : Corvane::Plugins::Vela::IVelaRateUs {
    CallLog log;
    bool large = true;
    void velaStartedEvent() override {}
    bool SmallSatisfactionPointReached() override { return false; }
    bool LargeSatisfactionPointReached() override {
        log.Add("Large");
        return large;
    }
    bool ShouldShowRateUs() override { return large; }
    // The flag is part of the entry because it tells the two routes apart: the popup's Rate gives
    // "Show:true", an automatic request "Show:false".
    void Show(bool userAction) override { log.Add(userAction ? "Show:true" : "Show:false"); }
    void NeverShow() override { log.Add("NeverShow"); }
};

// A screen registered before the popup opened.
struct OtherScreen : engine::Behaviour, IBackButtonHandler {
    ENGINE_COMPONENT(OtherScreen)
    int presses = 0;
    bool HandleBackButton() override {
        ++presses;
        return true;
    }
};

// ShowPopup takes no instance, so the tests rely on it finding the inactive popup made in SetUp.
// DidSeePopup is static and survives a new world, so it is cleared on both sides of a test.
class RateUsTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        RateUsService::DidSeePopup = false;
        popup_ = engine::GameObject::Create("RateUsPopup")->AddComponent<RateUsPopup>();
        popup_->gameObject()->SetActive(false);
    }
    void TearDown() override {
        RateUsService::DidSeePopup = false;
        ServicesTest::TearDown();
    }
    bool PopupOpen() const { return popup_->gameObject()->activeSelf(); }
    RateUsPopup* popup_ = nullptr;
    RecordingRateUs rateUs_;
};

TEST_F(RateUsTest, PerPlatform) {
    struct Case {
        engine::RuntimePlatform platform;
        bool service;
        bool popupOpens;
        // On Android the second request stops before asking the SDK, hence a single "Large". The
        // Windows editor row asks and then prompts on both requests, which gives four entries.
        std::vector<std::string> calls;  // after two qualifying completions
    };
    using P = engine::RuntimePlatform;
    const Case cases[] = {
        // Android: the game's own popup, at most once a run; the SDK is asked about the large
        // point.
        {P::Android, true, true, {"Large"}},
        {P::Android, false, false, {}},  // no service: false on a device, nothing opens
        // iOS and the macOS editor: always the SDK's prompt, never the popup.
        {P::IPhonePlayer, true, false, {"Show:false", "Show:false"}},
        {P::OSXEditor, true, false, {"Show:false", "Show:false"}},
        {P::WindowsEditor, true, false, {"Large", "Show:false", "Large", "Show:false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        // Restarting the fixture makes a new popup and clears DidSeePopup, so each row counts as a
        // new run.
        TearDown();
        SetUp();
        rateUs_ = RecordingRateUs{};
        source().rateUs = c.service ? &rateUs_ : nullptr;
        UseFakes();
        // Set after SetUp, which calls Application::Reset().
        engine::Application::platform = c.platform;
        RateUsService::RequestRateUs();
        EXPECT_EQ(PopupOpen(), c.popupOpens);
        // Closes the popup where it opened, so the check below measures the second request alone.
        // In rows where nothing opened it must do no harm.
        popup_->Later();
        RateUsService::RequestRateUs();
        EXPECT_FALSE(PopupOpen());  // at most once per run
        EXPECT_EQ(rateUs_.log.calls, c.calls);
    }
}

TEST_F(RateUsTest, ThePopupsAnswers) {
    source().rateUs = &rateUs_;
    UseFakes();
    struct Case {
        // Doubles as the name of the popup method that SendMessage calls.
        const char* answer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{"Rate", {"Show:true"}}, {"Later", {}}, {"Never", {"NeverShow"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        rateUs_.log.calls.clear();
        // Opens the popup three times within one run: the once-a-run limit applies to
        // RequestRateUs, not to this call.
        RateUsPopup::ShowPopup();
        ASSERT_TRUE(PopupOpen());
        // As the popup's buttons call them.
        EXPECT_TRUE(popup_->gameObject()->SendMessage(c.answer));
        EXPECT_FALSE(PopupOpen());
        EXPECT_EQ(rateUs_.log.calls, c.calls);
    }
}

// No fakes are installed, so the answers meet a missing service and must still close the popup.
TEST_F(RateUsTest, WithoutTheServiceRateAndNeverOnlyClose) {
    RateUsPopup::ShowPopup();
    popup_->Rate();
    EXPECT_FALSE(PopupOpen());
    RateUsPopup::ShowPopup();
    popup_->Never();
    EXPECT_FALSE(PopupOpen());
}

TEST_F(RateUsTest, TheBackKeyClosesThePopupAndGoesNoFurther) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<OtherScreen>();
    // Registered before the popup opens, so the popup is the newer handler and gets the key first.
    // One press counted here would mean that the popup let it through.
    BackButtonService::Register(other);
    RateUsPopup::ShowPopup();
    engine::Input::QueueKeyTap(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(other->presses, 0);
    EXPECT_EQ(BackButtonService::Instance()->handlers().size(), 1u);  // the popup unregistered
}

// With the SDK's own rules service: never-show is kept across runs.
TEST_F(RateUsTest, NeverShowIsKeptForTheNextRun) {
    engine::Application::platform = engine::RuntimePlatform::WindowsEditor;
    Corvane::Plugins::Vela::VelaRateUsService firstRun(nullptr);
    source().rateUs = &firstRun;
    UseFakes();
    EXPECT_TRUE(RateUsService::ShouldShowRateUs());
    RateUsPopup::ShowPopup();
    popup_->Never();
    // Built after Never(), as a separate object, so it can know the answer only from what was
    // stored outside the first one.
    Corvane::Plugins::Vela::VelaRateUsService nextRun(nullptr);
    // The source is already installed and shared, so changing its pointer is enough without
    // another UseFakes().
    source().rateUs = &nextRun;
    EXPECT_FALSE(RateUsService::ShouldShowRateUs());
    EXPECT_TRUE(log.Contains("ShouldShow return false since _neverShow = true"));
}

TEST_F(RateUsTest, TheTemplatesButtonsReachThePopup) {
    source().rateUs = &rateUs_;
    UseFakes();
    // The fixture's popup must go first, or ShowPopup could open it instead of the template's. The
    // frame lets the destruction finish, and popup_ must not be used afterwards.
    engine::Object::Destroy(popup_->gameObject());
    Frames(1);
    engine::GameObject* root =
        engine::Instantiate(engine::PrefabRef{"prefabs/ui/rate_us_popup.json"});
    ASSERT_NE(root, nullptr);
    RateUsPopup::ShowPopup();
    engine::Transform* rate = root->transform()->Find("RateUsPopup/Panel/Rate");
    ASSERT_NE(rate, nullptr);
    // Checks the whole parent chain, so it also proves that ShowPopup opened the template's popup.
    ASSERT_TRUE(rate->gameObject()->activeInHierarchy());
    // Goes through the click wiring stored in the template, which the direct SendMessage in
    // ThePopupsAnswers bypasses.
    rate->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(rateUs_.log.calls, std::vector<std::string>{"Show:true"});
    EXPECT_FALSE(root->transform()->Find("RateUsPopup")->gameObject()->activeSelf());
}

TEST(RateUsData, SatisfactionLevels) {
    Corvane::RateUsData data;
    EXPECT_TRUE(data.IsSatisfactionPoint(25));
    EXPECT_FALSE(data.IsSatisfactionPoint(26));
    EXPECT_TRUE(data.IsFirstStasifactionPoint(5));
    // 25 is a satisfaction point but not the first one; with the default levels that is 5.
    EXPECT_FALSE(data.IsFirstStasifactionPoint(25));
    // With no levels there is no first entry, and the answer must be false even for 5.
    data.satisfactionLevels.clear();
    EXPECT_FALSE(data.IsFirstStasifactionPoint(5));
}

}  // namespace
}  // namespace servicestest
