// PuzzleTool: --build-level, --solve and --generate.
#include "app/puzzle_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <chrono>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "puzzle/board_builder.h"
#include "puzzle/board_generator.h"
#include "puzzle/board_solver.h"
#include "puzzle/board_source.h"
#include "puzzle/content_json.h"
#include "puzzle/sandbox_board.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Runs three board commands from the command line: building a level's files from a source, solving
// a scene, and generating a board from a seed. Run recognises the command and turns exceptions
// into a failure status, and Dispatch calls the matching function, whose return value becomes the
// exit status. Those functions share small helpers for reading options and files, writing results
// and reporting errors on stderr. Solving and generating print one JSON object to stdout, so
// engine logging is kept quiet while they work.
bool WriteText(const fs::path& p, const std::string& text, std::string& error) {
    std::error_code ec;
    // The error code is ignored here because a folder that could not be made shows up as a failed
    // open below.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << text;
    // Closing flushes the buffered text, so the test after it also catches a write that fails
    // late, such as on a full disk.
    out.close();
    if (!out) {
        error = "cannot write " + p.string();
        return false;
    }
    return true;
}

// --name VALUE pairs after the command's own argument.
bool Options(int argc, char** argv, int from, std::map<std::string, std::string>& out, std::string& error) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        // Refuses a word that does not begin with "--", and a name left without a value at the
        // end.
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            error = "unexpected argument '" + a + "'";
            return false;
        }
        // The dashes are dropped, so "--out boards" is stored as "out" = "boards"; a repeated name
        // keeps its last value.
        out[a.substr(2)] = argv[++i];
    }
    return true;
}

// When the file cannot be opened `out` is left untouched, which Solve relies on for its optional
// stored solution.
bool ReadText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Returns the failure status 1, so a command can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pinstring: %s\n", message.c_str());
    return 1;
}

// Only the presence of the "scene", "noroot" and "solution" keys matters: each is also the file
// name, written without an extension. A failed write stops the rest but leaves the files already
// written.
int BuildSandbox(const engine::Json& src, const fs::path& out) {
    puzzle::SandboxBoard board;
    std::string error;
    if (!board.Parse(src, error)) return Fail(error);
    const engine::Json& outputs = src["outputs"];
    if (outputs.contains("scene") && !WriteText(out / "scene", puzzle::ContentJson::Dump(board.Scene(true)) + "\n", error))
        return Fail(error);
    if (outputs.contains("noroot") && !WriteText(out / "noroot", puzzle::ContentJson::Dump(board.Scene(false)) + "\n", error))
        return Fail(error);
    if (outputs.contains("solution") && !WriteText(out / "solution", board.Solution(), error)) return Fail(error);
    return 0;
}

int BuildLevel(int argc, char** argv) {
    if (argc < 3) return Fail("usage: --build-level SOURCE --out DIR [--name NAME] [--number N] [--root DIR]");
    std::string source = argv[2];
    std::map<std::string, std::string> opt;
    std::string error;
    if (!Options(argc, argv, 3, opt, error)) return Fail(error);
    if (!opt.count("out")) return Fail("--build-level needs --out DIR");
    // Without --name the source's file name is used: "boards/a.json" gives "a".
    std::string name = opt.count("name") ? opt["name"] : fs::path(source).stem().string();
    {
        // The demo board's older format names its outputs: each is written as DIR/KEY.
        std::string text;
        engine::Json raw;
        // A source that cannot be read or parsed falls through on purpose; BoardSource::Load below
        // opens it again and reports the problem.
        if (ReadText(source, text) && engine::ParseJson(text, raw, error) && raw.is_object() && raw.contains("outputs"))
            return BuildSandbox(raw, opt["out"]);
        // Drops any message left by the trial parse, so that it cannot be mistaken for a later
        // one.
        error.clear();
    }
    int number = opt.count("number") ? std::atoi(opt["number"].c_str()) : 0;
    fs::path root = opt.count("root") ? fs::path(opt["root"]) : fs::path(PINSTRING_SOURCE_DIR);
    puzzle::BoardSource src;
    if (!puzzle::BoardSource::Load(source, name, src, error)) return Fail(error);
    puzzle::BoardBuilder builder;
    // Without the demonstration's prefab the first level is an ordinary board.
    bool tutorial = fs::exists(root / "content/prefabs/tutorial.json");
    if (!builder.Prepare(src, number, tutorial, error)) return Fail(error);
    // Checked before the first write, so a refused board leaves no output files behind.
    if (src.hideTrack) {
        puzzle::BoardSolver::Options check;
        check.confirmByPlay = false;
        puzzle::SolveReport rep = puzzle::BoardSolver::Solve(builder.Scene(), check);
        if (!rep.solvable)
            return Fail(source + ": the board hides its track, so it needs exactly one winning choice of routes; the solver finds " +
                        std::to_string(rep.winningChoices));
    }
    fs::path out = opt["out"];
    if (!WriteText(out / (name + ".json"), builder.SceneText(), error) ||
        !WriteText(out / (name + ".solution"), builder.Solution(), error) ||
        !WriteText(out / (name + ".svg"), builder.Picture(), error))
        return Fail(error);
    return 0;
}


