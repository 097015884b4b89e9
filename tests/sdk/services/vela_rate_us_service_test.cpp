// VelaRateUsService: the points threshold, the cool-down in minutes, never-show across runs and
// the version check.
#include "sdk/services/vela_rate_us_service.h"

#include <chrono>

#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "tests/sdk/services/vela_services_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// These are leading parts of log lines, matched as substrings: the points line goes on with the
// actual numbers, which the tests that care about them spell out in full.
constexpr const char* kPointsLine = "ShouldShow return false since _satisfactionPoints";
constexpr const char* kCoolDownLine = "ShouldShow return false since CoolDown is not over";
constexpr const char* kNeverShowLine = "ShouldShow return false since _neverShow = true";
constexpr const char* kVersionWarning =
    "[RateUsService] Warning - Could not parse last version updated by rate us service";

// Runs the service against a clock and a version that the test controls. Moving time means
// assigning to now; nothing here sleeps.
class RateUsTest : public VelaServicesTest {
  protected:
    void SetUp() override {
        VelaServicesTest::SetUp();
        mgr = VelaMgrTestAccess::Install();
        now = Clock::now();
        // The lambda reads the member at each call, so a later change of now reaches services that
        // already exist.
        VelaRateUsService::SetClock([this] { return now; });
        engine::Application::version = "1.2.3";
    }
    void TearDown() override {
        // The clock lambda holds a pointer to this fixture, so it is removed before the fixture
        // goes away. The version is static as well and would otherwise carry over into the next
        // test.
        VelaRateUsService::SetClock(nullptr);
        engine::Application::version = "1.0.0";
        VelaServicesTest::TearDown();
    }

    // Each call replaces the whole local configuration of the manager, so a test that calls it
    // repeatedly does not accumulate settings. The tests call it before they build the service.
    void Configure(int threshold, int coolDown) {
        VelaMgrTestAccess::SetLocalConfig(mgr, R"({"rateUs": {"satisfactionPointsThreshold": )" +
                                                   std::to_string(threshold) + R"(, "coolDown": )" +
                                                   std::to_string(coolDown) + "}}");
    }

    // Owned by the SDK's single instance and deleted by the reset in the base TearDown, so a test
    // must not delete it.
    TestVelaMgr* mgr = nullptr;
    Clock::time_point now;
};

TEST_F(RateUsTest, SmallPointsReachTheThresholdAndShouldShowResetsThem) {
    // With no cool-down, only the points can refuse: 1 < 3 and 2 < 3 say no, and the third point
    // meets the threshold and says yes.
    Configure(3, 0);
    VelaRateUsService rateUs(mgr);
    EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(
        log.Contains("ShouldShow return false since _satisfactionPoints '1' < "
                     "_satisfactionPointsThreshold '3'"));
    EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(
        log.Contains("ShouldShow return false since _satisfactionPoints '2' < "
                     "_satisfactionPointsThreshold '3'"));
    EXPECT_TRUE(rateUs.SmallSatisfactionPointReached());
    // A point query never resets; the prompt query does when it says yes.
    EXPECT_TRUE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(rateUs.ShouldShowRateUs());
    // The default of -5 tells a stored 0 from a missing key, so this proves that the reset was
    // written to the preferences.
    EXPECT_EQ(engine::Preferences::GetInt("satisfactionPoints", -5), 0);
    log.Clear();
    EXPECT_FALSE(rateUs.ShouldShowRateUs());
    EXPECT_TRUE(
        log.Contains("ShouldShow return false since _satisfactionPoints '0' < "
                     "_satisfactionPointsThreshold '3'"));
}

