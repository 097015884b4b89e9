// The headless player from the outside: recorded input replays to the same state hash, the
// monkey soaks the game without crashes or stray ropes, dumps survive bytes that are not UTF-8,
// and scripts that cannot be read fail the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/player_options.h"
#include "engine/platform/json.h"
#include "tests/support/read_file.h"

#ifdef PINSTRING_BINARY_DIR
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

// What one run of the player left behind, filled by Play once the process has ended.
struct PlayerRun {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
    // Read from the file passed as --log, so it is kept apart from both output streams.
    std::string log;
};

// Drives the built player as a child process. Every test works in a temporary directory named
// after the test and this process, so tests running side by side in separate processes do not
// share files.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player_ = std::string(PINSTRING_BINARY_DIR) + "/pinstring";
        // Skipping here keeps the test body from running, but TearDown still runs, with dir_ not
        // yet set.
        if (!fs::exists(player_)) GTEST_SKIP() << "player not built";
        dir_ = fs::temp_directory_path() /
               ("pinstring_player_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        // Process ids are reused, so a run that died before TearDown may have left a directory of
        // the same name. Old saves or dumps in it would change the result.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the headless player (on the sandbox unless another scene, or "" for the boot scene, is
    // named) with these extra arguments.
    PlayerRun Play(const std::string& args, const std::string& dataDir = "data", const std::string& scene = "sandbox",
                   const std::string& window = "540x960") {
        // Numbers the output files, so a second Play in the same test does not overwrite those of
        // the first. The data directory is not numbered: two calls with the same dataDir share
        // whatever the player saves there.
        const std::string n = std::to_string(runs_++);
        const fs::path out = dir_ / ("out" + n), err = dir_ / ("err" + n), log = dir_ / ("log" + n);
        // The command goes through the shell with nothing quoted. That lets args carry several
        // options in one string, but it also means paths and values must hold no spaces or shell
        // characters.
        std::string cmd = player_ + " --headless" + (scene.empty() ? std::string() : " --scene " + scene) + " --window " + window + " --data-dir " + (dir_ / dataDir).string() +
                          " --log " + log.string() + " " + args + " > " + out.string() + " 2> " + err.string();
        PlayerRun run;
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code. Death by a signal becomes 128 plus
        // its number, as shells report it: a segmentation fault (11) gives 139, which no test here
        // takes for success or for an expected refusal.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        run.log = ReadFile(log);
        return run;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
        // statement, so the file is complete before a player starts. A file of the same name is
        // replaced, and a subdirectory in the name must already exist.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    // frame -> hash from the "hash FRAME HEX" lines.
    static std::map<int, std::string> Hashes(const std::string& out) {
        std::map<int, std::string> hashes;
        std::istringstream lines(out);
        std::string word, hex;
        int frame = 0;
        // Reads word by word, so other output between the hash lines is skipped. If "hash" is
        // followed by something that is not a number, the stream fails and the loop ends with the
        // hashes read so far.
        while (lines >> word)
            if (word == "hash" && lines >> frame >> hex) hashes[frame] = hex;
        return hashes;
    }

    std::string player_;
    fs::path dir_;
    int runs_ = 0;
};

TEST_F(PlayerTest, ReplayOfTheRecordedSandboxSolutionEndsInTheSameState) {
    const std::string solution = ReadFile(fs::path(PINSTRING_SOURCE_DIR) / "content/scenes/sandbox.solution");
    // The extra 30 frames let the game settle after the last move of the solution, and quit ends
    // the run.
    const fs::path script = Write("play.script", solution + "frames 30\nquit\n");
    const fs::path recording = dir_ / "solution.rec";
    PlayerRun original = Play("--script " + script.string() + " --record " + recording.string() + " --hash", "data1");
    ASSERT_EQ(original.exitCode, 0) << original.err;
    ASSERT_NE(original.log.find("Level won"), std::string::npos) << original.log;

    // A data directory of its own keeps anything the first run saved from changing the start of
    // the second.
    PlayerRun replay = Play("--replay " + recording.string() + " --hash", "data2");
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.log.find("Level won"), std::string::npos) << "the replay wins as the original did";
    auto a = Hashes(original.out), b = Hashes(replay.out);
    // Guards the comparisons below: two empty maps would be equal, and rbegin needs at least one
    // entry.
    ASSERT_GT(a.size(), 400u);
    ASSERT_EQ(a.size(), b.size()) << "the replay stops where the recording did";
    EXPECT_EQ(a.rbegin()->second, b.rbegin()->second) << "final state hash";
    int firstDifference = 0;
    // For a frame missing from the replay, b[frame] gives an empty string, which counts as a
    // difference. The search stops at the first mismatch because one early divergence usually
    // spoils all later frames.
    for (auto& [frame, hash] : a)
        if (b[frame] != hash) {
            firstDifference = frame;
            break;
        }
    EXPECT_EQ(firstDifference, 0) << "every frame matches";

    // The hash sees the state: the run before any input differs from the won one.
    EXPECT_NE(a.begin()->second, a.rbegin()->second);
}

