// The two settings records: their text forms and what a missing or partial resource gives.
#include "sdk/core/vela_settings_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "sdk/core/vela_internal_settings_data.h"

namespace Corvane::Plugins::Vela {
namespace {

// Checks two settings records that follow one pattern: FromResource turns a JSON object or a null
// pointer into a record, ToString renders it, and Instance hands out one shared record. Fields
// that are absent or of the wrong type read as false, so a usable record comes back in each of
// these cases. Most tests pass their JSON in directly, but the Instance test of VelaSettingsData
// expects a value from the shipped content and so depends on the resource folder.
TEST(VelaSettingsDataTest, TextFormNamesEveryFieldWithCapitalisedBooleans) {
    struct Case {
        const char* resource;
        const char* text;
    };
    // Each field is switched on alone once, so two labels swapped in the text form would show up;
    // the row with all three on could not reveal that.
    const std::vector<Case> cases = {
        {R"({})", "universalBuild:False, buildAPK:False, updateManifest:False"},
        {R"({"universalBuild": true})",
         "universalBuild:True, buildAPK:False, updateManifest:False"},
        {R"({"buildAPK": true})", "universalBuild:False, buildAPK:True, updateManifest:False"},
        {R"({"UpdateManifest": true})",
         "universalBuild:False, buildAPK:False, updateManifest:True"},
        {R"({"universalBuild": true, "buildAPK": true, "UpdateManifest": true})",
         "universalBuild:True, buildAPK:True, updateManifest:True"},
        // The text form spells the field updateManifest; the resource keeps the field's own name.
        {R"({"updateManifest": true})",
         "universalBuild:False, buildAPK:False, updateManifest:False"},
    };
    for (const auto& c : cases) {
        // Kept in a named variable because FromResource takes a pointer, which has to stay valid
        // during the call.
        const VelaValue resource = VelaValue::parse(c.resource);
        EXPECT_EQ(VelaSettingsData::FromResource(&resource).ToString(), c.text) << c.resource;
    }
}

TEST(VelaSettingsDataTest, NoResourceGivesARecordWithEveryFieldFalse) {
    // The null pointer stands for "no resource". The record comes back by value, so a caller has
    // no null to test for.
    const VelaSettingsData data = VelaSettingsData::FromResource(nullptr);
    EXPECT_FALSE(data.universalBuild);
    EXPECT_FALSE(data.buildAPK);
    EXPECT_FALSE(data.UpdateManifest);
}

TEST(VelaSettingsDataTest, AFieldOfTheWrongTypeIsLoggedAndReadsFalse) {
    engine::CaptureSink log;
    // Under a loose conversion both the non-empty text and the non-zero number would count as
    // true, so reading false shows that only a real JSON boolean is accepted.
    const VelaValue resource = VelaValue::parse(R"({"buildAPK": "yes", "universalBuild": 1})");
    const VelaSettingsData data = VelaSettingsData::FromResource(&resource);
    EXPECT_FALSE(data.buildAPK);
    EXPECT_FALSE(data.universalBuild);
    // The message carries the record's name as well as the field's, which tells apart records that
    // read their fields the same way.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "VelaSettingsData: field \"buildAPK\""));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "VelaSettingsData: field \"universalBuild\""));
}

TEST(VelaSettingsDataTest, InstanceIsTheShippedRecordLoadedOnce) {
    EXPECT_EQ(VelaSettingsData::ASSET_PATH, std::string(""));
    const VelaSettingsData& first = VelaSettingsData::Instance();
    // Compares addresses, so a second record with equal contents would not pass.
    EXPECT_EQ(&VelaSettingsData::Instance(), &first);
    // content/sdk/VelaSettingsData.json marks the channel build as an APK build; the fallback
    // record would read false.
    EXPECT_TRUE(first.buildAPK);
}

TEST(VelaInternalSettingsDataTest, TextFormAndFallback) {
    EXPECT_EQ(VelaInternalSettingsData::FromResource(nullptr).ToString(),
              "socialGamePackage:False");
    const VelaValue on = VelaValue::parse(R"({"socialGamePackage": true})");
    EXPECT_EQ(VelaInternalSettingsData::FromResource(&on).ToString(), "socialGamePackage:True");
    // The text "true" is a string, not the boolean, and gets no special treatment.
    const VelaValue wrong = VelaValue::parse(R"({"socialGamePackage": "true"})");
    // Installed only now, so the entry looked for below can come only from the wrongly typed field
    // and not from the two conversions above.
    engine::CaptureSink log;
    EXPECT_EQ(VelaInternalSettingsData::FromResource(&wrong).ToString(), "socialGamePackage:False");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "VelaInternalSettingsData: field \"socialGamePackage\""));
}

TEST(VelaInternalSettingsDataTest, InstanceIsLoadedOnce) {
    EXPECT_EQ(VelaInternalSettingsData::ASSET_PATH, std::string(""));
    const VelaInternalSettingsData& first = VelaInternalSettingsData::Instance();
    EXPECT_EQ(&VelaInternalSettingsData::Instance(), &first);
    // The expected text equals that of the fallback record, so it holds both for a resource with
    // the flag off and for no resource.
    EXPECT_EQ(first.ToString(), "socialGamePackage:False");
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