TEST_F(RateUsTest, LargePointAlwaysPassesThePointsTest) {
    // The last threshold is the largest int, which no running count of small points could reach
    // here, so a large point has to pass regardless of the threshold's size.
    struct Case {
        int threshold;
    } cases[] = {{0}, {1}, {50}, {2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        Configure(c.threshold, 0);
        VelaRateUsService rateUs(mgr);
        EXPECT_TRUE(rateUs.LargeSatisfactionPointReached());
    }
}

TEST_F(RateUsTest, MissingConfigurationAllowsThePromptAlways) {
    VelaRateUsService rateUs(mgr);  // no local configuration at all
    EXPECT_TRUE(rateUs.ShouldShowRateUs());
    EXPECT_TRUE(rateUs.SmallSatisfactionPointReached());
}

TEST_F(RateUsTest, CoolDownCountsMinutesSinceTheLastShow) {
    // A threshold of 0 can never refuse, which leaves the cool-down as the only thing that decides
    // the answers below.
    Configure(0, 60);
    VelaRateUsService rateUs(mgr);
    EXPECT_TRUE(rateUs.ShouldShowRateUs());
    // No launcher class is registered in the test, so Show() logs that it could not start it. The
    // display time must be recorded all the same, or the first cases below would not be refused.
    rateUs.Show(true);
    EXPECT_TRUE(
        log.Contains("VelaRateUsService:: Could not initiate appLauncher - class not found"));
    // The limit is inclusive: at 59 minutes 59 seconds the prompt is still refused, and at exactly
    // 60 minutes it is allowed.
    struct Case {
        std::chrono::seconds later;
        bool shows;
    } cases[] = {{0s, false}, {59min, false}, {59min + 59s, false}, {60min, true}, {3h, true}};
    // Kept apart because the loop moves now; each offset counts from the display and not from the
    // previous case.
    Clock::time_point shown = now;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later.count());
        now = shown + c.later;
        log.Clear();
        EXPECT_EQ(rateUs.LargeSatisfactionPointReached(), c.shows);
        // Checks the reason as well as the answer: the cool-down line has to appear exactly when
        // the prompt is refused.
        EXPECT_EQ(log.Contains(kCoolDownLine), !c.shows);
    }
}

TEST_F(RateUsTest, CoolDownSurvivesARestart) {
    Configure(0, 60);
    {
        // This service is destroyed at the end of the block, so the second one can learn of the
        // display only through the preferences.
        VelaRateUsService rateUs(mgr);
        rateUs.Show(false);
    }
    EXPECT_FALSE(engine::Preferences::GetString("lastDisplayed").empty());
    ReopenPreferences();
    Clock::time_point shown = now;
    // 30 of the 60 minutes have passed, so the reopened service still refuses; at 61 minutes it
    // agrees.
    now = shown + 30min;
    VelaRateUsService reopened(mgr);
    EXPECT_FALSE(reopened.ShouldShowRateUs());
    now = shown + 61min;
    EXPECT_TRUE(reopened.ShouldShowRateUs());
}

TEST_F(RateUsTest, UnreadableDisplayTimeCountsAsNoDisplay) {
    Configure(0, 60);
    // If this text were taken as a recent display, the 60-minute cool-down would refuse the
    // prompt. It has to count as never shown instead.
    engine::Preferences::SetString("lastDisplayed", "not a date");
    VelaRateUsService rateUs(mgr);
    EXPECT_TRUE(rateUs.ShouldShowRateUs());
}

TEST_F(RateUsTest, NeverShowHoldsAcrossAReopenedPreferenceFile) {
    // Threshold and cool-down are both 0, so a refusal in this test can come only from the
    // never-show flag.
    Configure(0, 0);
    {
        VelaRateUsService rateUs(mgr);
        rateUs.NeverShow();
        EXPECT_FALSE(rateUs.ShouldShowRateUs());
        EXPECT_FALSE(rateUs.LargeSatisfactionPointReached());
        EXPECT_TRUE(log.Contains(kNeverShowLine));
    }
    ASSERT_TRUE(engine::Preferences::Save());
    ReopenPreferences();
    EXPECT_EQ(engine::Preferences::GetInt("neverShow"), 1);
    VelaRateUsService reopened(mgr);
    log.Clear();
    EXPECT_FALSE(reopened.ShouldShowRateUs());
    EXPECT_FALSE(reopened.SmallSatisfactionPointReached());
    EXPECT_FALSE(reopened.LargeSatisfactionPointReached());
    // Each of the three queries logs the refusal once. The absent points line shows that the flag
    // ends the check before the points are compared.
    EXPECT_EQ(log.Count(kNeverShowLine), 3u);
    EXPECT_FALSE(log.Contains(kPointsLine));
}

