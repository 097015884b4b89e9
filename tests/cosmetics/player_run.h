// PlayerRun: runs the headless player on a script in a fresh data folder (optionally with stored
// preferences) and reads back its dump.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/platform/json.h"

namespace cosmeticstest {

// Call Store, if needed, before Play, and Dump or Log after it. The object owns its folder and
// deletes it when destroyed, so paths taken from dir() must not be used beyond its life.
class PlayerRun {
  public:
    PlayerRun() {
        static std::atomic<int> serial{0};
        // The process id keeps test programs running side by side apart, and the serial does so
        // for runs within one program. A folder left by an earlier process with the same id is
        // removed first.
        dir_ = std::filesystem::temp_directory_path() /
               ("pinstring-cosmetics-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
    }
    ~PlayerRun() { std::filesystem::remove_all(dir_); }

    // Int preferences the run starts with.
    void Store(const std::map<std::string, int>& prefs) {
        // The file is written whole, so a second call replaces the earlier preferences instead of
        // adding to them. {"Music", 0} becomes an entry "Music" with type "int" and value 0.
        engine::Json values = engine::Json::object();
        for (const auto& [key, value] : prefs) values[key] = {{"type", "int"}, {"value", value}};
        std::ofstream(dir_ / "data" / "preferences.json") << engine::Json{{"version", 1}, {"values", values}}.dump();
    }
    // `SOURCE` in the script names the source folder; `DIR` the run's own folder.
    int Play(std::string script, const std::string& args = "") {
        // Every occurrence is replaced, even inside a longer word, so a script cannot use these
        // capitals for anything else.
        Replace(script, "SOURCE", PINSTRING_SOURCE_DIR);
        Replace(script, "DIR", dir_.string());
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the player starts.
        std::ofstream(dir_ / "run.script") << script;
        const std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --data-dir " +
                                (dir_ / "data").string() + " " + args + " --script " + (dir_ / "run.script").string() +
                                " > " + (dir_ / "run.log").string() + " 2>&1";
        // This is the raw status from std::system: 0 means success, but on Linux an exit code of 1
        // comes back as 256.
        return std::system(cmd.c_str());
    }
    engine::Json Dump(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Json j;
        std::string error;
        // A file that cannot be read gives empty text. A parse error fails the test without
        // stopping it, and j is returned as it stands.
        EXPECT_TRUE(engine::ParseJson(text, j, error)) << name << ": " << error;
        return j;
    }
    std::string Log() const {
        std::ifstream in(dir_ / "run.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text; otherwise a replacement that contains the
        // searched word would be found again without end.
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    }
    std::filesystem::path dir_;
};

}  // namespace cosmeticstest
