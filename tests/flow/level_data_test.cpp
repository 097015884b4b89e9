// The level catalog: group order and indices, global level numbers and progress bits, the
// 32-levels-per-group limit, SceneField, and loading a catalog file.
#include "flow/level_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

// A catalog whose groups have these requirements and level counts, in authoring order. Each
// level's scene name tells its authoring position: "g<group>l<level>".
std::shared_ptr<LevelData> Catalog(const std::vector<std::pair<int, int>>& groups) {
    // The catalog is filled directly, without Parse or Load, so no limit is applied while it is
    // built. That lets the limit test make a group of 33 levels and call Validate on it.
    auto catalog = std::make_shared<LevelData>();
    for (size_t g = 0; g < groups.size(); ++g) {
        GroupData group;
        group.requiredLevels = groups[g].first;
        // A count of 0 adds no level and leaves an empty group, which the numbering test needs.
        // Names come from authoring positions, so group 1, level 0 is "g1l0" wherever sorting puts
        // the group.
        for (int k = 0; k < groups[g].second; ++k) {
            LevelConfig level;
            std::string name = "g";  // appended piecewise: GCC 12 warns falsely on "g" + to_string
            name += std::to_string(g);
            name += "l";
            name += std::to_string(k);
            level.scene = SceneField(name);
            group.AllLevels.Add(level);
        }
        catalog->AllGroups.Add(group);
    }
    return catalog;
}

// Sorts each authored list and looks up every authored group at the index the table gives it. In
// the first case the group requiring 0 moves to index 0, and the two requiring 10 follow as
// authored group 0, then authored group 2.
TEST(LevelDataOrder, GroupIndicesFollowTheStableSortByRequirement) {
    struct Case {
        std::vector<int> required;         // authoring order
        std::vector<int> indexOfAuthored;  // the group index each authored group gets
    };
    const Case cases[] = {
        {{10, 0, 10}, {1, 0, 2}},  // equal requirements keep their authoring order
        {{0, 3, 10}, {0, 1, 2}},
        {{5, 5, 5}, {0, 1, 2}},
        {{30, 20, 10, 0}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> groups;
        for (int r : c.required) groups.push_back({r, 1});
        // The sorted list holds plain pointers into this catalog, so the catalog has to stay alive
        // until the comparisons are done.
        auto catalog = Catalog(groups);
        std::vector<const GroupData*> sorted = catalog->SortedGroups();
        // Stops here on a wrong size, because the loop below indexes the sorted list with numbers
        // from the table.
        ASSERT_EQ(sorted.size(), c.required.size());
        for (size_t authored = 0; authored < c.required.size(); ++authored) {
            SCOPED_TRACE(::testing::Message()
                         << "required " << c.required[0] << ".., authored group " << authored);
            // Addresses are compared, not requirements: with {5, 5, 5} the requirement alone could
            // not show that equal groups kept their order.
            EXPECT_EQ(sorted[static_cast<size_t>(c.indexOfAuthored[authored])],
                      &catalog->AllGroups[static_cast<int>(authored)]);
        }
    }
}

// Numbers start at 1 and run on from one sorted group to the next, and the bit comes from that
// global number, not from the index in the group. The first level of group 1 has index 0 but
// number 4, so it owns bit 3 of "Level1"; the group's bits do not start at 0.
TEST(LevelDataNumbering, LevelsAreNumberedThroughTheSortedGroupsAndOwnBitsOfTheirGroupKey) {
    // Authored with the second group first: its requirement puts it after the other.
    auto catalog = Catalog({{4, 2}, {0, 3}});
    std::vector<LevelData::NumberedLevel> levels = catalog->NumberedLevels();
    // The loop indexes the table by the size of this list, so a longer list must end the test
    // before it reads past the five entries.
    ASSERT_EQ(levels.size(), 5u);
    struct Expect {
        int group, number, indexInGroup;
        const char* scene;
        std::string key;
        int bit;
    };
    const Expect expected[] = {
        {0, 1, 0, "g1l0", "Level0", 0}, {0, 2, 1, "g1l1", "Level0", 1},
        {0, 3, 2, "g1l2", "Level0", 2}, {1, 4, 0, "g0l0", "Level1", 3},
        {1, 5, 1, "g0l1", "Level1", 4},
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levels[i].groupIndex, expected[i].group);
        EXPECT_EQ(levels[i].levelNumber, expected[i].number);
        EXPECT_EQ(levels[i].indexInGroup, expected[i].indexInGroup);
        // The scene name proves which authored level took the number: number 1 is "g1l0", because
        // the group authored second requires 0 and sorts first.
        EXPECT_EQ(levels[i].level->scene.SceneName(), expected[i].scene);
        EXPECT_EQ(LevelData::ProgressKey(levels[i].groupIndex), expected[i].key);
        EXPECT_EQ(LevelData::ProgressBit(levels[i].levelNumber), expected[i].bit);
    }
    EXPECT_EQ(catalog->LevelCount(), 5);
}

