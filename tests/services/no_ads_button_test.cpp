// The no-ads and restore buttons: when the no-ads button is clickable, how it follows billing
// events while active, an offline click, and the restore button hidden from its creation.
#include "services/no_ads_button.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "services/restore_purchases_button.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::NoAdsButton;
using Corvane::VelaWrapper;

// Drives the buttons through a billing double and hand-fired billing events. A test first sets
// source().billing, then calls UseFakes and VelaWrapper::Setup, and only then makes the button,
// which follows the events sent through BillingInit. The double is a member because the source
// keeps a plain pointer to it; button_ points to a component of the game object last made by
// MakeButton.
class NoAdsButtonTest : public ServicesTest {
  protected:
    // A button object with the no-ads component, made inactive or active.
    NoAdsButton* MakeButton() {
        engine::GameObject* go = engine::GameObject::Create("NoAds");
        // Added before NoAdsButton, which picks up the Button on its own object.
        button_ = go->AddComponent<engine::Button>();
        return go->AddComponent<NoAdsButton>();
    }
    void BillingInit(Corvane::BillerErrors e) { Events().onBillingInit.Invoke(e); }
    FakeBilling billing_;
    engine::Button* button_ = nullptr;
};

TEST_F(NoAdsButtonTest, ClickableExactlyWhileBillingIsReadyAndTheItemIsNotOwned) {
    struct Case {
        const char* what;
        bool billingPresent;
        // Empty means that no init event is sent at all, which differs from an event that reports
        // a failure.
        std::optional<Corvane::BillerErrors> init;
        bool owned;
        bool interactable;
        bool shown = true;
    };
    const Case cases[] = {
        {"no billing: no store, no button", false, std::nullopt, false, false, false},
        {"billing, not initialised", true, std::nullopt, false, false},
        {"billing ready, not owned", true, Corvane::BillerErrors::NO_ERROR, false, true},
        {"billing ready, owned", true, Corvane::BillerErrors::NO_ERROR, true, false},
        {"billing failed", true, Corvane::BillerErrors::PURCHASING_UNAVAILABLE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row a fresh world within one test. The calls stay balanced: the framework's
        // SetUp is undone here first, and its final TearDown matches the last SetUp of the loop.
        TearDown();
        SetUp();
        // The double belongs to this class and outlives the reset above, so it is replaced by
        // hand. That also empties its call log, on which the count of IsPurchased calls depends.
        billing_ = FakeBilling{};
        if (c.owned) billing_.owned = {"noads"};
        source().billing = c.billingPresent ? &billing_ : nullptr;
        UseFakes();
        VelaWrapper::Setup();
        NoAdsButton* b = MakeButton();
        if (c.init) BillingInit(*c.init);
        EXPECT_EQ(b->button.get(), button_);
        EXPECT_EQ(button_->interactable, c.interactable);
        EXPECT_EQ(b->gameObject()->activeSelf(), c.shown);
        b->gameObject()->SetActive(true);  // shown again: still hidden without a store
        EXPECT_EQ(b->gameObject()->activeSelf(), c.shown);
        // IsPurchased is asked only while billing is ready.
        if (!VelaWrapper::Instance()->IsBillingReady()) {
            EXPECT_EQ(billing_.log.Count("IsPurchased:noads"), 0);
        }
    }
}

TEST_F(NoAdsButtonTest, FollowsBillingEventsOnlyWhileActive) {
    source().billing = &billing_;
    UseFakes();
    VelaWrapper::Setup();
    NoAdsButton* b = MakeButton();
    BillingInit(Corvane::BillerErrors::NO_ERROR);
    EXPECT_TRUE(button_->interactable);
    // A later failure takes readiness back, so the button must switch off again and not keep its
    // first result.
    BillingInit(Corvane::BillerErrors::UNKNOWN);
    EXPECT_FALSE(button_->interactable);

    b->gameObject()->SetActive(false);
    // The button misses this event, but billing is ready from here on, and the activation below
    // picks that up.
    BillingInit(Corvane::BillerErrors::NO_ERROR);
    EXPECT_FALSE(button_->interactable);  // not listening while inactive
    b->gameObject()->SetActive(true);     // refreshed on activation
    EXPECT_TRUE(button_->interactable);
}

// SetOnline is not called, so the click counts as offline: it shows the overlay, and no purchase
// request reaches billing.
TEST_F(NoAdsButtonTest, AnOfflineClickShowsTheOverlayOnceAndStaysClickable) {
    source().billing = &billing_;
    UseFakes();
    VelaWrapper::Setup();
    MakeButton();
    BillingInit(Corvane::BillerErrors::NO_ERROR);
    ASSERT_TRUE(button_->interactable);
    button_->Press();
    EXPECT_EQ(OverlayCount(), 1);
    EXPECT_EQ(billing_.log.Count("PurchaseItem:noads"), 0);
    EXPECT_TRUE(button_->interactable);
}

TEST_F(NoAdsButtonTest, ASuccessfulPurchaseDisablesTheButtonForGood) {
    source().billing = &billing_;
    UseFakes();
    VelaWrapper::Setup();
    SetOnline(true);
    MakeButton();
    BillingInit(Corvane::BillerErrors::NO_ERROR);
    button_->Press();
    EXPECT_EQ(billing_.log.Count("PurchaseItem:noads"), 1);
    // Ownership is put in place before the event is fired, so that billing and the purchase result
    // agree when the button reacts.
    billing_.owned = {"noads"};
    Corvane::InAppPurchasableItem item;
    item.id = "noads";
    Events().onBillingPurchased.Invoke(Corvane::PurchaseIAPResult(
        item, Corvane::PurchaseIAPResultCode::Success, Corvane::BillerErrors::NO_ERROR));
    EXPECT_FALSE(button_->interactable);
}

TEST_F(NoAdsButtonTest, TheRestoreButtonIsHiddenFromItsCreation) {
    engine::GameObject* go = engine::GameObject::Create("Restore");
    auto* restore = go->AddComponent<Corvane::RestorePurchasesButton>();
    // Checked before any frame has run, so the component must hide its object while it is being
    // added. The check after two frames shows that nothing turns it back on.
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NE(restore, nullptr);
    Frames(2);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(NoAdsButtonTest, WithoutAStoreTheRestoreButtonStaysHiddenWhenShown) {
    engine::GameObject* go = engine::GameObject::Create("Restore");
    go->AddComponent<Corvane::RestorePurchasesButton>();
    // The activation is undone within this same call, since no frame runs before the check.
    go->SetActive(true);
    EXPECT_FALSE(go->activeSelf());
}

// The restore button's handlers, for a build that shows it.
TEST_F(NoAdsButtonTest, TheRestoreButtonsDormantHandlers) {
    source().billing = &billing_;
    UseFakes();
    VelaWrapper::Setup();
    SetOnline(true);
    engine::GameObject* go = engine::GameObject::Create("Restore");
    auto* restore = go->AddComponent<Corvane::RestorePurchasesButton>();
    auto* button = go->AddComponent<engine::Button>();
    // The Button was added after the restore component here, so the reference is set by hand, and
    // before the activation, which already sets the clickable state.
    restore->button = button;
    go->SetActive(true);
    // Billing is present but has not reported success yet, so the shown button starts out not
    // clickable.
    EXPECT_FALSE(button->interactable);
    BillingInit(Corvane::BillerErrors::NO_ERROR);
    EXPECT_TRUE(button->interactable);
    restore->OnClick();
    EXPECT_EQ(billing_.log.Count("RestorePurchases"), 1);
    // A successful restore switches the button off again, although billing is still ready.
    Events().onBillingPurchaseRestored.Invoke(true);
    EXPECT_FALSE(button->interactable);
}

}  // namespace
}  // namespace servicestest
