// Application: platform setting, data folders and the quit sequence.
#include "engine/platform/application.h"

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace engine {
namespace {

// Translates platforms to and from their option and display names through one table, works out the
// data folders, and carries out the quit sequence. The quit flags, the data folder override and
// the listeners sit in one shared state object, while the platform and build facts are statics of
// Application. Quitting takes two steps: Quit only raises a flag for the frame loop to poll, and
// NotifyQuitting later runs the listeners and flushes the preferences.
struct PlatformOption {
    std::string_view option;
    RuntimePlatform platform;
    const char* name;
};

// Each RuntimePlatform enumerator needs a row: without one, both name lookups return an empty
// string and ParsePlatform cannot produce it.
constexpr PlatformOption kPlatformOptions[] = {
    {"android", RuntimePlatform::Android, "Android"},
    {"iphone", RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {"editor-mac", RuntimePlatform::OSXEditor, "OSXEditor"},
    {"editor-win", RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {"desktop", RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
};

struct QuitState {
    bool quitRequested = false;
    bool isQuitting = false;
    std::string dataPath;  // empty: the default
    std::vector<std::pair<int, std::function<void()>>> listeners;
    // Reset leaves this counter running, so a token handed out before a Reset cannot remove a
    // listener added after it.
    int nextToken = 1;
};

QuitState& State() {
    static QuitState s;
    return s;
}

// Only absolute paths count, as the XDG base directory rules ask.
std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    // An empty value is rejected too, since its first character is the terminator.
    if (v == nullptr || v[0] != '/') return {};
    return v;
}

}  // namespace

bool ParsePlatform(std::string_view text, RuntimePlatform& out) {
    for (const auto& o : kPlatformOptions) {
        if (o.option == text) {
            out = o.platform;
            return true;
        }
    }
    return false;
}

std::string_view PlatformOptionName(RuntimePlatform platform) {
    for (const auto& o : kPlatformOptions)
        if (o.platform == platform) return o.option;
    return "";
}

const char* RuntimePlatformName(RuntimePlatform platform) {
    for (const auto& o : kPlatformOptions)
        if (o.platform == platform) return o.name;
    return "";
}

bool Application::isEditor() {
    return platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::WindowsEditor;
}

// XDG_DATA_HOME=/data/ loses its trailing slash and gives /data/pinstring; a relative value counts
// as unset, so HOME is tried next.
std::string Application::DefaultDataPath() {
    std::string base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = AbsoluteEnv("HOME");
        // Without a home folder the data stays beside the working directory rather than in "/".
        base = home.empty() ? std::string(".local/share") : home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/pinstring";
}

std::string Application::persistentDataPath() {
    const std::string& set = State().dataPath;
    return set.empty() ? DefaultDataPath() : set;
}

std::string Application::temporaryCachePath() {
    return persistentDataPath() + "/cache";
}

// "/save//" is stored as "/save". A lone "/" is kept, because stripping it would leave the empty
// string that means the default folder.
void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    State().dataPath = std::move(path);
}

bool Application::canQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}
void Application::CancelQuit() {
    State().quitRequested = false;
}
bool Application::isQuitting() {
    return State().isQuitting;
}

void Application::NotifyQuitting() {
    QuitState& s = State();
    if (s.isQuitting) return;
    // Set before the listeners run, so one that calls NotifyQuitting again returns at once instead
    // of recursing.
    s.isQuitting = true;
    // A snapshot, so listeners may add or remove listeners while they run.
    auto listeners = s.listeners;
    // The copy fixes who runs: a listener removed by an earlier one is still called, and one added
    // now is not.
    for (auto& [token, listener] : listeners) {
        try {
            listener();
        } catch (const std::exception& e) {
            Log::Error(std::string("A quitting listener threw: ") + e.what());
        } catch (...) {
            Log::Error("A quitting listener threw a non-standard exception");
        }
    }
    Preferences::Flush();  // on disk before the process may end
}

int Application::AddQuittingListener(std::function<void()> listener) {
    QuitState& s = State();
    int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

// Tokens are unique, so the search stops at the first match; an unknown token changes nothing.
void Application::RemoveQuittingListener(int token) {
    auto& v = State().listeners;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->first == token) {
            v.erase(it);
            return;
        }
    }
}

void Application::Reset() {
    platform = RuntimePlatform::Android;
    isDebugBuild = false;
    version = "1.0.0";
    identifier = "com.corvane.pinstring";
    targetFrameRate = -1;
    isFocused = true;
    QuitState& s = State();
    s.quitRequested = false;
    // Clearing this lets NotifyQuitting run its sequence again.
    s.isQuitting = false;
    s.dataPath.clear();
    s.listeners.clear();
}

}  // namespace engine