TEST_F(PlayerTest, DamagedRecordingsAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "line 0: empty file"},
        {"something else\n", "line 1: not a pinstring input recording"},
        {"pinstring-input 1\n{\"frame\": \"x\", \"event\": \"down\", \"x\": 1, \"y\": 2}\n", "line 2: \"frame\" must be a frame number"},
        {"pinstring-input 1\n{\"frame\": 3, \"event\": \"down\", \"x\": \"1\", \"y\": 2}\n", "line 2: a pointer event needs numbers"},
        {"pinstring-input 1\n{\"frame\": 3, \"event\": \"keydown\", \"key\": 4294967297}\n", "line 2: \"key\" must be a key number"},
        {"pinstring-input 1\n{\"frame\": 5, \"event\": \"move\", \"x\": 1, \"y\": 2}\n{\"frame\": 4, \"event\": \"up\", \"x\": 1, \"y\": 2}\n",
         "line 3: frames must not go back"},
        {"pinstring-input 1\n[[[[[[1]]]]]]\n", "line 2: JSON nests"},
        {"pinstring-input 1\n{\"frame\": 3, \"event\": \"down\", \"x\": 1, \"y\": 2, \"pointer\": \"pen\"}\n",
         "line 2: \"pointer\" must be \"mouse\" or \"touch\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path rec = Write("bad.rec", c.text);
        PlayerRun run = Play("--replay " + rec.string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST_F(PlayerTest, MonkeySoakHasNoCrashNoStrayRopeAndFlatMemory) {
    struct Case {
        const char* seed;
        const char* scene;  // "" = the boot scene: the whole game from its first screen
    } cases[] = {{"1", "sandbox"}, {"20251224", ""}};
    for (auto& c : cases) {
        const std::string seed = c.seed;
        SCOPED_TRACE(seed);
        // A small screen: the soak is about the game's logic, and drawing is most of a frame.
        PlayerRun run = Play("--monkey " + seed + " --events 400", "data" + seed, c.scene, "180x320");
        // On failure only the last 4000 characters of the log are printed, since a soak can write
        // a great deal.
        ASSERT_EQ(run.exitCode, 0) << run.err << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
        // The matches point into run.out, so run must stay alive and unchanged while m is used.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.out, m,
                                      std::regex(R"(monkey: seed \d+, 400 events \((\d+) taps, (\d+) drags.*, (\d+) problems, )"
                                                 R"(objects (\d+) -> (\d+), memory (\d+) -> (\d+) KiB)")))
            << run.out;
        // Without this check a monkey that hardly dragged anything would pass the soak without
        // testing the ropes.
        EXPECT_GT(std::stoi(m[2]), 20) << "the monkey pulled ropes";
        EXPECT_EQ(std::stoi(m[3]), 0) << run.err;
        EXPECT_LT(std::stol(m[5]), std::stol(m[4]) + 50) << "objects do not pile up";
        // The figures are in KiB, so growth must stay under 16 MiB.
        EXPECT_LT(std::stol(m[7]), std::stol(m[6]) + 16 * 1024) << "memory stays flat";
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    }
}

// Each run gets its own data directory, so both start without saves. Comparing the maps checks
// which frames were hashed as well as the hashes.
TEST_F(PlayerTest, SameMonkeySeedPlaysTheSameGame) {
    PlayerRun a = Play("--monkey 5 --events 30 --hash", "a", "sandbox", "180x320");
    PlayerRun b = Play("--monkey 5 --events 30 --hash", "b", "sandbox", "180x320");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(Hashes(a.out), Hashes(b.out));
}

