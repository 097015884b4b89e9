// VelaSerializedData: the build description text and the SDK core version read from it.
#include "sdk/core/vela_serialized_data.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/platform/json.h"

namespace Corvane::Plugins::Vela {
namespace {

// Covers the build record that FromResource fills from a JSON object and the two things derived
// from it, the space-joined text and the core version taken out of velaVersion. Most tests use
// inline JSON or set the field directly, while the last one goes through Instance and needs the
// shipped content. Without a resource the result is a null pointer rather than an empty record, so
// a caller has to check it before use.
TEST(VelaSerializedDataTest, TextFormIsTheEightFieldsInOrderJoinedBySpaces) {
    const VelaValue resource = VelaValue::parse(R"({
        "buildTime": "T", "hostScriptingBackend": "H", "hostVersion": "1", "productName": "P",
        "bundleIdentifier": "B", "bundleVersion": "2", "androidBundleVersionCode": "3",
        "velaVersion": "VelaCore:4,"})");
    const auto data = VelaSerializedData::FromResource(&resource);
    ASSERT_NE(data, nullptr);
    // The JSON lists its fields in a different order, so the order of the text is fixed by
    // ToString alone. The comma after VelaCore:4 belongs to the value and is kept as it stands.
    EXPECT_EQ(data->ToString(), "1 P B 2 3 VelaCore:4, T H");
}

TEST(VelaSerializedDataTest, AbsentFieldsStillTakeTheirPlaceInTheText) {
    const VelaValue resource = VelaValue::parse(R"({"productName": "P"})");
    const auto data = VelaSerializedData::FromResource(&resource);
    ASSERT_NE(data, nullptr);
    // Eight fields need seven separators: one space follows the empty host version, and six follow
    // P for the six empty fields after it.
    EXPECT_EQ(data->ToString(), " P      ");
}

TEST(VelaSerializedDataTest, NoResourceMeansNoRecord) {
    EXPECT_EQ(VelaSerializedData::FromResource(nullptr), nullptr);
}

TEST(VelaSerializedDataTest, CoreVersionIsTheVelaCoreEntry) {
    struct Case {
        const char* velaVersion;
        NullableString core;
    };
    // An entry's version runs up to the next comma or the end of the text, wherever the entry
    // stands in the list. "VelaCore:," gives empty text, because the entry exists without a
    // version; nullopt is kept for a list without that entry.
    const std::vector<Case> cases = {
        {"VelaCore:1.2.3,VelaBanners:4.0", "1.2.3"},
        {"VelaBanners:4.0,VelaCore:2.0,VelaSplash:1", "2.0"},
        {"VelaCore:1.2.3, VelaBanners:4.0", "1.2.3"},
        {"VelaCore:,VelaBanners:4.0", ""},
        // The core entry may come last, without a comma after it.
        {"VelaBanners:4.0,VelaCore:3.1", "3.1"},
        {"VelaCore:3.1", "3.1"},
        // No core entry at all: there is no core version to report.
        {"VelaBanners:4.0,VelaSplash:1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        VelaSerializedData data;
        data.velaVersion = c.velaVersion;
        EXPECT_EQ(data.velaCoreVersion(), c.core) << c.velaVersion;
    }
}

TEST(VelaSerializedDataTest, InstanceIsTheShippedBuildRecordAndReadOnly) {
    EXPECT_EQ(VelaSerializedData::ASSET_PATH, std::string(""));
    const VelaSerializedData* record = VelaSerializedData::Instance();
    ASSERT_NE(record, nullptr);
    // Repeated calls hand out the same object, not a fresh load each time.
    EXPECT_EQ(VelaSerializedData::Instance(), record);
    // Checked at compile time: returning a pointer to a non-const record would stop the build.
    static_assert(
        std::is_same_v<decltype(VelaSerializedData::Instance()), const VelaSerializedData*>);
    EXPECT_FALSE(record->productName.empty());
    const NullableString core = record->velaCoreVersion();
    ASSERT_TRUE(core.has_value());
    EXPECT_FALSE(core->empty());
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
