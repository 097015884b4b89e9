// The first run end to end in the headless player: title, the tutorial level and level 2 won by
// their stored solutions, the menu with both completed; a second run opens the menu directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/json.h"

namespace {

namespace fs = std::filesystem;

class FirstRunScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pinstring-first-run-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a script of tests/scenarios with the dump written into the test's folder.
    int Play(const std::string& script) {
        const fs::path source = fs::path(PINSTRING_SOURCE_DIR) / "tests/scenarios" / script;
        // Copied beside the dumps; its includes name the content relative to the source folder.
        std::ifstream in(source);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string scenarios = (fs::path(PINSTRING_SOURCE_DIR) / "tests/scenarios").string();
        for (size_t at = 0; (at = text.find("include ../../", at)) != std::string::npos;)
            text.replace(at, 14, "include " + scenarios + "/../../");
        for (size_t at = 0; (at = text.find("dump ", at)) != std::string::npos; at += 5)
            text.insert(at + 5, (dir_ / "").string());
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

TEST_F(FirstRunScenarioTest, TutorialThenLevelTwoThenTheMenu) {
    ASSERT_EQ(Play("first_run.script"), 0) << Log("first_run.script");
    engine::Json first = Dump("first_run.json");
    EXPECT_EQ(first["preferences"]["Tutorial"], 1);
    EXPECT_EQ(first["preferences"]["Level0"], 3);  // bits 0 and 1: levels 1 and 2
    EXPECT_EQ(first["flow"]["m_loadedScene"], 0);
    EXPECT_EQ(first["flow"]["levelManager"], nullptr);
    for (int level : {1, 2}) {
        engine::Json slot = Slot(first, level);
        ASSERT_FALSE(slot.is_null()) << level;
        EXPECT_EQ(slot["completed"], true) << level;
        EXPECT_TRUE(slot["picture"].is_string()) << level;
    }
    engine::Json third = Slot(first, 3);
    ASSERT_FALSE(third.is_null());
    EXPECT_EQ(third["completed"], false);
    EXPECT_EQ(third["locked"], false);

    ASSERT_EQ(Play("second_run.script"), 0) << Log("second_run.script");
    engine::Json second = Dump("second_run.json");
    EXPECT_EQ(second["flow"]["m_loadedScene"], 0);
    EXPECT_EQ(Slot(second, 2)["completed"], true);
}

}  // namespace
