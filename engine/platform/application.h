// Application: the platform the game runs as, build facts, the data folders, and quitting.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's usual platform identifiers; the numbers are the ones game code tests against.
enum class RuntimePlatform {
    OSXEditor = 0,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
};

// The player's --platform values: "android", "iphone", "editor-mac", "editor-win", "desktop".
// False (and out untouched) for anything else.
bool ParsePlatform(std::string_view text, RuntimePlatform& out);
// The --platform value of a platform (the inverse of ParsePlatform).
std::string_view PlatformOptionName(RuntimePlatform platform);
// The enumerator's name: "OSXEditor", "WindowsEditor", "IPhonePlayer", "Android", "LinuxPlayer".
const char* RuntimePlatformName(RuntimePlatform platform);

// Plain statics, set by the player from its command line before the first scene loads and read
// by everyone. Main thread only.
class Application {
public:
    // The desktop build stands in for the phone, so the platform is a setting; the channel build
    // is Android.
    static inline RuntimePlatform platform = RuntimePlatform::Android;
    static inline bool isDebugBuild = false;  // the player's --dev
    static inline std::string version = "1.0.0";
    static inline std::string identifier = "com.corvane.pinstring";  // bundle id
    static inline int targetFrameRate = -1;  // -1: the platform's default pace
    static inline bool isFocused = true;

    // True for the two desktop development editors (OSXEditor, WindowsEditor).
    static bool isEditor();

    // The folder the player's data lives in (preferences, caches): the one set with
    // SetPersistentDataPath, else $XDG_DATA_HOME/pinstring, else ~/.local/share/pinstring.
    // Not created here; writers create it when they first write.
    static std::string persistentDataPath();
    // persistentDataPath() + "/cache".
    static std::string temporaryCachePath();
    // The player's --data-dir; an empty path goes back to the default.
    static void SetPersistentDataPath(std::string path);
    // The folder used when none is set, from the environment at the time of the call.
    static std::string DefaultDataPath();

    // False where the game cannot end itself (a browser page: the player closes the tab), so it
    // offers no way to quit.
    static bool canQuit();
    // Asks the frame loop to stop after the current frame. Nothing else happens here: the loop
    // reads quitRequested() and, when it stops, calls NotifyQuitting().
    static void Quit();
    static bool quitRequested();
    // Withdraws a quit request before the loop acted on it: soak runs keep playing when the
    // game's own quit button is pressed.
    static void CancelQuit();

    // Called by the frame loop once when it stops (quit requested or window closed): sets
    // isQuitting, runs the quitting listeners once in the order added, then flushes the
    // preferences so nothing written by the listeners is lost. Later calls do nothing.
    static void NotifyQuitting();
    static bool isQuitting();

    // A listener that throws is logged and the rest still run. The token removes it.
    static int AddQuittingListener(std::function<void()> listener);
    static void RemoveQuittingListener(int token);

    // Back to the defaults above: flags cleared, listeners dropped, data folder unset. For tests.
    static void Reset();
};

}  // namespace engine