TEST(LevelDataNumbering, BitsWrapEvery32LevelsAndEmptyGroupsTakeAnIndexButNoNumber) {
    // Group 0 holds 30 levels, so level 35 is the fifth of group 1 and owns bit 2 of its key.
    EXPECT_EQ(LevelData::ProgressBit(35), 2);
    // The bit is (number - 1) mod 32: level 32 gets 31, the last bit of a 32-bit value, and level
    // 33 starts again at 0.
    EXPECT_EQ(LevelData::ProgressBit(32), 31);
    EXPECT_EQ(LevelData::ProgressBit(33), 0);
    EXPECT_EQ(LevelData::ProgressKey(12), "Level12");

    // Numbers 1 to 30 go to group 0 and 31 to 35 to group 2. The empty group between them still
    // moves the later group's index, and with it the progress key.
    auto catalog = Catalog({{0, 30}, {5, 0}, {6, 5}});
    auto levels = catalog->NumberedLevels();
    ASSERT_EQ(levels.size(), 35u);
    EXPECT_EQ(levels[30].groupIndex, 2);  // the empty group 1 holds no number
    EXPECT_EQ(levels[30].levelNumber, 31);
    EXPECT_EQ(levels[34].levelNumber, 35);
    EXPECT_EQ(LevelData::ProgressBit(levels[34].levelNumber), 2);
}

// The limit keeps bits distinct within a key: up to 32 consecutive numbers never share a bit,
// wherever they begin. In the refused catalog group 1 would hold levels 3 to 35, and both 3 and 35
// map to bit 2, so finishing one would mark the other.
TEST(LevelDataLimit, AGroupOfMoreThan32LevelsIsRefusedByName) {
    // Two full groups pass together, 64 levels in all, because the limit counts within a group and
    // not over the catalog.
    EXPECT_EQ(Catalog({{0, 32}, {3, 32}})->Validate(), "");
    const std::string error = Catalog({{0, 2}, {7, 33}})->Validate();
    EXPECT_NE(error.find("group 1"), std::string::npos) << error;
    EXPECT_NE(error.find("requiredLevels 7"), std::string::npos) << error;
    EXPECT_NE(error.find("33"), std::string::npos) << error;

    std::string text = R"({"AllGroups": [{"requiredLevels": 0, "AllLevels": [)";
    // The comma goes before each entry except the first, which keeps the list valid JSON, so the
    // refusal comes from the 33 levels and not from the syntax.
    for (int i = 0; i < 33; ++i) text += std::string(i ? "," : "") + R"({"scene": "s"})";
    text += "]}]}";
    std::string parseError;
    EXPECT_EQ(LevelData::Parse(text, "too_big.json", parseError), nullptr);
    EXPECT_NE(parseError.find("group 0"), std::string::npos) << parseError;
}

// Equals and ToString take a pointer, so both must also cope with null: a field never equals null,
// and null still has a text.
TEST(SceneFieldTest, EqualityHashAndText) {
    const SceneField house("scenes/levels/house");
    const SceneField same("scenes/levels/house");
    const SceneField other("scenes/levels/House");  // ordinal: case counts
    const SceneField empty;
    EXPECT_TRUE(house.Equals(&house));
    EXPECT_TRUE(house.Equals(&same));
    EXPECT_FALSE(house.Equals(&other));
    EXPECT_FALSE(house.Equals(nullptr));
    EXPECT_TRUE(house == same);
    EXPECT_FALSE(house == other);
    EXPECT_TRUE(empty == SceneField(""));
    // Equal fields must give equal hashes or a hashed container would miss them; here the hash is
    // exactly that of the name string.
    EXPECT_EQ(house.Hash(), std::hash<std::string>{}("scenes/levels/house"));
    EXPECT_EQ(house.Hash(), same.Hash());
    EXPECT_EQ(SceneField::ToString(&house), "scenes/levels/house");
    EXPECT_EQ(SceneField::ToString(nullptr), "");
    EXPECT_EQ(static_cast<std::string>(empty), "");
}

class LevelDataLoadTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cache is static and would carry a catalog from one test into the next, so it is
        // emptied on both sides of each test.
        LevelData::ClearCache();
    }
    void TearDown() override {
        LevelData::ClearCache();
        EngineTest::TearDown();
    }
};

TEST_F(LevelDataLoadTest, TheDemoCatalogLoadsWithItsFieldsAndIsShared) {
    auto catalog = LevelData::Load("catalogs/levels_demo.json");
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->path, "catalogs/levels_demo.json");
    ASSERT_EQ(catalog->AllGroups.Count(), 3);
    EXPECT_EQ(catalog->AllGroups[1].requiredLevels, 3);
    EXPECT_EQ(catalog->LevelCount(), 12);
    const LevelConfig& vip = catalog->AllGroups[0].AllLevels[3];
    EXPECT_TRUE(vip.isVIP);
    EXPECT_FALSE(vip.requiresAd);
    EXPECT_EQ(vip.illustration.path, "art/ui/crown.svg");
    EXPECT_TRUE(vip.illustration.valid());
    EXPECT_TRUE(catalog->AllGroups[0].AllLevels[2].requiresAd);
    // Comparing the two shared pointers compares addresses, so a second copy with equal contents
    // would fail.
    EXPECT_EQ(LevelData::Load("catalogs/levels_demo.json"), catalog);  // one copy, read-only
}

TEST_F(LevelDataLoadTest, BadCatalogsAreNullWithTheFileNamed) {
    EXPECT_EQ(LevelData::Load("catalogs/no_such_catalog.json"), nullptr);
    EXPECT_TRUE(log.Contains("Level catalog 'catalogs/no_such_catalog.json'"));

    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"[1, 2]", "JSON object"},
        {R"({"AllGroups": [{"requiredLevels": "ten"}]})", "requiredLevels"},
        {R"({"AllGroups": {"requiredLevels": 1}})", "AllGroups"},
        {"{not json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parse hands its reason back through this string, while the failed Load above is checked
        // through the log; both return null.
        std::string error;
        EXPECT_EQ(LevelData::Parse(c.text, "bad.json", error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
