// The connectivity loop against a real local server and a refused port, the no-connection
// overlay (made from its template, closed by the back key), the loading overlay's switch and the
// spinner's speed.
#include "services/network_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/content.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "services/loading_canvas.h"
#include "services/loading_circle.h"
#include "services/services_config.h"
#include "tests/services/services_fixture.h"

namespace servicestest {
namespace {

using Corvane::NetworkCheck;

// Tests make a check, run a frame so that it starts, then pump frames with RunChecks until enough
// checks are done.
class NetworkCheckTest : public ServicesTest {
  protected:
    NetworkCheck* MakeCheck(const std::string& url) {
        // Set before the component exists, so it starts with this address. The field is static and
        // outlives the check, which is why tests that want the configured endpoint clear it first.
        NetworkCheck::_networkCheckUrl = url;
        auto* check = engine::GameObject::Create("Check")->AddComponent<NetworkCheck>();
        return check;
    }
    // Runs frames (and gives the server's thread time) until `checks` checks completed.
    bool RunChecks(NetworkCheck* check, int checks) {
        // A wall-clock limit, separate from engine time, so a check that never completes fails the
        // test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The target is a total since the component was made, not a number of further checks:
        // after RunChecks(check, 1), RunChecks(check, 2) waits for one more.
        while (check->checksCompleted() < checks && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reads the count again instead of reporting the timeout, so a check that finished in the
        // last frame before the deadline still counts.
        return check->checksCompleted() >= checks;
    }
};

// What decides is whether a body arrived: "/bytes/5" gives online, while "/bytes/0" gives offline
// even though the server answered.
TEST_F(NetworkCheckTest, AnyBytesFromTheEndpointMeanOnline) {
    test_support::HttpTestServer server;
    struct Case {
        const char* route;
        bool connected;
    };
    // The status is not looked at: a 404 with a body still counts.
    const Case cases[] = {
        {"/bytes/5", true}, {"/bytes/0", false}, {"/status/404", true}, {"/ok", true}};
    for (const Case& c : cases) {
        NetworkCheck* check = MakeCheck(server.Url(c.route));
        EXPECT_FALSE(check->HasInternetConnection());  // offline until the first check completes
        Frames(1);
        ASSERT_TRUE(RunChecks(check, 1)) << c.route;
        EXPECT_EQ(check->HasInternetConnection(), c.connected) << c.route;
        // The old check goes, and a frame runs, before the next case rewrites the shared address.
        // Each case thus judges a new component that starts offline.
        engine::Object::Destroy(check->gameObject());
        Frames(1);
    }
    EXPECT_TRUE(log.Contains("Network Check::Testing Connection"));
}

// A failed check must count as completed too, otherwise RunChecks would time out. Reaching the
// second one shows that a failure does not end the loop.
TEST_F(NetworkCheckTest, ARefusedConnectionMeansOfflineAndTheLoopCarriesOn) {
    NetworkCheck* check = MakeCheck(refused_.Url("/Corvane-Test"));
    Frames(1);
    ASSERT_TRUE(RunChecks(check, 1));
    EXPECT_FALSE(check->HasInternetConnection());
    ASSERT_TRUE(RunChecks(check, 2));
    EXPECT_FALSE(check->HasInternetConnection());
}

TEST_F(NetworkCheckTest, ChecksRepeatEveryFiveSecondsWithAFreshRandomQuery) {
    test_support::HttpTestServer server;
    NetworkCheck* check = MakeCheck(server.Url("/bytes/1"));
    Frames(1);
    ASSERT_TRUE(RunChecks(check, 1));
    // Taken from engine time, so the gap below does not depend on how fast the frames really run.
    const float firstDone = engine::Time::time;
    ASSERT_TRUE(RunChecks(check, 2));
    // Only a lower bound, since the gap also holds the time the second request takes. The small
    // allowance covers float rounding in the summed frame times.
    EXPECT_GE(engine::Time::time - firstDone, 5.0f - 1e-3f);
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    for (const auto& r : requests) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        ASSERT_EQ(r.target.rfind("/bytes/1?p=", 0), 0u) << r.target;
        // The prefix "/bytes/1?p=" is 11 characters long, so "/bytes/1?p=42" leaves "42". Text
        // without a leading number makes stol throw, which fails the test.
        const long p = std::stol(r.target.substr(11));
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 99999999);
    }
}

// Each case goes through the same steps: choose the content root, reload the settings, clear the
// static address, then make the check. Reloading before the root is switched would read the wrong
// file.
TEST_F(NetworkCheckTest, TheEndpointComesFromTheSettingsAndNoHostMeansOnline) {
    struct Case {
        const char* what;
        const char* config;     // content/config.json, or null for the shipped one
        const char* urlPrefix;  // null: no endpoint, so no request and online
    };
    const Case cases[] = {
        {"a configured host is pinged", R"({"pingHost": "ping.test.invalid"})",
         "https://ping.test.invalid/Corvane-Test?p="},
        {"an empty host", R"({"pingHost": ""})", nullptr},
        {"no host member", R"({"interstitialIntervalSeconds": 90})", nullptr},
        {"the shipped settings", nullptr, nullptr},
    };
    // The root is shared by the whole process, so it is kept here and put back after each case.
    const std::string root = engine::Content::Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        if (c.config) {
            const auto dir = dataDir_ / "content";
            std::filesystem::create_directories(dir);
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before Reload reads it. Opening it again in a later case replaces the earlier
            // content.
            std::ofstream(dir / "config.json") << c.config;
            engine::Content::SetRoot(dir.string());
        }
        Corvane::ServicesConfig::Reload();
        // An address left by an earlier test would otherwise hide the one from the settings.
        NetworkCheck::_networkCheckUrl.clear();
        auto* check = engine::GameObject::Create("Check")->AddComponent<NetworkCheck>();
        Frames(3);
        if (c.urlPrefix) {
            // The query ends in a random number, so only the part before it can be compared.
            const std::string url = check->NextCheckUrl();
            EXPECT_EQ(url.rfind(c.urlPrefix, 0), 0u) << url;
            EXPECT_TRUE(log.Contains("Network Check::Testing Connection"));
            EXPECT_FALSE(check->HasInternetConnection());
        } else {
            // Online here comes without any completed check, unlike a check with an endpoint,
            // which stays offline until its first one succeeds.
            EXPECT_FALSE(log.Contains("Network Check::Testing Connection"));
            EXPECT_TRUE(log.Contains("Network Check::No ping host configured, counting as online"));
            EXPECT_TRUE(check->HasInternetConnection());
            EXPECT_EQ(check->checksCompleted(), 0);
        }
        engine::Object::Destroy(check->gameObject());
        Frames(1);
        // The shipped-settings case sets no root of its own and depends on this having been
        // restored.
        engine::Content::SetRoot(root);
    }
    // Drops the settings of the last case, so later tests read those of the restored root.
    Corvane::ServicesConfig::Reload();
}