TEST_F(RateUsTest, RefusalsAreTestedInOrderNeverShowThenCoolDownThenPoints) {
    // Sets up a state in which several refusals hold at once: after Show() the cool-down is
    // running, and one small point is still below 5. The log then tells which test came first.
    Configure(5, 60);
    VelaRateUsService rateUs(mgr);
    rateUs.Show(false);
    log.Clear();
    EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(log.Contains(kCoolDownLine));
    EXPECT_FALSE(log.Contains(kPointsLine));
    // Now all three reasons apply, and only the never-show line may be logged.
    rateUs.NeverShow();
    log.Clear();
    EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(log.Contains(kNeverShowLine));
    EXPECT_FALSE(log.Contains(kCoolDownLine));
}

TEST_F(RateUsTest, VersionCheckWarnsOnceRecordsTheVersionAndClearsPointsOnUpdate) {
    Configure(3, 0);
    // The stored 2 plus one new point would meet the threshold of 3. The query below must still
    // say no, because the first version check clears the old points before the new one counts.
    engine::Preferences::SetInt("satisfactionPoints", 2);  // left from an earlier run
    {
        VelaRateUsService rateUs(mgr);
        EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());  // first run: 0 + 1
        EXPECT_EQ(log.Count(kVersionWarning), 1u);
        // The dotted version is stored as its digits joined into one number, so "1.2.3" becomes
        // 123.
        EXPECT_EQ(engine::Preferences::GetInt("lastUpdatedVersion"), 123);
        EXPECT_TRUE(log.Contains("_satisfactionPoints '1'"));
        // A second query on the same service must not repeat the warning, hence the unchanged
        // count on the next line.
        rateUs.SmallSatisfactionPointReached();
        EXPECT_EQ(log.Count(kVersionWarning), 1u);
    }
    // Same version, next run: the stored points (written only on resets) carry over, no warning.
    engine::Preferences::SetInt("satisfactionPoints", 2);
    log.Clear();
    {
        VelaRateUsService rateUs(mgr);
        // The recorded 123 matches the running version, so the stored 2 is kept and one more point
        // gives 3, which meets the threshold.
        EXPECT_TRUE(rateUs.SmallSatisfactionPointReached());
        EXPECT_FALSE(log.Contains(kVersionWarning));
    }
    // An update clears the points again.
    engine::Application::version = "1.2.4";
    engine::Preferences::SetInt("satisfactionPoints", 2);
    {
        VelaRateUsService rateUs(mgr);
        // "1.2.4" gives 124, which differs from the recorded 123. The points are cleared, and 0 +
        // 1 stays below 3.
        EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
        EXPECT_EQ(engine::Preferences::GetInt("lastUpdatedVersion"), 124);
        // Still 0 although a point was just added: small points are counted in the service, and
        // the preferences are written only on a reset.
        EXPECT_EQ(engine::Preferences::GetInt("satisfactionPoints", -5), 0);
    }
}

TEST_F(RateUsTest, AVersionThatIsNotDottedDigitsLeavesThePointsAlone) {
    // The suffix makes the version unreadable as a number, so nothing is recorded and no points
    // are cleared between the queries: the first gives 1 < 2, the second reaches 2.
    Configure(2, 0);
    engine::Application::version = "1.2.3-beta";
    VelaRateUsService rateUs(mgr);
    EXPECT_FALSE(rateUs.SmallSatisfactionPointReached());
    EXPECT_TRUE(rateUs.SmallSatisfactionPointReached());
    EXPECT_FALSE(engine::Preferences::HasKey("lastUpdatedVersion"));
}

TEST(RateUsDisplayTime, StoredTextReadsBackToTheSameSecond) {
    // The stored text has a resolution of one second, so the fraction is cut off first; otherwise
    // the equality below would fail.
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
    std::string text = VelaRateUsService::FormatDisplayTime(now);
    auto parsed = VelaRateUsService::ParseDisplayTime(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, now);
    // Covers values out of range (month 13, day 45) and a valid time with trailing text, which has
    // to be refused as a whole and not read up to the junk.
    for (const char* bad : {"", "13/45/2020 10:00:00", "yesterday", "01/02/2020 10:00:00 junk"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(VelaRateUsService::ParseDisplayTime(bad).has_value());
    }
    // A year-first layout is accepted as well as the one with slashes.
    EXPECT_TRUE(VelaRateUsService::ParseDisplayTime("2024-03-01 08:30:00").has_value());
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
