// SDK services for the services tests: recording stand-ins for the services the SDK manager of
// this product never offers (billing, locations, rewarded ads, banners, crash tool, analytics),
// and a service source that hands them out, so the present-service paths can be exercised.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/json.h"
#include "sdk/contracts/i_vela_analytics.h"
#include "sdk/contracts/i_vela_banners.h"
#include "sdk/contracts/i_vela_billing.h"
#include "sdk/contracts/i_vela_consent.h"
#include "sdk/contracts/i_vela_crash_tool.h"
#include "sdk/contracts/i_vela_location_manager_service.h"
#include "sdk/contracts/i_vela_rate_us.h"
#include "sdk/contracts/i_vela_rewarded_ads.h"
#include "services/vela_service_source.h"

namespace servicestest {

using Corvane::Plugins::Vela::NullableString;
using Corvane::Plugins::Vela::NullableStringMap;
using Corvane::Plugins::Vela::VelaMap;
using Corvane::Plugins::Vela::VelaMapList;

// Every call, in order: "ReportLocation:preLevel", "Show:preLevel", ...
struct CallLog {
    // Repeated calls are stored again rather than merged, so a test can check both the order of
    // calls and how often each came.
    std::vector<std::string> calls;
    void Add(std::string c) { calls.push_back(std::move(c)); }
    // Compares whole entries, argument included. With "Show:a", "Show:b" and "Show:a" in the log,
    // Count("Show:a") is 2 and Count("Show") is 0.
    int Count(const std::string& c) const {
        int n = 0;
        // The comparison binds tighter than += and yields a bool, so each match adds 1 and each
        // mismatch 0.
        for (const auto& x : calls) n += x == c;
        return n;
    }
};

// Answers come from fields the test sets, and no call here changes them. Show, IsLocationReady and
// ReportLocation share one log, so a test can check their order relative to each other.
struct FakeLocations : Corvane::Plugins::Vela::IVelaLocationManagerService {
    CallLog log;
    // Feeds both LocationStatus and IsLocationReady, so the two answers cannot disagree.
    bool ready = true;
    // Returned by Show as it stands, without a look at ready. A test that needs a failed show has
    // to set this as well as ready.
    int64_t showResult = 1;
    // Show does not raise this; a test that needs a visible view sets it by hand.
    bool viewVisible = false;
    void velaStartedEvent() override {}
    bool Setup() override { return true; }
    int64_t Show(const NullableString& l) override {
        // A null location is logged as an empty name, giving "Show:", so the log cannot tell null
        // from an empty string.
        log.Add("Show:" + l.value_or(""));
        return showResult;
    }
    // Leaves no log entry, unlike IsLocationReady, so a caller that reads the status does not
    // alter the counts.
    int64_t LocationStatus(const NullableString&) override { return ready ? 1 : 0; }
    bool IsLocationReady(const NullableString& l) override {
        log.Add("IsLocationReady:" + l.value_or(""));
        return ready;
    }
    bool IsViewVisible() override { return viewVisible; }
    void ReportLocation(const NullableString& l) override {
        log.Add("ReportLocation:" + l.value_or(""));
    }
    // The implementation is the object itself, so calls made through it land in the same log the
    // test reads.
    IVelaLocationManagerService* GetImplementation() override { return this; }
    NullableString GetLocations() override { return std::nullopt; }
    void LevelOfFirstPopupStatus(bool) override {}
};

// Keeps a count instead of a log because ShowAd takes no argument worth recording.
struct FakeRewardedAds : Corvane::Plugins::Vela::IVelaRewardedAds {
    bool ready = true;
    int shows = 0;
    void velaStartedEvent() override {}
    bool Setup() override { return true; }
    // Succeeds even when ready is false. A count above 0 with ready false therefore tells a test
    // that the caller showed an ad despite the answer of IsAdReady.
    bool ShowAd() override {
        ++shows;
        return true;
    }
    bool IsAdReady() override { return ready; }
    bool IsAdPlaying() override { return false; }
    IVelaRewardedAds* GetImplementation() override { return this; }
};

// Recording and ownership are separate: PurchaseItem only logs the id, so IsPurchased keeps
// answering false until the test itself puts that id into owned.
struct FakeBilling : Corvane::Plugins::Vela::IVelaBilling {
    CallLog log;
    // The ids IsPurchased answers true for. Order and duplicates make no difference, since the
    // search stops at the first match.
    std::vector<std::string> owned;
    void velaStartedEvent() override {}
    // True from the start, whether or not InitBilling was called; that call is only logged.
    bool IsInitialised() override { return true; }
    bool IsPurchaseInProgress() override { return false; }
    bool IsRestoreInProgress() override { return false; }
    void InitBilling() override { log.Add("InitBilling"); }
    void RestorePurchases() override { log.Add("RestorePurchases"); }
    void PurchaseItem(const NullableString& id) override {
        log.Add("PurchaseItem:" + id.value_or(""));
    }
    bool IsPurchased(const NullableString& id) override {
        // Logged before the search, so questions about items that are not owned are recorded too.
        log.Add("IsPurchased:" + id.value_or(""));
        // Compares a plain string with a nullable one. A null id equals no string, so it is not
        // owned even if the list holds an empty string, although both log as "IsPurchased:".
        for (const auto& o : owned)
            if (o == id) return true;
        return false;
    }
    bool IsConsumable(const NullableString&) override { return false; }
    // The same price for any id. It has to stay in step with the two methods below: "€1,99", "EUR"
    // and 1.99 describe one amount, with a comma in the text and a point in the number.
    NullableString GetLocalizedPriceString(const NullableString&) override {
        return std::string("€1,99");
    }
    NullableString GetISOCurrencySymbol(const NullableString&) override {
        return std::string("EUR");
    }
    double GetPriceInLocalCurrency(const NullableString&) override { return 1.99; }
    void ClearTransactions() override {}
    // Exact match only; a null id compares unequal and gives false.
    bool IsNoAdsItem(const NullableString& id) override { return id == "noads"; }
    // Echoes the id, null included, so no item has a separate main id here.
    NullableString GetMainId(const NullableString& id) override { return id; }
    // A null pointer for any id, so callers take their path for an item without subscription
    // details.
    std::shared_ptr<Corvane::SubscriptionItemInfo> GetSubscriptionInfo(
        const NullableString&) override {
        return nullptr;
    }
};

// Show and Hide are logged but change no state: IsActive stays false and the height stays 0 after
// a Show, so tests judge by the log.
struct FakeBanners : Corvane::Plugins::Vela::IVelaBanners {
    CallLog log;
    void velaStartedEvent() override {}
    void Hide() override { log.Add("Hide"); }
    bool Show() override {
        log.Add("Show");
        return true;
    }
    float GetAdHeight() override { return 0; }
    bool IsBlockingViewNeeded() override { return false; }
    bool IsActive() override { return false; }
    bool IsAlignedToTop() override { return false; }
    bool Setup() override { return true; }
    IVelaBanners* GetImplementation() override { return this; }
};

// Keeps the crumbs in the order they arrive. Clearing empties the same list, so afterwards a test
// sees only the later ones.
struct FakeCrashTool : Corvane::Plugins::Vela::IVelaCrashTool {
    std::vector<std::string> crumbs;
    void velaStartedEvent() override {}
    void AddBreadCrumb(const NullableString& c) override { crumbs.push_back(c.value_or("")); }
    void ClearAllBreradCrumbs() override { crumbs.clear(); }
    IVelaCrashTool* GetImplementation() override { return this; }
};

// Records through a single overload, the LogEvent with targets and one bool. The other reporting
// calls are accepted and leave no trace in sent.
struct FakeAnalytics : Corvane::Plugins::Vela::IVelaAnalytics {
    // The field order matters, because LogEvent fills this by position.
    struct Sent {
        int64_t targets;
        std::string name;
        VelaMap params;
        bool timed;
    };
    std::vector<Sent> sent;
    void velaStartedEvent() override {}
    void LogEvent(int64_t targets, const NullableString& name, const VelaMap& params,
                  bool timed) override {
        // A null event name is stored as an empty string.
        sent.push_back({targets, name.value_or(""), params, timed});
    }
    // Not forwarded to the recording overload, so an event sent with the second bool does not
    // appear in sent.
    void LogEvent(int64_t, const NullableString&, const VelaMap&, bool, bool) override {}
    void EndLogEvent(const NullableString&, const VelaMap&) override {}
    void LogTransaction(const NullableString&, const VelaMap&, const VelaMap&,
                        const VelaMap&) override {}
    // The generate methods return empty maps, so parameters built from them carry no entries in
    // these tests.
    VelaMap generateProductsReceived(const VelaMapList&, const VelaMap&,
                                     const VelaMapList&) override {
        return {};
    }
    VelaMap generateProductsSpent(const VelaMapList&, const VelaMap&, const VelaMapList&) override {
        return {};
    }
    VelaMap generateItem(int, const NullableString&, const NullableString&) override { return {}; }
    VelaMap generateVirtualCurrency(int, const NullableString&, const NullableString&) override {
        return {};
    }
    VelaMap generateRealCurrency(const NullableString&, const NullableString&) override {
        return {};
    }
    void TutorialStep(bool, int, const NullableString&, const NullableString&,
                      const VelaMap&) override {}
    void ReachedMainScreen(const VelaMap&) override {}
    void LevelUp(const NullableString&, const NullableString&, int, const VelaMap&) override {}
    void LogEvent(const NullableString&, const NullableStringMap&, bool) override {}
    void EndLogEvent(const NullableString&, const NullableStringMap&) override {}
    void LogComplexEvent(const NullableString&, const VelaMap&) override {}
    void ReportPurchase(const NullableString&, const NullableString&,
                        const NullableString&) override {}
    bool RequestEngagement(const NullableString&, const VelaMap&) override { return false; }
    IVelaAnalytics* GetImplementation() override { return this; }
    void MissionStarted(int, const NullableString&, const NullableString&,
                        const VelaMap&) override {}
    void MissionComplete(const VelaMap&) override {}
};

// Counts how often the privacy option is asked about, so a test can tell a fresh question from a
// remembered answer.
struct FakeConsent : Corvane::Plugins::Vela::IVelaConsent {
    int privacyQuestions = 0;
    void velaStartedEvent() override {}
    // A value-initialised consent each time; SetConsent drops its argument, so setting one does
    // not show up here.
    Corvane::Plugins::Vela::ConsentType GetConsent() override { return {}; }
    void SetConsent(Corvane::Plugins::Vela::ConsentType) override {}
    void ForgetUser() override {}
    bool ShouldShowPrivacyPolicyOption() override {
        ++privacyQuestions;
        return true;
    }
    void ShowPrivacySettings() override {}
};

// Hands out whichever services a test set; the others stay absent.
struct FakeSource : Corvane::VelaServiceSource {
    // These pointers are not owned and nothing here deletes them. A test that points one at a
    // local object must keep that object alive for as long as the service can still be called.
    Corvane::Plugins::Vela::IVelaBilling* billing = nullptr;
    Corvane::Plugins::Vela::IVelaRewardedAds* rewarded = nullptr;
    Corvane::Plugins::Vela::IVelaLocationManagerService* locations = nullptr;
    Corvane::Plugins::Vela::IVelaBanners* banners = nullptr;
    Corvane::Plugins::Vela::IVelaRateUs* rateUs = nullptr;
    Corvane::Plugins::Vela::IVelaCrashTool* crashTool = nullptr;
    Corvane::Plugins::Vela::IVelaAnalytics* analytics = nullptr;
    Corvane::Plugins::Vela::IVelaConsent* consent = nullptr;
    // The three counters only go up, so a test that needs a count for one step compares it with
    // the value before.
    int appIsReady = 0;
    int backPressed = 0;
    int setups = 0;

