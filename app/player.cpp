// The player: options, content, the start scene, the loop and the script's own commands.
#include "app/player.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <memory>
#include <utility>

#include "app/frame_times.h"
#include "app/input_recorder.h"
#include "app/input_replayer.h"
#include "app/monkey.h"
#include "app/player_backend.h"
#include "app/player_options.h"
#include "app/script_runner.h"
#include "app/services_setup.h"
#include "app/state_dump.h"
#include "app/state_hash.h"
#include "engine/audio/audio.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/haptics.h"
#include "engine/platform/json.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/raster_cache.h"
#include "engine/scene/content.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "flow/calendar_date.h"
#include "flow/daily_puzzle.h"

namespace app {
namespace {

// Runs the player from the command line to the exit code. Main parses the options, sets up
// logging, paths, backend, clock, services and the start scene in that order, then hands a Session
// to the main loop with Step as its frame and Finish as its end. A failure during start-up returns
// 1 before a frame has run. Backends and script commands are registered from constructors of
// global objects, so the factories sit in function-local statics, which exist on first use
// whatever order the globals are built in.
PlayerBackend::Factory& WindowFactory() {
    static PlayerBackend::Factory f;
    return f;
}
PlayerBackend::Factory& HeadlessFactory() {
    static PlayerBackend::Factory f;
    return f;
}

// Writes every log line to stdout or a file.
class FileSink : public engine::LogSink {
public:
    // own decides whether the destructor closes the file: true for a log file Main opened, false
    // for stdout and stderr, which the rest of the program goes on using.
    FileSink(std::FILE* f, bool own, engine::LogLevel least = engine::LogLevel::Info)
        : file_(f), own_(own), least_(least) {}
    ~FileSink() override {
        if (own_ && file_) std::fclose(file_);
    }
    void Write(const engine::LogEntry& e) override {
        if (static_cast<int>(e.level) < static_cast<int>(least_)) return;
        // A line may quote damaged bytes (a broken file, typed text): the log stays UTF-8.
        std::fprintf(file_, "[%s] %s\n", engine::LogLevelName(e.level), engine::SanitizeUtf8(e.text).c_str());
        // Flushed line by line, so what was logged before a crash is already out of the process's
        // buffer.
        std::fflush(file_);
    }

private:
    std::FILE* file_;
    bool own_;
    engine::LogLevel least_;
};

struct PlayerCommands {
    PlayerCommands() {
        ScriptRunner::RegisterCommand("dump", [](const std::vector<std::string>& a, ScriptRunner&, std::string& e) {
            if (a.size() != 1) {
                e = "usage: dump FILE";
                return false;
            }
            return StateDump::WriteFile(a[0], e);
        });
        ScriptRunner::RegisterCommand("key", [](const std::vector<std::string>& a, ScriptRunner& r, std::string& e) {
            engine::KeyCode key;
            if (a.size() != 1 || !engine::Input::KeyFromName(a[0], key)) {
                // KeyFromName runs only when there is exactly one argument, so the argument count
                // tells a bad name from bad usage.
                e = a.size() == 1 ? "unknown key '" + a[0] + "'" : "usage: key NAME";
                return false;
            }
            engine::Input::QueueKeyTap(key);
            // The key is seen by the next frame; the script carries on after it.
            auto once = std::make_shared<bool>(true);
            // An activity returns true when it is done. The first call swaps true for false and
            // returns false, which holds the script back; the second finds false and returns true.
            // The flag is shared through a pointer so that copies of the lambda see the same
            // state.
            r.SetActivity([once] { return !std::exchange(*once, false); });
            return true;
        });
    }
};
PlayerCommands g_commands;

struct CoreDumpSections {
    CoreDumpSections() {
        StateDump::AddSection("haptics", [] { return engine::Haptics::ToJson(); });
        StateDump::AddSection("audio", [] { return engine::Audio::ToJson(); });
    }
};
CoreDumpSections g_sections;

bool PlatformFromOption(const std::string& name, engine::RuntimePlatform& out) {
    return engine::ParsePlatform(name, out);
}

}  // namespace

void PlayerBackend::RegisterWindow(Factory f) { WindowFactory() = std::move(f); }
void PlayerBackend::RegisterHeadless(Factory f) { HeadlessFactory() = std::move(f); }
// Null when no window backend was registered. Main treats that as an error for a windowed run,
// while a headless run without a backend carries on, which is why backend is tested before each
// use.
std::unique_ptr<PlayerBackend> PlayerBackend::CreateWindow() { return WindowFactory() ? WindowFactory()() : nullptr; }
std::unique_ptr<PlayerBackend> PlayerBackend::CreateHeadless() { return HeadlessFactory() ? HeadlessFactory()() : nullptr; }

// Everything a run keeps from start-up to shutdown. It lives on the heap: in a browser page the
// frames are called by the page after Main has given up its stack.
struct Session {
    PlayerOptions options;
    std::unique_ptr<FileSink> sink;
    // Both clocks live in the session because the frame loop is given a pointer to one of them,
    // which has to stay good for as long as frames run.
    engine::VirtualClock virtualClock;
    engine::RealClock realClock;
    std::unique_ptr<PlayerBackend> backend;
    ScriptRunner script;
    InputReplayer replayer;
    InputRecorder recorder;
    FrameTimes frameTimes;
    std::unique_ptr<Monkey> monkey;
    // Stays 0 unless a script fails (2) or the monkey finds violations (3). Start-up failures
    // return 1 straight from Main and do not pass through here.
    int exitCode = 0;
    int frames = 0;
    std::chrono::steady_clock::time_point nextFrame;

