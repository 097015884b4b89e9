// ProgressTest: a fresh engine world over an empty preference store in a temporary folder, for
// the tests of the stored level progress.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/preferences.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace flowtest {

class ProgressTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("pinstring_progress_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        engine::Preferences::Open((dir_ / "preferences.json").string());
        engine::Preferences::DeleteAll();
    }
    void TearDown() override {
        engine::Preferences::Close();
        std::filesystem::remove_all(dir_);
        UiTest::TearDown();
    }
    std::filesystem::path dir_;
};

}  // namespace flowtest