    // Ignores both strings and reports false, while the count shows that the call was made.
    bool Setup(const NullableString&, const NullableString&) override {
        ++setups;
        return false;
    }
    void AppIsReady() override { ++appIsReady; }
    // Answers false after counting, so the source never claims the back press for itself.
    bool OnBackPressed() override {
        ++backPressed;
        return false;
    }
    // The getters read the field at the moment of the call, so a service assigned or reset later
    // shows up in the next call.
    Corvane::Plugins::Vela::IVelaBilling* GetBilling() override { return billing; }
    Corvane::Plugins::Vela::IVelaRewardedAds* GetRewardedAdsService() override { return rewarded; }
    Corvane::Plugins::Vela::IVelaLocationManagerService* GetLocationManagerService() override {
        return locations;
    }
    Corvane::Plugins::Vela::IVelaBanners* GetBannersService() override { return banners; }
    Corvane::Plugins::Vela::IVelaRateUs* GetRateUs() override { return rateUs; }
    Corvane::Plugins::Vela::IVelaCrashTool* GetCrashMonitoringToolService() override {
        return crashTool;
    }
    Corvane::Plugins::Vela::IVelaAnalytics* GetAnalyticsService() override { return analytics; }
    Corvane::Plugins::Vela::IVelaConsent* GetConsentService() override { return consent; }
};

}  // namespace servicestest
