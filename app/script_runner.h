// ScriptRunner: the headless player's scenario scripts, one command a line, '#' for comments.
// Commands register themselves by name, so each subsystem of the player adds its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

class ScriptRunner;

// A command runs before the frame it belongs to. It may set an activity that keeps the script
// waiting: the activity is called before each following frame until it returns true.
using ScriptCommand = std::function<bool(const std::vector<std::string>& args, ScriptRunner& runner, std::string& error)>;

class ScriptRunner {
public:
    enum class Status { Running, Finished, Failed };

    static void RegisterCommand(const std::string& name, ScriptCommand command);
    static bool HasCommand(const std::string& name);

    bool LoadFile(const std::string& path, std::string& error);
    void LoadText(const std::string& text, const std::string& source = "");
    // Runs another script's commands in place, right after the current line. A relative path is
    // looked up beside the including script, then in the working folder, then in the content
    // folder. Includes nest at most kMaxIncludeDepth deep (a script that includes itself fails).
    bool Include(const std::string& path, std::string& error);
    static constexpr int kMaxIncludeDepth = 8;
    // The same for a script held in memory; `source` names it in errors.
    bool IncludeText(const std::string& text, const std::string& source, std::string& error);

    // Runs commands until one waits or the script ends. Call before each frame.
    Status Step();
    // Set by commands.
    void SetActivity(std::function<bool()> activity) { activity_ = std::move(activity); }
    void RequestQuit() { quit_ = true; }
    // Fails the script from inside an activity (a wait that timed out, say).
    void Fail(const std::string& error) {
        failed_ = true;
        error_ = where() + ": " + error;
    }
    bool quitRequested() const { return quit_; }
    // What the pointer commands stand for: a finger unless the script says "pointer mouse".
    engine::PointerKind pointer = engine::PointerKind::Touch;

    const std::string& error() const { return error_; }  // "line N: ..." once failed
    int line() const { return line_; }
    // Where the current line comes from: "line N", or "FILE line N" inside an included script.
    std::string where() const;

    // Parses a number argument; false (with error set) when it is not one.
    static bool ParseFloat(const std::string& text, float& out, std::string& error);
    static bool ParseInt(const std::string& text, int& out, std::string& error);
    // Splits a line into words; double quotes group words ("tap \"Play Button\"").
    static std::vector<std::string> Split(const std::string& line);
    // The words of a script line without its comment: what Step runs.
    static std::vector<std::string> Words(const std::string& line);

private:
    struct Line {
        std::string text;
        int source = 0;  // index into sources_; 0 = the main script
        int number = 0;  // 1-based within its source
        int depth = 0;   // include depth
    };
    // The line running now (the one whose command includes), null before the first.
    const Line* CurrentLine() const;
    // The depth a script included now would have.
    int IncludeDepth() const;
    // False, with the error naming `name`, when that depth is past kMaxIncludeDepth.
    bool MayInclude(const std::string& name, std::string& error) const;

    std::vector<Line> lines_;
    std::vector<std::string> sources_;
    size_t next_ = 0;
    int line_ = 0;
    std::function<bool()> activity_;
    std::string error_;
    bool quit_ = false;
    bool failed_ = false;
};

}  // namespace app