// Joins the checker to the purchase path: with no endpoint the player counts as online, so the
// purchase must reach billing and no overlay may appear.
TEST_F(NetworkCheckTest, WithNoPingHostAPurchaseGoesToTheStore) {
    NetworkCheck::_networkCheckUrl.clear();
    const std::string root = engine::Content::Root();
    const auto dir = dataDir_ / "content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "config.json") << R"({"pingHost": ""})";
    engine::Content::SetRoot(dir.string());
    Corvane::ServicesConfig::Reload();
    FakeBilling billing;
    source().billing = &billing;
    UseFakes();
    // Called for its effect, not its result: the wrapper has to exist while the temporary settings
    // are loaded.
    Corvane::VelaWrapper::Instance();
    Frames(1);  // the checker starts with the settings read above
    // Restored before the purchase, so the result rests on what the checker read when it started,
    // not on the settings at the time of the call.
    engine::Content::SetRoot(root);
    Corvane::ServicesConfig::Reload();
    Corvane::VelaWrapper::Instance()->PurchaseItem("noads");
    // Both checks are needed: the count shows that the store was asked exactly once, the next line
    // that the offline overlay did not open as well.
    EXPECT_EQ(billing.log.Count("PurchaseItem:noads"), 1);
    EXPECT_EQ(OverlayCount(), 0);
}