    bool Step();   // one frame with its script step and events; false when the run is over
    int Finish();  // shutdown; returns the exit code
};

bool Session::Step() {
    // Tested before the frame, because by then the recording's end frame has run and one more
    // would go past it.
    if (!options.replayFile.empty() && replayer.finished()) return false;
    // The monkey, the script and the window's events all take their turn before Frame, so input
    // they queue is there for the frame that follows.
    if (monkey && !monkey->Step()) return false;
    if (!options.script.empty()) {
        auto status = script.Step();
        if (status == ScriptRunner::Status::Failed) {
            // Reported on stderr as well as in the log, since the log may be going to a file.
            std::fprintf(stderr, "pinstring: script %s: %s\n", options.script.c_str(), script.error().c_str());
            engine::Log::Error("script " + options.script + ": " + script.error());
            exitCode = 2;
            return false;
        }
        if (status == ScriptRunner::Status::Finished) return false;
    }
    if (backend && !backend->PumpEvents()) return false;
    if (monkey && engine::Application::quitRequested()) {
        // The monkey found the game's quit button: a soak plays on, as a player would
        // open the game again.
        engine::Application::CancelQuit();
        monkey->NoteQuit();
    }
    if (engine::Application::quitRequested()) return false;
    engine::FrameLoop::Get().Frame();
    ++frames;
    frameTimes.WriteFrame(engine::Time::frameCount);
    if (options.hash)
        std::printf("hash %d %s\n", engine::Time::frameCount, StateHash::ToHex(StateHash::Compute()).c_str());
    // Counted after the frame has run, so a limit of 3 gives three frames; zero or less means no
    // limit.
    if (options.frames > 0 && frames >= options.frames) return false;
    // A window without vsync would otherwise spin: pace to the asked frame rate (a browser
    // paces its page itself).
    if (!options.headless && engine::Application::targetFrameRate > 0 && !engine::MainLoop::pacedByHost()) {
        // The deadline moves on by a fixed step instead of being measured from now, so small
        // oversleeps do not add up. At 60 frames a second the step is 1000000 / 60 = 16666
        // microseconds.
        nextFrame += std::chrono::microseconds(1000000 / engine::Application::targetFrameRate);
        auto now = std::chrono::steady_clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            nextFrame = now;  // a slow frame does not make the next ones hurry
        }
    }
    return true;
}

