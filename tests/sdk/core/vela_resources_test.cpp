// VelaResources: where records are looked up and what a missing or damaged file gives.
#include "sdk/core/vela_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Corvane::Plugins::Vela {
namespace {

// Points the SDK content folder at a fresh temporary folder for one test, and back afterwards.
class VelaResourcesTest : public ::testing::Test {
  protected:
    // The folder is static state that outlives a test, so the old value has to be read before
    // SetFolder replaces it; otherwise TearDown would have nothing to restore.
    void SetUp() override {
        previous_ = VelaResources::Folder();
        // The random suffix makes it unlikely that parallel runs, or leftovers of an aborted run,
        // share a folder and see each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vela_resources_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        VelaResources::SetFolder(folder_);
    }
    // The setting goes back first, so the resource folder does not point at a directory that is
    // already deleted.
    void TearDown() override {
        VelaResources::SetFolder(previous_);
        std::filesystem::remove_all(folder_);
    }
    // Parent folders are created first because an output stream does not create them and would
    // fail silently. Writing to an existing name replaces its content.
    void Write(const std::filesystem::path& relative, const std::string& text) {
        std::filesystem::create_directories((folder_ / relative).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test calls Load.
        std::ofstream(folder_ / relative, std::ios::binary) << text;
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(VelaResourcesTest, TheDefaultFolderIsTheShippedSdkContent) {
    // Looks at the saved folder, since SetUp has already switched the current one to an empty
    // directory. It holds only if earlier tests in the process restored the folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(previous_ / "VelaSettingsData.json")) << previous_;
}

TEST_F(VelaResourcesTest, ARecordIsTheJsonFileNamedAfterItUnderItsAssetPath) {
    EXPECT_EQ(VelaResources::ResourceFile("", "VelaSettingsData"),
              folder_ / "VelaSettingsData.json");
    // The same record name gets opposite values in the two places, so a lookup that ignored the
    // asset path would fail one of the checks below.
    Write("VelaSettingsData.json", R"({"buildAPK": true})");
    Write("builds/VelaSettingsData.json", R"({"buildAPK": false})");

    VelaValue top, nested;
    ASSERT_TRUE(VelaResources::Load("", "VelaSettingsData", top));
    ASSERT_TRUE(VelaResources::Load("builds", "VelaSettingsData", nested));
    EXPECT_EQ(top["buildAPK"], true);
    EXPECT_EQ(nested["buildAPK"], false);
}

TEST_F(VelaResourcesTest, AMissingFileIsNoResourceAndNoError) {
    engine::CaptureSink log;
    // Starting from a recognisable value shows that a failed lookup leaves the output as it was.
    VelaValue out = "untouched";
    EXPECT_FALSE(VelaResources::Load("", "VelaSettingsData", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(VelaResourcesTest, ADamagedFileIsLoggedWithItsNameAndGivesNoResource) {
    // A cut-off object, an empty file, and two valid JSON texts whose root is no object. A file
    // that exists but cannot serve as a record is an error, unlike a missing one.
    for (const char* text : {"{\"buildAPK\": tru", "", "[true]", "\"text\""}) {
        SCOPED_TRACE(text);
        Write("VelaSettingsData.json", text);
        engine::CaptureSink log;
        VelaValue out;
        EXPECT_FALSE(VelaResources::Load("", "VelaSettingsData", out));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "VelaSettingsData.json"));
    }
}

TEST(VelaResourcesFieldTest, FieldsOfTheWrongTypeAreLoggedAndLeftAlone) {
    const VelaValue resource =
        VelaValue::parse(R"({"flag": "yes", "name": 3, "ok": true, "text": "t"})");
    engine::CaptureSink log;
    // The starting values tell "left alone" from "written": ok must change to true, absent must
    // stay true, and flag would turn true if the text "yes" were converted.
    bool flag = false, ok = false, absent = true;
    std::string name = "keep", text, absentText = "keep";
    VelaResources::ReadField(resource, "Record", "flag", flag);
    VelaResources::ReadField(resource, "Record", "name", name);
    VelaResources::ReadField(resource, "Record", "ok", ok);
    VelaResources::ReadField(resource, "Record", "text", text);
    VelaResources::ReadField(resource, "Record", "absent", absent);
    VelaResources::ReadField(resource, "Record", "absentText", absentText);
    EXPECT_FALSE(flag);
    EXPECT_EQ(name, "keep");
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "t");
    EXPECT_TRUE(absent);
    EXPECT_EQ(absentText, "keep");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Record: field \"flag\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Record: field \"name\""));
    // Two entries, one for flag and one for name: the two absent fields add none, so absence is
    // normal and only a wrong type is reported.
    EXPECT_EQ(log.Entries().size(), 2u);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
