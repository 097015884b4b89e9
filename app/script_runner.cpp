// Scenario script execution and the built-in commands: frames, wait, key, quit, expect-log.
#include "app/script_runner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/content.h"

namespace app {
namespace {
// A static inside the function is built on first use. Command objects at namespace scope in
// several files register while static initialization runs, in no fixed order between files, so a
// plain global map could still be unconstructed when the first of them arrives.
std::map<std::string, ScriptCommand>& Commands() {
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}
}  // namespace

// Registering a name again replaces the earlier command without a message.
void ScriptRunner::RegisterCommand(const std::string& name, ScriptCommand command) { Commands()[name] = std::move(command); }
bool ScriptRunner::HasCommand(const std::string& name) { return Commands().count(name) > 0; }

namespace {

bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    // A folder opens as a stream on Linux and reads as nothing: it must not pass as an empty script.
    std::error_code ec;
    // The overloads taking an error code do not throw; a path that cannot be examined counts as
    // not regular and ends in the error below.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read script '" + path + "': " +
                (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    return true;
}

// Blank lines are kept, so a line's position matches its number in the file: "a\n\nb\n" gives "a",
// "" and "b". A '\r' from Windows line ends stays in the text and is dropped later by Split,
// outside quotes.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

}  // namespace

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadScript(path, text, error)) return false;
    LoadText(text, path);
    return true;
}

// Replaces the whole script and rewinds it. Source 0 and depth 0 mark the main script; where() and
// IncludeDepth() rely on that.
void ScriptRunner::LoadText(const std::string& text, const std::string& source) {
    lines_.clear();
    sources_.assign(1, source);
    int n = 0;
    for (auto& l : SplitLines(text)) lines_.push_back({l, 0, ++n, 0});
    next_ = 0;
    line_ = 0;
}

// Step advances next_ before it runs a command, so the running line is the one before next_. The
// result is null before the first line has started. It points into lines_, so it must not be used
// after IncludeText has inserted there.
const ScriptRunner::Line* ScriptRunner::CurrentLine() const {
    return next_ > 0 && next_ <= lines_.size() ? &lines_[next_ - 1] : nullptr;
}

// Depth that lines included right now would get: 1 from the main script or before any line has
// run, 2 from a file the main script included.
int ScriptRunner::IncludeDepth() const {
    const Line* current = CurrentLine();
    return current ? current->depth + 1 : 1;
}

bool ScriptRunner::MayInclude(const std::string& name, std::string& error) const {
    if (IncludeDepth() <= kMaxIncludeDepth) return true;
    error = "includes nest more than " + std::to_string(kMaxIncludeDepth) + " deep (does '" + name +
            "' include itself?)";
    return false;
}

bool ScriptRunner::Include(const std::string& path, std::string& error) {
    // Refused before the file is looked for, so the error names the path as the script wrote it.
    if (!MayInclude(path, error)) return false;
    const Line* current = CurrentLine();
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    fs::path given(path);
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        // One branch is a temporary, so the conditional yields a copy and the reference keeps that
        // copy alive; it does not point into sources_.
        const std::string& from = current ? sources_[static_cast<size_t>(current->source)] : std::string();
        // A relative path is tried beside the including script first, then against the working
        // directory, then under the content root. From "s/a.txt", an include of "sub/b.txt" looks
        // for "s/sub/b.txt" first.
        if (!from.empty()) candidates.push_back(fs::path(from).parent_path() / given);
        candidates.push_back(given);
        candidates.push_back(fs::path(engine::Content::Root()) / given);
    }
    std::error_code ec;
    for (const fs::path& p : candidates) {
        if (!fs::is_regular_file(p, ec)) continue;
        std::string text;
        // The first regular file decides: if it cannot be read the include fails, and later
        // candidates are not tried.
        if (!ReadScript(p.string(), text, error)) return false;
        // The resolved path becomes the source name, so includes inside that file are looked up
        // beside it.
        return IncludeText(text, p.string(), error);
    }
    error = "cannot find script '" + path + "'";
    return false;
}

bool ScriptRunner::IncludeText(const std::string& text, const std::string& source, std::string& error) {
    if (!MayInclude(source, error)) return false;
    const int depth = IncludeDepth();
    sources_.push_back(source);
    const int index = static_cast<int>(sources_.size()) - 1;
    std::vector<Line> added;
    int n = 0;
    for (auto& l : SplitLines(text)) added.push_back({l, index, ++n, depth});
    // Inserting at next_ makes the added lines run next, before the rest of the including script.
    // With lines A, include, B and next_ at 2, adding X and Y gives A, include, X, Y, B.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(next_), added.begin(), added.end());
    return true;
}

std::string ScriptRunner::where() const {
    if (next_ == 0 || next_ > lines_.size()) return "line " + std::to_string(line_);
    const Line& l = lines_[next_ - 1];
    if (l.source == 0) return "line " + std::to_string(l.number);
    return sources_[static_cast<size_t>(l.source)] + " line " + std::to_string(l.number);
}

// Cuts the comment off before splitting. Quotes must toggle here just as in Split: press "a#b" #
// note gives the words press and a#b.
std::vector<std::string> ScriptRunner::Words(const std::string& line) {
    // '#' starts a comment unless it is inside quotes.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return Split(line.substr(0, i));
    }
    return Split(line);
}

