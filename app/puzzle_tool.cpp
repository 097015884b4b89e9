// PuzzleTool: --build-level, --solve and --generate.
#include "app/puzzle_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "puzzle/board_builder.h"
#include "puzzle/board_source.h"

namespace app {
namespace {

namespace fs = std::filesystem;

bool WriteText(const fs::path& p, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << text;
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
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            error = "unexpected argument '" + a + "'";
            return false;
        }
        out[a.substr(2)] = argv[++i];
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "pinstring: %s\n", message.c_str());
    return 1;
}

int BuildLevel(int argc, char** argv) {
    if (argc < 3) return Fail("usage: --build-level SOURCE --out DIR [--name NAME] [--number N] [--root DIR]");
    std::string source = argv[2];
    std::map<std::string, std::string> opt;
    std::string error;
    if (!Options(argc, argv, 3, opt, error)) return Fail(error);
    if (!opt.count("out")) return Fail("--build-level needs --out DIR");
    std::string name = opt.count("name") ? opt["name"] : fs::path(source).stem().string();
    int number = opt.count("number") ? std::atoi(opt["number"].c_str()) : 0;
    fs::path root = opt.count("root") ? fs::path(opt["root"]) : fs::path(PINSTRING_SOURCE_DIR);
    puzzle::BoardSource src;
    if (!puzzle::BoardSource::Load(source, name, src, error)) return Fail(error);
    puzzle::BoardBuilder builder;
    // Without the demonstration's prefab the first level is an ordinary board.
    bool tutorial = fs::exists(root / "content/prefabs/tutorial.json");
    if (!builder.Prepare(src, number, tutorial, error)) return Fail(error);
    fs::path out = opt["out"];
    if (!WriteText(out / (name + ".json"), builder.SceneText(), error) ||
        !WriteText(out / (name + ".solution"), builder.Solution(), error) ||
        !WriteText(out / (name + ".svg"), builder.Picture(), error))
        return Fail(error);
    return 0;
}

}  // namespace

bool PuzzleTool::Run(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    std::string cmd = argv[1];
    if (cmd == "--build-level") {
        status = BuildLevel(argc, argv);
        return true;
    }
    return false;
}

}  // namespace app
