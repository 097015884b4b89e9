// ScenarioTest: plays a script of tests/scenarios in the headless player on a data folder of its
// own and reads back the dumps and screenshots the script wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/json.h"
#include "tests/support/read_file.h"

namespace scenariotest {

namespace fs = std::filesystem;

class ScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pinstring-scenario-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the data folder with these int preferences (a player who has played before).
    void Preferences(std::initializer_list<std::pair<const char*, int>> values) {
        engine::Json doc = {{"version", 1}, {"values", engine::Json::object()}};
        for (auto& [key, value] : values) doc["values"][key] = {{"type", "int"}, {"value", value}};
        std::ofstream(dir_ / "data/preferences.json") << doc.dump();
    }
    bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string Bytes(const std::string& name) const { return test_support::ReadFile(dir_ / name); }

    // Runs a script of tests/scenarios. The script runs in place (its includes are found beside it) from the test's folder, so
    // the dumps and screenshots it names are written there.
    // `options` are more of the player's options ("--today 2027-01-02").
    int Play(const std::string& script, const std::string& options = "") {
        const fs::path source = fs::path(PINSTRING_SOURCE_DIR) / "tests/scenarios" / script;
        const std::string cmd = "cd " + dir_.string() + " && " + std::string(PINSTRING_BINARY_DIR) +
                                "/pinstring --headless " + options + " --data-dir " + (dir_ / "data").string() + " --script " +
                                source.string() + " > " + (dir_ / (script + ".log")).string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    engine::Json Dump(const std::string& name) {
        engine::Json j;
        std::string error;
        EXPECT_TRUE(engine::ParseJson(Bytes(name), j, error)) << error;
        return j;
    }
    std::string Log(const std::string& script) { return Bytes(script + ".log"); }
    // The grid slot of a level number in the dump's grid section.
    static engine::Json Slot(const engine::Json& dump, int level) {
        for (auto& grid : dump["grid"]["grids"])
            for (auto& cell : grid["cells"])
                for (auto& slot : cell["slots"])
                    if (slot.value("level", 0) == level) return slot;
        return nullptr;
    }

  public:
    // Readers of a dump, for the tests' own helpers too.
    // Every component of a type in a dump, with its object's path.
    static std::vector<std::pair<std::string, engine::Json>> Components(const engine::Json& dump, const std::string& type) {
        std::vector<std::pair<std::string, engine::Json>> out;
        for (auto& scene : dump["scenes"])
            for (auto& object : scene["objects"])
                for (auto& c : object["components"])
                    if (c["type"] == type) out.emplace_back(object["path"].get<std::string>(), c);
        return out;
    }
    // Whether the object at `path` is active in the dump (false when there is none).
    static bool ObjectActive(const engine::Json& dump, const std::string& path) {
        for (auto& scene : dump["scenes"])
            for (auto& object : scene["objects"])
                if (object["path"] == path) return object.value("active", false);
        return false;
    }

  protected:
    fs::path dir_;
};

}  // namespace scenariotest