// Quotes only switch whether blanks separate words, and they are not kept: a"b c"d is the single
// word ab cd. There is no escape for a quote, and an unclosed one runs to the end of the line.
std::vector<std::string> ScriptRunner::Split(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Lets "" count as an empty word, although it adds no character to cur.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

// On failure out keeps its old value. The whole text must be consumed, so "1.5x" is refused.
bool ScriptRunner::ParseFloat(const std::string& text, float& out, std::string& error) {
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    // Underflow (1e-40 is below the normal floats) still gives the nearest float, which is fine;
    // overflow, infinities and NaN are no number a script means.
    if (text.empty() || *end || !std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1.0f)) {
        error = "'" + text + "' is not a number";
        return false;
    }
    out = v;
    return true;
}

bool ScriptRunner::ParseInt(const std::string& text, int& out, std::string& error) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The bounds fit a 32-bit int, so the cast below loses nothing; errno catches text too large
    // even for long. "1.5" fails because parsing stops at the dot.
    if (text.empty() || *end || errno || v < -1000000000L || v > 1000000000L) {
        error = "'" + text + "' is not a whole number";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Called once before each frame. Running means a frame has to pass before the next call; commands
// that set no activity run one after another within a single call. A failure is sticky: every
// later call returns Failed.
ScriptRunner::Status ScriptRunner::Step() {
    if (failed_) return Status::Failed;
    if (activity_) {
        bool done = activity_();
        // An activity may hold the runner and change its state while it is polled, so failed_ is
        // read before the activity's own result.
        if (failed_) return Status::Failed;
        if (!done) return Status::Running;
        activity_ = nullptr;
    }
    while (next_ < lines_.size()) {
        line_ = lines_[next_].number;
        // next_ moves on before the command runs: where() then names this line, and an include
        // inserts directly after it. words holds copies, so that insertion cannot disturb them.
        auto words = Words(lines_[next_++].text);
        if (words.empty()) continue;
        auto it = Commands().find(words[0]);
        if (it == Commands().end()) {
            error_ = where() + ": unknown command '" + words[0] + "'";
            failed_ = true;
            return Status::Failed;
        }
        std::vector<std::string> args(words.begin() + 1, words.end());
        std::string err;
        if (!it->second(args, *this, err)) {
            error_ = where() + ": " + words[0] + ": " + err;
            failed_ = true;
            return Status::Failed;
        }
        // Quitting takes effect at once; the remaining lines are not run.
        if (quit_) return Status::Finished;
        if (activity_) {
            // An activity that is already satisfied does not cost a frame.
            bool done = activity_();
            if (failed_) return Status::Failed;
            if (!done) return Status::Running;
            activity_ = nullptr;
        }
    }
    return Status::Finished;
}

namespace {
// Built-in commands.
struct BuiltinCommands {
    BuiltinCommands() {
        ScriptRunner::RegisterCommand("frames", [](const std::vector<std::string>& a, ScriptRunner& r, std::string& e) {
            int n = 0;
            if (a.size() != 1 || !ScriptRunner::ParseInt(a[0], n, e) || n < 0) {
                if (e.empty()) e = "usage: frames N";
                return false;
            }
            auto left = std::make_shared<int>(n);
            // The first poll comes in the same Step, before any frame. For N = 2 the polls see 2,
            // 1 and 0, so two frames pass; for 0 the first poll is already done.
            r.SetActivity([left] { return (*left)-- <= 0; });
            return true;
        });
        ScriptRunner::RegisterCommand("wait", [](const std::vector<std::string>& a, ScriptRunner& r, std::string& e) {
            float s = 0;
            if (a.size() != 1 || !ScriptRunner::ParseFloat(a[0], s, e) || s < 0) {
                if (e.empty()) e = "usage: wait SECONDS";
                return false;
            }
            double until = static_cast<double>(engine::Time::time) + s;
            auto first = std::make_shared<bool>(true);
            r.SetActivity([until, first] {
                if (*first) {  // at least one frame passes
                    *first = false;
                    return false;
                }
                // The small tolerance keeps rounding in the summed game time from costing one more
                // frame.
                return static_cast<double>(engine::Time::time) + 1e-6 >= until;
            });
            return true;
        });
        ScriptRunner::RegisterCommand("include", [](const std::vector<std::string>& a, ScriptRunner& r, std::string& e) {
            if (a.size() != 1) {
                e = "usage: include FILE";
                return false;
            }
            // No activity is set, so the included lines start within the same Step.
            return r.Include(a[0], e);
        });
        ScriptRunner::RegisterCommand("quit", [](const std::vector<std::string>&, ScriptRunner& r, std::string&) {
            r.RequestQuit();
            return true;
        });
        // Checks the history as it stands now and does not wait for a later message. The words are
        // rejoined with single spaces, so text with wider gaps has to be quoted.
        ScriptRunner::RegisterCommand("expect-log", [](const std::vector<std::string>& a, ScriptRunner&, std::string& e) {
            if (a.empty()) {
                e = "usage: expect-log TEXT";
                return false;
            }
            std::string text;
            for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
            for (auto& entry : engine::Log::History())
                if (entry.text.find(text) != std::string::npos) return true;
            e = "no log line contains '" + text + "'";
            return false;
        });
        // Covers only what has been logged so far, so it belongs after the steps it is meant to
        // check.
        ScriptRunner::RegisterCommand("expect-no-log", [](const std::vector<std::string>& a, ScriptRunner&, std::string& e) {
            std::string text;
            for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
            for (auto& entry : engine::Log::History())
                if (entry.text.find(text) != std::string::npos) {
                    e = "a log line contains '" + text + "': " + entry.text;
                    return false;
                }
            return true;
        });
    }
};
BuiltinCommands g_builtins;
}  // namespace

}  // namespace app