// Two overlays are opened so that one key press can be seen to take the count from 2 to 1 rather
// than straight to 0.
TEST_F(NetworkCheckTest, OverlaysStackAndTheBackKeyClosesTheNewestOnly) {
    Corvane::NoInternetHUD::Show();
    Corvane::NoInternetHUD::Show();
    EXPECT_EQ(OverlayCount(), 2);
    engine::Input::QueueKeyTap(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(OverlayCount(), 1);
    // The press ended at the overlay: the application back action did not run.
    EXPECT_FALSE(log.Contains("===processBackButton"));
    engine::Input::QueueKeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(OverlayCount(), 0);
    // Its OK button closes it too.
    Corvane::NoInternetHUD::Show();
    auto* hud = engine::World::Get().FindObjectOfType<Corvane::NoInternetHUD>();
    ASSERT_NE(hud, nullptr);
    engine::Transform* okTransform = hud->transform()->Find("Panel/OkButton");
    ASSERT_NE(okTransform, nullptr);
    engine::GameObject* ok = okTransform->gameObject();
    ASSERT_NE(ok->GetComponent<engine::Button>(), nullptr);
    // Presses the button directly, without pointer input. No frame runs before the count is read,
    // so the overlay must be gone from it at once.
    ok->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(OverlayCount(), 0);
}

TEST_F(NetworkCheckTest, AMissingTemplateIsLoggedAndShowsNothing) {
    const std::string root = engine::Content::Root();
    // Nothing was created at this path, so neither overlay can find its template.
    engine::Content::SetRoot((dataDir_ / "no-content").string());
    Corvane::NoInternetHUD::Show();
    Corvane::LoadingCanvas::Toggle(true);
    // Put back before the checks, so they run with the normal root again.
    engine::Content::SetRoot(root);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "can't find no internet prefab at: NoInternetPrefab"));
    EXPECT_EQ(OverlayCount(), 0);
    EXPECT_EQ(engine::World::Get().FindObjectOfType<Corvane::LoadingCanvas>(true), nullptr);
}

// Hiding an overlay that was not made yet still creates it. Only its root is switched off, so
// Instance can return the same canvas for the later Toggle(true).
TEST_F(NetworkCheckTest, ToggleFalseFirstMakesTheOverlayAndHidesItsRoot) {
    Corvane::LoadingCanvas::Toggle(false);
    Corvane::LoadingCanvas* canvas = Corvane::LoadingCanvas::Instance();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->root.get(), nullptr);
    EXPECT_FALSE(canvas->root->activeSelf());
    Corvane::LoadingCanvas::Toggle(true);
    EXPECT_TRUE(canvas->root->activeSelf());
    EXPECT_EQ(Corvane::LoadingCanvas::Instance(), canvas);  // one per run
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<Corvane::LoadingCanvas>(true).size(), 1u);
    EXPECT_EQ(canvas->gameObject()->scene(), engine::World::Get().dontDestroyOnLoadScene());
}

// Turns the spinner for about one second at 60, 20 and 144 frames per second and expects the same
// angle. A fixed turn per frame would pass at one rate at most.
TEST_F(NetworkCheckTest, TheSpinnerTurnsTwoHundredDegreesPerSecondAtAnyFrameRate) {
    for (double step : {1.0 / 60.0, 1.0 / 20.0, 1.0 / 144.0}) {
        SCOPED_TRACE(step);
        // Restarts the fixture by hand so each rate begins with a fresh world. The calls stay
        // paired: the framework's SetUp is closed by the first TearDown here, and its final
        // TearDown closes the last SetUp.
        TearDown();
        SetUp();
        engine::VirtualClock clock(step);
        engine::FrameLoop::Get().SetClock(&clock);
        engine::FrameLoop::Get().Reset();
        Corvane::LoadingCanvas::Toggle(true);
        auto* spinner = engine::World::Get().FindObjectOfType<Corvane::LoadingCircle>();
        ASSERT_NE(spinner, nullptr);
        Frames(1);  // the spinner starts
        const float start = spinner->transform()->localEulerAngles().z;
        const float t0 = engine::Time::time;
        // Gives 60, 20 and 144 frames. Rounding matters because the division can land just under
        // the whole number, and a plain cast would then lose a frame.
        const int frames = static_cast<int>(std::lround(1.0 / step));
        Frames(frames);
        // Angles wrap at 360, so the plain difference can be negative. Going from 350 to 190 gives
        // -160; adding 720 makes 560, and the remainder is 200.
        const float turned =
            std::fmod(spinner->transform()->localEulerAngles().z - start + 720.0f, 360.0f);
        const float seconds = engine::Time::time - t0;
        // Uses the time that really passed in the engine, so a slightly long or short second does
        // not count as a wrong speed. At exactly 1 second the expected turn is 200 degrees.
        EXPECT_NEAR(turned, std::fmod(200.0f * seconds, 360.0f), 0.5f);
        // Guards the check above, which would also hold if time stood still and the spinner did
        // not turn.
        EXPECT_NEAR(seconds, 1.0f, 0.01f);
        // The clock is local to this pass and the loop was given its address, so it is detached
        // before it goes out of scope.
        engine::FrameLoop::Get().SetClock(nullptr);
        engine::FrameLoop::Get().Reset();
    }
}

}  // namespace
}  // namespace servicestest