int Session::Finish() {
    // Stopped before the engine shuts down, while Time still holds the frame number of the last
    // frame, which goes into the end line.
    recorder.Stop();
    if (monkey) {
        // The closing figures include an object count, so they are taken while the scenes are
        // still loaded, and before Summary is asked for them.
        monkey->Finish();
        std::printf("%s\n", monkey->Summary().c_str());
        engine::Log::Info(monkey->Summary());
        for (const std::string& v : monkey->violations()) {
            std::fprintf(stderr, "pinstring: monkey: %s\n", v.c_str());
            engine::Log::Error("monkey: " + v);
        }
        // A script failure's code is kept; violations set 3 only when nothing else has failed.
        if (!monkey->violations().empty() && exitCode == 0) exitCode = 3;
    }
    std::fflush(stdout);
    engine::EngineRuntime::Shutdown();
    engine::Audio::Close();
    if (backend) backend->Close();
    // Removed after the shutdown calls, so lines they log still reach it, and before the session
    // that owns the sink is deleted.
    if (sink) engine::Log::RemoveSink(sink.get());
    return exitCode;
}

int Player::Main(int argc, char** argv) {
    auto session = std::make_unique<Session>();
    PlayerOptions& options = session->options;
    std::unique_ptr<FileSink>& sink = session->sink;
    std::string error;
    if (!PlayerOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "pinstring: %s\n%s", error.c_str(), PlayerOptions::Usage());
        return 1;
    }
    if (options.help) {
        std::fputs(PlayerOptions::Usage(), stdout);
        return 0;
    }
    if (!options.logFile.empty()) {
        // A dash sends the log to stdout, sharing it with the frame hashes and the monkey's
        // summary.
        if (options.logFile == "-") {
            sink = std::make_unique<FileSink>(stdout, false);
        } else {
            std::FILE* f = std::fopen(options.logFile.c_str(), "w");
            if (!f) {
                std::fprintf(stderr, "pinstring: cannot write log file '%s'\n", options.logFile.c_str());
                return 1;
            }
            sink = std::make_unique<FileSink>(f, true);
        }
        engine::Log::SetEchoToStderr(false);
        engine::Log::AddSink(sink.get());
    } else {
        // A plain run keeps the terminal for what needs attention: warnings and errors.
        sink = std::make_unique<FileSink>(stderr, false, engine::LogLevel::Warning);
        engine::Log::SetEchoToStderr(false);
        engine::Log::AddSink(sink.get());
    }

    if (!options.platform.empty()) {
        engine::RuntimePlatform p;
        if (!PlatformFromOption(options.platform, p)) {
            std::fprintf(stderr, "pinstring: unknown platform '%s' (android, iphone, editor-mac, editor-win, desktop)\n",
                         options.platform.c_str());
            return 1;
        }
        engine::Application::platform = p;
    }
    engine::Application::isDebugBuild = options.dev;
    if (!options.contentDir.empty()) engine::Content::SetRoot(options.contentDir);
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    // The preferences file and the raster folder both lie under the persistent data path, so an
    // asked-for data folder has to be set before these two lines.
    engine::Preferences::Open(engine::Application::persistentDataPath() + "/" + engine::Preferences::kFileName);
    engine::RasterCache::SetFolder(engine::Application::persistentDataPath() + "/rasters");

    engine::VirtualClock& virtualClock = session->virtualClock;
    engine::RealClock& realClock = session->realClock;
    std::unique_ptr<PlayerBackend>& backend = session->backend;
    backend = options.headless ? PlayerBackend::CreateHeadless() : PlayerBackend::CreateWindow();
    if (!backend && !options.headless) {
        std::fprintf(stderr, "pinstring: this build has no window; run with --headless\n");
        return 1;
    }
    if (options.headless) {
        // Width and height fall back separately: a width of 720 alone gives 720 by 1920. The size
        // is set here, not left to the backend, so it also holds when no headless backend is
        // registered.
        engine::Screen::SetSize(options.windowWidth > 0 ? options.windowWidth : 1080,
                                options.windowHeight > 0 ? options.windowHeight : 1920);
    }
    if (backend && !backend->Open(options, error)) {
        std::fprintf(stderr, "pinstring: %s\n", error.c_str());
        return 1;
    }
    // A headless run is silent (tests, servers); the record still shows every sound asked for.
    if (options.headless) engine::Audio::OpenSilent("headless run");
    else engine::Audio::Open();
    // A headless run gets the virtual clock and a windowed run the real one. This comes before the
    // engine is initialised and the first scene loaded.
    engine::FrameLoop::Get().SetClock(options.headless ? static_cast<engine::Clock*>(&virtualClock) : &realClock);
    engine::EngineRuntime::Init();
    SetUpServices(options);
    engine::ProjectSettings::Load();
    engine::SceneManager::LoadBuildList();

    ScriptRunner& script = session->script;
    // Script and recording are read before the start scene is loaded, so a bad file ends the run
    // early. Neither plays yet: the script advances in Step and the replayer waits for Start.
    if (!options.script.empty() && !script.LoadFile(options.script, error)) {
        std::fprintf(stderr, "pinstring: %s\n", error.c_str());
        return 1;
    }
    InputReplayer& replayer = session->replayer;
    if (!options.replayFile.empty() && !replayer.Load(options.replayFile, error)) {
        std::fprintf(stderr, "pinstring: %s\n", error.c_str());
        return 1;
    }

    // The day, practice seed and daily board are set before the start scene loads, so code that
    // runs during loading already finds them.
    if (!options.today.empty()) DailyPuzzle::SetToday(CalendarDate::Parse(options.today));
    if (options.practiceSeedSet) DailyPuzzle::SetPracticeSeedStart(options.practiceSeed);
    if (!options.daily.empty()) DailyPuzzle::OpenOnStart(*CalendarDate::Parse(options.daily));
    // A daily board opens from the main scene's root, past the title.
    std::string start = !options.scene.empty() ? options.scene
                        : !options.daily.empty() ? std::string("main")
                                                 : engine::SceneManager::bootScene();
    // An explicit scene comes first, then "main" for a daily board, then the boot scene. Only the
    // last can be empty here.
    if (start.empty()) {
        std::fprintf(stderr, "pinstring: no start scene (scenes.json names no boot scene)\n");
        return 1;
    }
    if (!engine::SceneManager::LoadSceneNow(start)) {
        std::fprintf(stderr, "pinstring: cannot load scene '%s'\n", start.c_str());
        return 1;
    }

    FrameTimes& frameTimes = session->frameTimes;
    // Opening this file or the recording empties whatever was there, so both wait until the start
    // scene has loaded; a run that fails earlier leaves the old files as they were.
    if (!options.frameTimesFile.empty() && !frameTimes.Open(options.frameTimesFile, error)) {
        std::fprintf(stderr, "pinstring: %s\n", error.c_str());
        return 1;
    }

    InputRecorder& recorder = session->recorder;
    if (!options.recordFile.empty() && !recorder.Start(options.recordFile, error)) {
        std::fprintf(stderr, "pinstring: %s\n", error.c_str());
        return 1;
    }
    // Started after the scene is in place, so the recording's first events go to the loop's frames
    // and not to start-up.
    if (!options.replayFile.empty()) replayer.Start();
    if (options.monkey) session->monkey = std::make_unique<Monkey>(options.monkeySeed, options.monkeyEvents);

    // Pacing starts counting here, so the time spent loading does not count as a late first frame.
    session->nextFrame = std::chrono::steady_clock::now();
    // Natively this returns once the run is over. In a browser page the page's animation
    // frames call the steps and this does not return; the session then ends with the page.
    const bool hostPaced = !options.headless;
    // From here the raw pointer owns the session: Finish runs first, then the closing function
    // deletes it, which also closes the frame times file. The exit code is copied out before the
    // delete because it lives in the session.
    Session* run = session.release();
    return engine::MainLoop::Run([run] { return run->Step(); },
                                 [run] {
                                     int code = run->Finish();
                                     delete run;
                                     return code;
                                 },
                                 hostPaced);
}

}  // namespace app