TEST_F(PlayerTest, DumpWithBytesThatAreNotUtf8IsWrittenWithReplacements) {
    // A damaged preferences file whose parse error quotes the bad bytes, and typed text.
    fs::create_directories(dir_ / "data");
    // The bytes FF and FE never occur in UTF-8. This is the data directory the run below is given,
    // so the player finds the file when it starts.
    Write("data/preferences.json", "{\"version\":1,\"values\":\xFF\xFE garbage");
    const fs::path dump = dir_ / "dump.json";
    // C3 opens a two-byte sequence, but the closing quote follows it, so the typed text ends in
    // half a character.
    const fs::path script =
        Write("dump.script", "tap Canvas/Name\ntype \"ab\xC3\"\nframes 2\ndump " + dump.string() + "\nquit\n");
    PlayerRun run = Play("--script " + script.string(), "data", "demo_ui");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    engine::Json j;
    std::string error;
    ASSERT_TRUE(engine::ParseJson(ReadFile(dump), j, error)) << error;
    // Shows that the damaged file really was reported in the dump; otherwise the dump could parse
    // simply because no bad bytes reached it.
    bool quotedDamage = false;
    for (auto& line : j["log"])
        if (line["text"].get<std::string>().find("is damaged") != std::string::npos) quotedDamage = true;
    EXPECT_TRUE(quotedDamage);
    EXPECT_TRUE(engine::IsValidUtf8(run.log)) << "log lines replace the bytes too";
}

// The simulated advertising plugin acts on the game clock only: a show, a close by a tap, one
// by the back key and one by the advert's own time each land on the same frame in every run,
// however loaded the machine is. Many runs at once load it; all of them must agree, frame for
// frame, with each other and with the frames the script implies.
TEST_F(PlayerTest, AdvertsLandOnTheSameFramesInEveryRunUnderLoad) {
    // The last wait of 3.5 s is 210 frames at 60 a second, longer than the 180 the advert stays
    // up, so its close is in the dump. The dump path is relative because each run starts in its
    // own directory.
    const fs::path script = Write("ads.script",
                                  "frames 5\nad-request interstitial\nad-wait\nframes 7\ntap SimulatedAdOverlay/Panel\n"
                                  "frames 4\nad-request video\nad-wait\nframes 3\nkey escape\nframes 4\n"
                                  "ad-request interstitial\nad-wait\nwait 3.5\ndump dump.json\nquit\n");
    constexpr int kRuns = 16;
    std::string cmd = "cd " + dir_.string() + " && (";
    for (int i = 0; i < kRuns; ++i) {
        const std::string run = "run" + std::to_string(i);
        fs::create_directories(dir_ / run);
        cmd += "(cd " + run + " && " + player_ + " --headless --scene sandbox --window 180x320 --ads always --data-dir data" +
               " --script " + script.string() + " > out.txt 2>&1) & ";
    }
    // A bare wait returns 0 whatever the background runs returned, so the check below covers only
    // the shell's own work. A failed player shows up when events reads its dump.
    cmd += "wait)";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // "frame text" of every plugin line and every reply the game heard, in order.
    auto events = [&](int i) {
        engine::Json dump;
        std::string error;
        const fs::path run = dir_ / ("run" + std::to_string(i));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a vector.
        EXPECT_TRUE(engine::ParseJson(ReadFile(run / "dump.json"), dump, error)) << i << ": " << ReadFile(run / "out.txt");
        std::vector<std::string> out;
        for (auto& line : dump.value("log", engine::Json::array())) {
            const std::string text = line.value("text", "");
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (text.rfind("SimulatedAdsPlugin: ", 0) == 0 || text.rfind("=============={", 0) == 0)
                out.push_back(std::to_string(line.value("frame", -1)) + " " + text);
        }
        return out;
    };
    const std::vector<std::string> first = events(0);
    // Each request is shown at the next frame; a tap or the back key closes at the next frame
    // with the reply heard in it; the last advert closes itself after its 3 s (180 frames).
    const std::vector<std::string> expected = {
        "6 SimulatedAdsPlugin: showing interstitial",
        "16 SimulatedAdsPlugin: interstitial closed",
        "16 ==============" R"({"cmd":"9","flag":"1"})",
        "20 SimulatedAdsPlugin: showing rewarded video",
        "25 SimulatedAdsPlugin: rewarded video closed",
        "25 ==============" R"({"cmd":"8","flag":"1"})",
        "29 SimulatedAdsPlugin: showing interstitial",
        "209 SimulatedAdsPlugin: interstitial closed",
        "209 ==============" R"({"cmd":"9","flag":"1"})",
    };
    EXPECT_EQ(first, expected);
    // Run 0 has been checked against the expected list, so the others need only match it.
    for (int i = 1; i < kRuns; ++i) EXPECT_EQ(events(i), first) << "run " << i;
}

