// Application: platform option parsing, data folders and the quit sequence.
#include "engine/platform/application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace engine {
namespace {

// Checks the static state of Application: option names against platform values, where the data
// folder comes from, and how a quit request turns into listener calls. That state and the
// environment belong to the whole process, so the fixture resets the one and restores the other
// around each test. Tests set their inputs directly, through static members or setenv, and read
// the result back through the accessors. In the quit tests Quit only raises a request;
// NotifyQuitting then runs the listeners and writes out the preferences.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        // Recorded before the test body runs. A test that changes another variable has to save it
        // too, or the change leaks into the tests after it.
        Save("XDG_DATA_HOME");
        Save("HOME");
    }
    void TearDown() override {
        Application::Reset();
        for (auto& [name, value] : saved_) {
            // A variable that was absent is removed again rather than set to empty text, since
            // getenv tells the two apart.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Save(const char* name) {
        // The text is copied at once, because a later setenv may invalidate the pointer getenv
        // returned.
        const char* v = getenv(name);
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ApplicationTest, PlatformOptionsMapToTheUsualIdentifiers) {
    struct Case {
        const char* option;
        RuntimePlatform platform;
        int id;
        bool editor;
    };
    const Case cases[] = {
        {"editor-mac", RuntimePlatform::OSXEditor, 0, true},
        {"editor-win", RuntimePlatform::WindowsEditor, 7, true},
        {"iphone", RuntimePlatform::IPhonePlayer, 8, false},
        {"android", RuntimePlatform::Android, 11, false},
        {"desktop", RuntimePlatform::LinuxPlayer, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        RuntimePlatform parsed = RuntimePlatform::Android;
        ASSERT_TRUE(ParsePlatform(c.option, parsed));
        EXPECT_EQ(parsed, c.platform);
        EXPECT_EQ(static_cast<int>(parsed), c.id);
        // The mapping is checked in both directions, so an option and its name cannot drift apart.
        EXPECT_EQ(PlatformOptionName(parsed), c.option);
        Application::platform = parsed;
        EXPECT_EQ(Application::isEditor(), c.editor);
    }
}

TEST_F(ApplicationTest, UnknownPlatformOptionIsRefusedAndLeavesTheValue) {
    for (const char* text : {"", "Android", "ios", "desktop ", "linux"}) {
        // Differs from the Android default, so an output that was reset rather than left alone
        // would show.
        RuntimePlatform out = RuntimePlatform::IPhonePlayer;
        EXPECT_FALSE(ParsePlatform(text, out)) << text;
        EXPECT_EQ(out, RuntimePlatform::IPhonePlayer);
    }
}

TEST_F(ApplicationTest, ResetRestoresTheDefaults) {
    // Every setting first gets a value other than its default; otherwise a Reset that skipped it
    // would still pass.
    Application::platform = RuntimePlatform::OSXEditor;
    Application::isDebugBuild = true;
    Application::version = "2.3.4";
    Application::identifier = "x.y";
    Application::targetFrameRate = 60;
    Application::isFocused = false;
    Application::SetPersistentDataPath("/somewhere");
    Application::Quit();
    Application::NotifyQuitting();
    Application::Reset();
    EXPECT_EQ(Application::platform, RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(Application::isDebugBuild);
    EXPECT_EQ(Application::version, "1.0.0");
    EXPECT_EQ(Application::identifier, "com.corvane.pinstring");
    EXPECT_EQ(Application::targetFrameRate, -1);
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(Application::persistentDataPath(), Application::DefaultDataPath());
}

TEST_F(ApplicationTest, DataFolderFollowsTheSettingThenTheEnvironment) {
    // The trailing slash must not double: "/xdg/data/" gives "/xdg/data/pinstring".
    setenv("XDG_DATA_HOME", "/xdg/data/", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Application::persistentDataPath(), "/xdg/data/pinstring");
    EXPECT_EQ(Application::temporaryCachePath(), "/xdg/data/pinstring/cache");

    // A relative XDG_DATA_HOME is not a base folder; the home folder's default applies.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(Application::persistentDataPath(), "/home/player/.local/share/pinstring");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::persistentDataPath(), "/home/player/.local/share/pinstring");

    // An explicit path is used as it is, without the "pinstring" folder; only the trailing slash
    // goes.
    Application::SetPersistentDataPath("/tmp/run-1/");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/run-1");
    EXPECT_EQ(Application::temporaryCachePath(), "/tmp/run-1/cache");
    // Empty text clears the setting, and the path is worked out from the environment again.
    // XDG_DATA_HOME is unset by now, so HOME decides.
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), "/home/player/.local/share/pinstring");
}

TEST_F(ApplicationTest, QuitOnlyRequestsUntilTheLoopNotifies) {
    int runs = 0;
    Application::AddQuittingListener([&] { ++runs; });
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(runs, 0);
    Application::NotifyQuitting();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(runs, 1);
}

TEST_F(ApplicationTest, QuittingListenersRunOnceInOrderAndSurviveAThrowingOne) {
    std::vector<std::string> calls;
    CaptureSink log;
    Application::AddQuittingListener([&] { calls.push_back("first"); });
    // The returned number is the only handle on a listener, as the lambdas themselves cannot be
    // compared.
    int removed = Application::AddQuittingListener([&] { calls.push_back("removed"); });
    Application::AddQuittingListener([&] {
        calls.push_back("thrower");
        throw std::runtime_error("boom at quit");
    });
    Application::AddQuittingListener([&] {
        calls.push_back("last");
        EXPECT_TRUE(Application::isQuitting());
    });
    Application::RemoveQuittingListener(removed);

    Application::NotifyQuitting();
    // A second notification runs nothing: three calls are expected below, not six.
    Application::NotifyQuitting();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "thrower", "last"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom at quit"));
}

TEST_F(ApplicationTest, QuittingFlushesWhatListenersWrote) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so dir must be writable and afterwards holds
    // the real folder name.
    std::string dir = fs::temp_directory_path() / "pinstring-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string file = dir + "/preferences.json";
    Preferences::Open(file);
    Application::AddQuittingListener([] { Preferences::SetInt("savedAtQuit", 7); });

    Application::NotifyQuitting();
    // Checked before Close, which would flush too: the write has to come from NotifyQuitting,
    // after its listeners have run.
    EXPECT_FALSE(Preferences::dirty());
    Preferences::Close();
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("savedAtQuit"), 7);
    Preferences::Close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
