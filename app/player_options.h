// PlayerOptions: the player's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct PlayerOptions {
    bool headless = false;
    int frames = -1;             // stop after this many frames (headless default: run the script)
    std::string script;
    std::string dataDir;
    std::string platform;        // android|iphone|editor-mac|editor-win|desktop
    std::string scene;           // start scene instead of the boot scene
    std::string logFile;         // "-" for stdout
    std::string contentDir;
    bool dev = false;
    int windowWidth = 0, windowHeight = 0;  // --window WxH
    std::string ads;             // --ads off|simulate|always
    std::string recordFile;      // --record FILE: every input event with its frame
    std::string replayFile;      // --replay FILE: feeds a recording back, stops at its end
    bool hash = false;           // --hash: "hash FRAME HEX" on stdout after every frame
    bool monkey = false;         // --monkey SEED: random play for --events N events
    unsigned monkeySeed = 0;
    int monkeyEvents = 200;
    std::string frameTimesFile;  // --frame-times FILE: one JSON line of timings per frame
    std::string daily;           // --daily YYYY-MM-DD: open that day's board instead of the menu
    std::string today;           // --today YYYY-MM-DD: the day the game takes as today
    bool practiceSeedSet = false;
    unsigned practiceSeed = 0;   // --practice-seed N: practice boards from seed N on
    bool drawEveryFrame = false; // headless: draw each frame, not only when a screenshot needs it
    bool help = false;

    // Parses argv; on a bad option returns false with a message.
    static bool Parse(int argc, char** argv, PlayerOptions& out, std::string& error);
    static const char* Usage();
};

}  // namespace app
