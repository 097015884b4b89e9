// Offline play: with the ping host at a port that refuses every connection, the first run's two
// levels, the level grid, the skins window, the settings screen and a level opened from the grid
// all work, the game counts as offline and no no-connection overlay shows (it belongs to the
// purchases alone; the purchase path itself is covered beside the facade). With a ping host that
// takes the connection and never answers, the game plays on while every check hangs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/json.h"

namespace {

namespace fs = std::filesystem;

// A local port nothing listens on: bound once to learn a free number, then closed.
int RefusedPort();

// A port that takes connections into its backlog and never answers; closed with the fixture.
int SilentPort(int& fd) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) return -1;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

int RefusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class OfflineFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pinstring-offline-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        // The shipped content, but with a ping host that refuses: every entry linked, the
        // configuration written.
        const fs::path content = fs::path(PINSTRING_SOURCE_DIR) / "content";
        fs::create_directories(dir_ / "content");
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "config.json") fs::create_symlink(entry.path(), dir_ / "content" / entry.path().filename());
        PingAt(RefusedPort());
    }
    void TearDown() override {
        if (silentFd_ >= 0) ::close(silentFd_);
        fs::remove_all(dir_);
    }
    void PingAt(int port) {
        ASSERT_GT(port, 0);
        std::ofstream(dir_ / "content" / "config.json")
            << engine::Json{{"pingHost", "127.0.0.1:" + std::to_string(port)}, {"switchStateHost", ""},
                            {"interstitialIntervalSeconds", 90}}
                   .dump();
    }

    int Play(const std::string& script) {
        std::string text = script;
        for (size_t at = 0; (at = text.find("SOURCE", at)) != std::string::npos;) text.replace(at, 6, PINSTRING_SOURCE_DIR);
        for (size_t at = 0; (at = text.find("DIR", at)) != std::string::npos;) text.replace(at, 3, dir_.string());
        std::ofstream(dir_ / "offline.script") << text;
        // A frame held by the network would hold the run: the time limit turns that into a failure.
        const std::string cmd = "timeout 200 " + std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --content " + (dir_ / "content").string() +
                                " --data-dir " + (dir_ / "data").string() + " --log " + (dir_ / "offline.log").string() +
                                " --script " + (dir_ / "offline.script").string() + " > " + (dir_ / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    engine::Json Dump(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Json j;
        std::string error;
        EXPECT_TRUE(engine::ParseJson(text, j, error)) << name << ": " << error;
        return j;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static const engine::Json* Object(const engine::Json& dump, const std::string& path) {
        for (const auto& scene : dump["scenes"])
            for (const auto& o : scene["objects"])
                if (o.value("path", "") == path) return &o;
        return nullptr;
    }
    static bool Active(const engine::Json& dump, const std::string& path) {
        const engine::Json* o = Object(dump, path);
        return o && o->value("active", false);
    }

    fs::path dir_;
    int silentFd_ = -1;
};

const char* kOfflineRun = R"(# The first run's two levels, then the menu, its screens and a level from the grid.
wait 5
include SOURCE/content/scenes/levels/triangle.solution
wait 5
expect-log LevelComplete-----------
tap LevelUI/LevelCanvas/Skip
wait 4
include SOURCE/content/scenes/levels/kite.solution
wait 5
tap LevelUI/LevelCanvas/Skip
wait 4
expect-log ShowSecletLevel-------------
dump DIR/menu.json
tap UI/MenuCanvas/TopBar/Settings
wait 1
tap SettingsCanvas/Settings/Panel/LitShapes
tap SettingsCanvas/Settings/Panel/Close
wait 1
tap UI/MenuCanvas/TopBar/Skins
wait 1
dump DIR/skins.json
tap SkinsCanvas/SkinsWindow/Close
wait 1
tap UI/MenuCanvas/LevelGrid/Scroll/Viewport/Content/Cell0/Level1
wait 4
dump DIR/level.json
tap LevelUI/LevelCanvas/Back
wait 4
expect-log ShowSecletLevel-------------
dump DIR/back.json
)";

TEST_F(OfflineFlowTest, EverythingButPurchasesWorksWithoutANetwork) {
    ASSERT_EQ(Play(kOfflineRun), 0) << Read("out.txt") << Read("offline.log");
    engine::Json menu = Dump("menu.json");
    EXPECT_EQ(menu["services"]["connected"], false);
    EXPECT_EQ(menu["preferences"]["Tutorial"], 1);
    EXPECT_EQ(menu["preferences"]["Level0"], 3);  // both levels stored as completed
    EXPECT_TRUE(Active(menu, "UI/MenuCanvas/LevelGrid"));
    EXPECT_EQ(Dump("skins.json")["preferences"]["LitShapes"], 1);
    EXPECT_TRUE(Active(Dump("skins.json"), "SkinsCanvas/SkinsWindow"));
    engine::Json level = Dump("level.json");
    EXPECT_NE(level["flow"]["levelManager"], nullptr);
    EXPECT_EQ(level["services"]["connected"], false);
    for (const char* dump : {"menu.json", "skins.json", "level.json", "back.json"})
        EXPECT_EQ(Object(Dump(dump), "NoInternetPrefab(Clone)"), nullptr) << dump;
    // The checks ran all along: offline was found by requests polled beside the frames.
    EXPECT_NE(Read("offline.log").find("Network Check::Testing Connection"), std::string::npos);
}

const char* kSilentRun = R"(wait 5
include SOURCE/content/scenes/levels/triangle.solution
wait 8
expect-log LevelComplete-----------
dump DIR/silent.json
)";

TEST_F(OfflineFlowTest, APingThatNeverAnswersHoldsNoFrame) {
    PingAt(SilentPort(silentFd_));
    ASSERT_EQ(Play(kSilentRun), 0) << Read("out.txt") << Read("offline.log");
    engine::Json dump = Dump("silent.json");
    EXPECT_EQ(dump["services"]["connected"], false);
    EXPECT_GT(dump["frame"].get<int>(), 60 * 10);
}

}  // namespace