// A scene file, or a scene name as --scene takes it (content/scenes/NAME.json).
bool FindScene(const std::string& what, fs::path& path) {
    // The argument is tried as a path first, so an existing file wins over a scene of the same
    // name.
    for (fs::path p : {fs::path(what), fs::path(engine::Content::Root()) / "scenes" / (what + ".json")})
        if (fs::is_regular_file(p)) {
            path = p;
            return true;
        }
    return false;
}

// The board commands print their own results; the engine's log lines stay out of them.
class QuietLog : public engine::LogSink {
public:
    QuietLog() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::AddSink(this);
    }
    // The log was given this object's address, so it has to be taken out before the object goes
    // away.
    ~QuietLog() override { engine::Log::RemoveSink(this); }
    void Write(const engine::LogEntry& e) override {
        if (e.level == engine::LogLevel::Error) std::fprintf(stderr, "[error] %s\n", e.text.c_str());
    }
};

// Exits with 0 for a solvable board, 3 for one the solver finds unsolvable, and 1 when the command
// itself fails, so scripts can tell the last two apart.
int Solve(int argc, char** argv) {
    if (argc != 3) return Fail("usage: --solve SCENE (a scene name as for --scene, or a scene file)");
    fs::path path;
    if (!FindScene(argv[2], path)) return Fail(std::string("no scene '") + argv[2] + "'");
    std::string text, error;
    engine::Json scene;
    if (!ReadText(path, text) || !engine::ParseJson(text, scene, error)) return Fail(path.string() + ": " + error);
    QuietLog quiet;
    puzzle::BoardSolver::Options options;
    fs::path stored = path;
    stored.replace_extension(".solution");
    // The result is ignored because the solution is optional. For "a.json" it is looked for in
    // "a.solution" beside it, the pair of names BuildLevel writes.
    ReadText(stored, options.storedSolution);
    auto t0 = std::chrono::steady_clock::now();
    puzzle::SolveReport report = puzzle::BoardSolver::Solve(scene, options);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!report.error.empty()) return Fail(path.string() + ": " + report.error);
    engine::Json j = report.ToJson();
    // Rounds to one decimal: 12.345 becomes 123.45, then 123, then 12.3.
    j["milliseconds"] = std::round(ms * 10) / 10;
    std::printf("%s\n", j.dump().c_str());
    return report.solvable ? 0 : 3;
}

int Generate(int argc, char** argv) {
    if (argc < 3) return Fail("usage: --generate SEED --difficulty D --out DIR [--name NAME]");
    char* end = nullptr;
    unsigned long long seed = std::strtoull(argv[2], &end, 10);
    if (!end || *end) return Fail(std::string("the seed '") + argv[2] + "' is not a whole number");
    std::map<std::string, std::string> opt;
    std::string error;
    if (!Options(argc, argv, 3, opt, error)) return Fail(error);
    // atoi gives 0 for a word that is not a number, so a missing and a malformed difficulty both
    // fail the range check.
    int difficulty = opt.count("difficulty") ? std::atoi(opt["difficulty"].c_str()) : 0;
    if (difficulty < 1 || difficulty > 5) return Fail("--difficulty is 1 to 5");
    if (!opt.count("out")) return Fail("--generate needs --out DIR");
    QuietLog quiet;
    puzzle::BoardGenerator::Options options;
    // Seed 42 at difficulty 3 gives "generated_42_3", so different seeds or difficulties do not
    // overwrite each other's files.
    options.name = opt.count("name") ? opt["name"] : "generated_" + std::to_string(seed) + "_" + std::to_string(difficulty);
    options.verifyByPlay = true;
    puzzle::GeneratedBoard board;
    if (!puzzle::BoardGenerator::Generate(seed, difficulty, options, board, error)) return Fail(error);
    fs::path out = opt["out"];
    const std::string& name = options.name;
    // Nothing is written until generation has succeeded; the chain then stops at the first file
    // that fails.
    if (!WriteText(out / (name + ".source.json"), puzzle::ContentJson::Dump(board.source.ToJson()) + "\n", error) ||
        !WriteText(out / (name + ".json"), puzzle::ContentJson::Dump(board.scene) + "\n", error) ||
        !WriteText(out / (name + ".solution"), board.solution, error) ||
        !WriteText(out / (name + ".svg"), board.picture, error))
        return Fail(error);
    engine::Json j = board.report.ToJson();
    j["name"] = name;
    j["attempts"] = board.attempts;
    std::printf("%s\n", j.dump().c_str());
    return 0;
}

}  // namespace

// False means argv holds no board command, and `status` is then left as it was. True means the
// command was handled, even if it failed.
bool PuzzleTool::Run(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    std::string cmd = argv[1];
    if (cmd != "--build-level" && cmd != "--solve" && cmd != "--generate") return false;
    try {
        return Dispatch(cmd, argc, argv, status);
    } catch (const std::exception& e) {
        // A source or scene of an unexpected shape ends the command with its reason.
        status = Fail(std::string(argv[2 < argc ? 2 : 1]) + ": " + e.what());
        return true;
    }
}

bool PuzzleTool::Dispatch(const std::string& cmd, int argc, char** argv, int& status) {
    if (cmd == "--build-level") {
        status = BuildLevel(argc, argv);
        return true;
    }
    if (cmd == "--solve") {
        status = Solve(argc, argv);
        return true;
    }
    if (cmd == "--generate") {
        status = Generate(argc, argv);
        return true;
    }
    // Run lets through only the three names above, so a new command must be added both there and
    // here.
    return false;
}

}  // namespace app
