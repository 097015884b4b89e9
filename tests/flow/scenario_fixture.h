// ScenarioTest: plays a script of tests/scenarios in the headless player on a data folder of its
// own and reads back the dumps and screenshots the script wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/platform/json.h"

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
    std::string Bytes(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Runs a script of tests/scenarios with the dump written into the test's folder.
    int Play(const std::string& script) {
        const fs::path source = fs::path(PINSTRING_SOURCE_DIR) / "tests/scenarios" / script;
        // Copied beside the dumps; its includes name the content relative to the source folder.
        std::ifstream in(source);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string scenarios = (fs::path(PINSTRING_SOURCE_DIR) / "tests/scenarios").string();
        for (size_t at = 0; (at = text.find("include ../../", at)) != std::string::npos;)
            text.replace(at, 14, "include " + scenarios + "/../../");
        for (const char* command : {"dump ", "screenshot "})
            for (size_t at = 0; (at = text.find(command, at)) != std::string::npos; at += std::strlen(command))
                text.insert(at + std::strlen(command), (dir_ / "").string());
        std::ofstream(dir_ / script) << text;
        const std::string cmd = std::string(PINSTRING_BINARY_DIR) + "/pinstring --headless --data-dir " + (dir_ / "data").string() +
                                " --script " + (dir_ / script).string() + " > " + (dir_ / (script + ".log")).string() +
                                " 2>&1";
        return std::system(cmd.c_str());
    }
    engine::Json Dump(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Json j;
        std::string error;
        EXPECT_TRUE(engine::ParseJson(text, j, error)) << error;
        return j;
    }
    std::string Log(const std::string& script) {
        std::ifstream in(dir_ / (script + ".log"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The grid slot of a level number in the dump's grid section.
    static engine::Json Slot(const engine::Json& dump, int level) {
        for (auto& grid : dump["grid"]["grids"])
            for (auto& cell : grid["cells"])
                for (auto& slot : cell["slots"])
                    if (slot.value("level", 0) == level) return slot;
        return nullptr;
    }

    fs::path dir_;
};

}  // namespace scenariotest