TEST_F(PlayerTest, ScriptsThatCannotBeReadFailTheRun) {
    // A folder passes a plain existence test yet cannot be read as a script, so it has its own
    // message, apart from that for a missing path.
    fs::create_directories(dir_ / "a_folder");
    PlayerRun folder = Play("--script " + (dir_ / "a_folder").string());
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find("cannot read script"), std::string::npos) << folder.err;
    PlayerRun missing = Play("--script " + (dir_ / "missing.script").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
}

TEST_F(PlayerTest, WaitTakesAnyFiniteNumberOfSeconds) {
    struct Case {
        // 1e39 is above the largest float, about 3.4e38, and 1e-40 is below the smallest normal
        // one, though a double holds both. A bad number in a script exits with 2, while an
        // unreadable script file exits with 1.
        const char* seconds;
        int exitCode;
    } cases[] = {{"1e-40", 0}, {"0", 0}, {"0.05", 0}, {"1e39", 2}, {"inf", 2}, {"nan", 2}, {"-1", 2}, {"2x", 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const fs::path script = Write("wait.script", std::string("wait ") + c.seconds + "\nquit\n");
        PlayerRun run = Play("--script " + script.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    }
}

TEST(PlayerOptionsTest, RecordReplayHashAndMonkeyOptions) {
    // 4294967295 is the largest 32-bit unsigned number, so the seed one above it must be refused
    // rather than wrap to 0. 2027-02-30 has the right form but names no real day.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* error;
    } cases[] = {
        {{"--record", "r.txt", "--hash"}, true, ""},
        {{"--replay", "r.txt"}, true, ""},
        {{"--monkey", "4294967295", "--events", "10"}, true, ""},
        {{"--monkey", "4294967296"}, false, "--monkey needs a seed"},
        {{"--monkey", "-1"}, false, "--monkey needs a seed"},
        {{"--events", "0"}, false, "--events needs a positive number"},
        {{"--record"}, false, "--record needs a value"},
        {{"--daily", "2027-01-02", "--today", "2027-01-05", "--practice-seed", "4294967295"}, true, ""},
        {{"--daily", "2027-02-30"}, false, "--daily needs a date YYYY-MM-DD"},
        {{"--today", "today"}, false, "--today needs a date YYYY-MM-DD"},
        {{"--practice-seed", "-3"}, false, "--practice-seed needs a seed"},
    };
    for (auto& c : cases) {
        // Slot 0 holds the program name, as in main. The casts are needed because Parse takes
        // non-const strings.
        std::vector<char*> argv{const_cast<char*>("pinstring")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // New options for each case, so nothing set by an earlier one carries over.
        app::PlayerOptions o;
        std::string error;
        EXPECT_EQ(app::PlayerOptions::Parse(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << c.args[0];
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    app::PlayerOptions o;
    const char* argv[] = {"pinstring", "--monkey", "7", "--events", "30", "--record", "r", "--hash"};
    std::string error;
    // The count must match the entries in argv, the program name included.
    ASSERT_TRUE(app::PlayerOptions::Parse(8, const_cast<char**>(argv), o, error));
    EXPECT_TRUE(o.monkey);
    EXPECT_EQ(o.monkeySeed, 7u);
    EXPECT_EQ(o.monkeyEvents, 30);
    EXPECT_EQ(o.recordFile, "r");
    EXPECT_TRUE(o.hash);
}

}  // namespace
#endif

// A desktop player has no advertising network: placeholder adverts only when --ads asks for them.
TEST_F(PlayerTest, PlaceholderAdvertsOnlyWhenAsked) {
    const fs::path dump = dir_ / "ads.json";
    const fs::path script = Write("ads.script", "frames 3\ndump " + dump.string() + "\n");
    for (auto [args, installed] : {std::pair{"", false}, {"--ads off", false}, {"--ads simulate", true}, {"--ads always", true}}) {
        SCOPED_TRACE(args);
        // The cases share one dump path, so the old dump is removed first; otherwise a run that
        // wrote none would be judged by the previous case's file.
        fs::remove(dump);
        PlayerRun run = Play(std::string(args) + " --script " + script.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        engine::Json j;
        std::string error;
        ASSERT_TRUE(engine::ParseJson(ReadFile(dump), j, error)) << error;
        EXPECT_EQ(j["services"]["ads"]["installed"], installed);
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;  // no plugin is no fault
    }
}
