// Command-line parsing for the player.
#include "app/player_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "flow/calendar_date.h"

namespace app {

// Turns the command line into a PlayerOptions, using one left-to-right pass over argv, and
// supplies the help text that lists the same options. Parse writes each accepted value into the
// caller's struct as it goes, so a later option overwrites an earlier one of the same name. The
// first bad option ends the pass with a one-line message, leaving the fields set before it in
// place. A new option needs its field, a branch in Parse and a line in this text.
const char* PlayerOptions::Usage() {
    return "usage: pinstring [options]\n"
           "  --headless             run without a window on a virtual clock (1/60 s a frame)\n"
           "  --frames N             stop after N frames\n"
           "  --script FILE          run a scenario script (headless runs)\n"
           "  --data-dir DIR         where preferences live\n"
           "  --platform P           android (default) | iphone | editor-mac | editor-win | desktop\n"
           "  --scene NAME           start from this scene instead of the boot scene\n"
           "  --log -|FILE           write every log line to stdout or a file\n"
           "  --content DIR          the content folder\n"
           "  --window WxH           window size, or the off-screen size when headless (1080x1920)\n"
           "  --ads off|simulate|always   the simulated channel advertising plugin\n"
           "  --dev                  a development build (debug switches may show)\n"
           "  --record FILE          write every input event with its frame to FILE\n"
           "  --replay FILE          play a recording back (stops where the recording stopped)\n"
           "  --hash                 print a hash of the game state after every frame\n"
           "  --monkey SEED          random taps, drags and back presses (headless soak runs)\n"
           "  --events N             how many the monkey plays (200)\n"
           "  --daily YYYY-MM-DD     open that day's daily board (starts in the main scene)\n"
           "  --today YYYY-MM-DD     take this day as today (calendar, streak)\n"
           "  --practice-seed N      practice boards from seed N on (repeatable runs)\n"
           "  --draw-every-frame     headless: draw every frame (by default only when a screenshot\n"
           "                         needs the pixels)\n"
           "  --frame-times FILE     one JSON line per frame: its time and the time of each phase\n";
}

bool PlayerOptions::Parse(int argc, char** argv, PlayerOptions& o, std::string& error) {
    // Advances the caller's index past the value, so the loop does not read it as an option. The
    // next word is taken whatever it looks like, which lets "--log -" work. On null the message is
    // already set, so the branches just return false.
    auto need = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--dev") o.dev = true;
        else if (a == "--draw-every-frame") o.drawEveryFrame = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!(v = need(i, "--frames"))) return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // The end pointer must have reached the terminator, so "12x" is refused along with 0
            // and negatives. The field's default of -1 therefore keeps meaning that no count was
            // given.
            if (!end || *end || n <= 0) {
                error = "--frames needs a positive number";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--frame-times") {
            if (!(v = need(i, "--frame-times"))) return false;
            o.frameTimesFile = v;
        } else if (a == "--script") {
            if (!(v = need(i, "--script"))) return false;
            o.script = v;
        } else if (a == "--data-dir") {
            if (!(v = need(i, "--data-dir"))) return false;
            o.dataDir = v;
        } else if (a == "--platform") {
            if (!(v = need(i, "--platform"))) return false;
            o.platform = v;
        } else if (a == "--scene") {
            if (!(v = need(i, "--scene"))) return false;
            o.scene = v;
        } else if (a == "--log") {
            if (!(v = need(i, "--log"))) return false;
            o.logFile = v;
        } else if (a == "--content") {
            if (!(v = need(i, "--content"))) return false;
            o.contentDir = v;
        } else if (a == "--ads") {
            if (!(v = need(i, "--ads"))) return false;
            o.ads = v;
            // The value is stored before it is checked, so after a false return the struct may
            // hold a refused word.
            if (o.ads != "off" && o.ads != "simulate" && o.ads != "always") {
                error = "--ads takes off, simulate or always";
                return false;
            }
        } else if (a == "--record") {
            if (!(v = need(i, "--record"))) return false;
            o.recordFile = v;
        } else if (a == "--replay") {
            if (!(v = need(i, "--replay"))) return false;
            o.replayFile = v;
        } else if (a == "--daily" || a == "--today") {
            if (!(v = need(i, a.c_str()))) return false;
            // The parsed date serves only as a check; the option keeps the text as typed.
            if (!CalendarDate::Parse(v)) {
                error = a + " needs a date YYYY-MM-DD";
                return false;
            }
            (a == "--daily" ? o.daily : o.today) = v;
        } else if (a == "--practice-seed") {
            if (!(v = need(i, "--practice-seed"))) return false;
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so a stale value
            // would refuse a good seed.
            errno = 0;
            const unsigned long long n = std::strtoull(v, &end, 10);
            // strtoull accepts a minus sign and wraps the result into the unsigned range, hence
            // the separate test for '-'.
            if (!end || *end || *v == '-' || errno || n > 0xFFFFFFFFull) {
                error = "--practice-seed needs a seed 0..4294967295";
                return false;
            }
            // Zero is a valid seed, so this flag is what tells "--practice-seed 0" from no option
            // at all.
            o.practiceSeedSet = true;
            o.practiceSeed = static_cast<unsigned>(n);
        } else if (a == "--hash") {
            o.hash = true;
        } else if (a == "--monkey" || a == "--events") {
            if (!(v = need(i, a.c_str()))) return false;
            char* end = nullptr;
            errno = 0;
            const unsigned long long n = std::strtoull(v, &end, 10);
            // A seed may fill 32 unsigned bits; the event cap keeps the cast to int below in
            // range.
            const unsigned long long most = a == "--monkey" ? 0xFFFFFFFFull : 100000000ull;
            // Zero is refused for --events only: "--monkey 0" is a usable seed.
            if (!end || *end || *v == '-' || errno || n > most || (a == "--events" && n == 0)) {
                error = a == "--monkey" ? "--monkey needs a seed 0..4294967295" : "--events needs a positive number";
                return false;
            }
            if (a == "--monkey") {
                // Only --monkey switches random play on; --events just changes the count, so the
                // two may come in either order.
                o.monkey = true;
                o.monkeySeed = static_cast<unsigned>(n);
            } else {
                o.monkeyEvents = static_cast<int>(n);
            }
        } else if (a == "--window") {
            if (!(v = need(i, "--window"))) return false;
            int w = 0, h = 0;
            // Both numbers must be read: "1080x1920" gives 2 conversions, "1080" only 1. Each side
            // may be 1 to 16384, so a stored 0 still means the option was not given.
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT";
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app
