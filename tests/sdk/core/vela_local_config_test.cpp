// VelaLocalConfig: key-path lookups with exact type tests, and what a bad configuration answers.
#include "sdk/core/vela_local_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Corvane::Plugins::Vela {
namespace {

// Pins down how VelaLocalConfig takes a JSON text and answers key-path lookups from it. The first
// test runs a table of paths through Get and every typed getter, so one row shows both which
// getter answers and which ones fall back to their default. The others check that nested lookups
// point into one tree, that a text whose root is no object logs a single error and then yields
// defaults, and that a copy looks into the same data. The tests that examine the log install their
// sink before building the configuration, so that whatever parsing logs is captured.
constexpr const char* kParseError = "failed to parse local config json.";

// One lookup path against one configuration, with what every typed getter must answer.
// nullopt in an expectation means "not of that type: the default comes back".
struct LookupCase {
    const char* name;
    const char* json;
    VelaLocalConfig::Path path;
    bool present;                     // Get answers a value
    std::optional<std::string> text;  // GetString
    std::optional<int64_t> number;    // GetLong
    std::optional<bool> boolean;      // GetBool
    std::optional<size_t> arraySize;  // GetArray
};

// Reading a row: "nested integer" expects a value from Get and 30 from GetLong, while the empty
// expectations mean GetString returns "def", GetBool echoes whichever default it was given, and
// GetArray returns null.
TEST(VelaLocalConfigTest, LookupsAnswerTheValueOnlyWhenItHasTheAskedType) {
    // The rows sit at the edges of exact typing. 30.0 and 1e2 are doubles although their values
    // are whole, so GetLong refuses them; "30" stays text and 1 is no boolean. 9223372036854775807
    // still fits a signed 64-bit integer, and one more does not, so it gives the default instead
    // of wrapping. A JSON null counts as absent even for Get. An empty path finds nothing, whereas
    // an empty key is an ordinary key.
    const std::vector<LookupCase> cases = {
        {"nested integer",
         R"({"rateUs": {"coolDown": 30}})",
         {"rateUs", "coolDown"},
         true,
         {},
         30,
         {},
         {}},
        {"nested double",
         R"({"rateUs": {"coolDown": 30.5}})",
         {"rateUs", "coolDown"},
         true,
         {},
         {},
         {},
         {}},
        {"through a number", R"({"rateUs": 5})", {"rateUs", "coolDown"}, false, {}, {}, {}, {}},
        {"through text", R"({"rateUs": "x"})", {"rateUs", "coolDown"}, false, {}, {}, {}, {}},
        {"through a list", R"({"a": [{"b": 1}]})", {"a", "b"}, false, {}, {}, {}, {}},
        {"missing top key", R"({"rateUs": {"coolDown": 30}})", {"banners"}, false, {}, {}, {}, {}},
        {"missing nested key",
         R"({"rateUs": {"coolDown": 30}})",
         {"rateUs", "threshold"},
         false,
         {},
         {},
         {},
         {}},
        {"path longer than the tree",
         R"({"a": {"b": {}}})",
         {"a", "b", "c", "d"},
         false,
         {},
         {},
         {},
         {}},
        {"number written as text",
         R"({"rateUs": {"coolDown": "30"}})",
         {"rateUs", "coolDown"},
         true,
         "30",
         {},
         {},
         {}},
        {"text", R"({"global": {"debug": "yes"}})", {"global", "debug"}, true, "yes", {}, {}, {}},
        {"empty text", R"({"s": ""})", {"s"}, true, "", {}, {}, {}},
        {"deep boolean", R"({"a": {"b": {"c": true}}})", {"a", "b", "c"}, true, {}, {}, true, {}},
        {"false", R"({"a": false})", {"a"}, true, {}, {}, false, {}},
        {"one is no boolean", R"({"a": 1})", {"a"}, true, {}, 1, {}, {}},
        {"negative integer", R"({"a": -7})", {"a"}, true, {}, -7, {}, {}},
        {"largest long", R"({"a": 9223372036854775807})", {"a"}, true, {}, INT64_MAX, {}, {}},
        {"past the largest long", R"({"a": 9223372036854775808})", {"a"}, true, {}, {}, {}, {}},
        {"exponent is a double", R"({"a": 1e2})", {"a"}, true, {}, {}, {}, {}},
        {"whole double", R"({"a": 30.0})", {"a"}, true, {}, {}, {}, {}},
        {"list", R"({"a": [1, "x", {}]})", {"a"}, true, {}, {}, {}, 3},
        {"empty list", R"({"a": []})", {"a"}, true, {}, {}, {}, 0},
        {"object is no list", R"({"a": {}})", {"a"}, true, {}, {}, {}, {}},
        {"null is none", R"({"a": null})", {"a"}, false, {}, {}, {}, {}},
        {"empty path", R"({"a": 1})", {}, false, {}, {}, {}, {}},
        {"empty key", R"({"": 4})", {""}, true, {}, 4, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CaptureSink log;
        VelaLocalConfig config(std::string(c.json));
        EXPECT_TRUE(config.IsValid());
        EXPECT_FALSE(log.Contains(kParseError));

        // Get reports presence whatever the type: a double or an object passes here even though
        // every typed getter below turns it down.
        EXPECT_EQ(config.Get(c.path) != nullptr, c.present);
        EXPECT_EQ(config.GetString(c.path, "def"), c.text.value_or("def"));
        // A nullopt default separates empty text from no text: the "empty text" row must give ""
        // here, not nullopt.
        EXPECT_EQ(config.GetString(c.path, std::nullopt), c.text);
        // No row holds -99, so a returned -99 can only be the default.
        EXPECT_EQ(config.GetLong(c.path, -99), c.number.value_or(-99));
        // Both defaults, so a missing bool cannot pass by matching the default by chance.
        EXPECT_EQ(config.GetBool(c.path, false), c.boolean.value_or(false));
        EXPECT_EQ(config.GetBool(c.path, true), c.boolean.value_or(true));
        const VelaMapList* list = config.GetArray(c.path);
        // An empty list is still a list: its row expects size 0 and therefore a non-null pointer,
        // while an object expects null.
        EXPECT_EQ(list != nullptr, c.arraySize.has_value());
        // The check above does not stop the test, so this guard keeps a mismatch from
        // dereferencing a null list or an empty expectation.
        if (list && c.arraySize) {
            EXPECT_EQ(list->size(), *c.arraySize);
        }
    }
}

TEST(VelaLocalConfigTest, GetAnswersTheValueItselfAtAnyDepth) {
    VelaLocalConfig config(std::string(R"({"banners": {"enabled": "yes", "style": {"h": 60}}})"));
    const VelaValue* section = config.Get({"banners"});
    // These two assertions end the test on failure, because the lines below dereference the
    // pointer and index into it as an object.
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(section->is_object());
    EXPECT_EQ(section->size(), 2u);
    // Compares addresses, not contents: the longer path has to land on the very node inside the
    // section that the shorter path returned, not on an equal copy.
    EXPECT_EQ(config.Get({"banners", "style"}), &(*section)["style"]);
    EXPECT_EQ(config.GetLong({"banners", "style", "h"}, 0), 60);
}

TEST(VelaLocalConfigTest, TextThatIsNoJsonObjectLogsOnceAndAnswersDefaults) {
    // Two kinds of bad input share one outcome. Some texts do not parse at all, such as the
    // unclosed object or the one followed by a stray x; others are valid JSON whose root is a
    // list, a number, null or a string. No text at all is treated the same way.
    const std::vector<std::pair<const char*, NullableString>> cases = {
        {"none", std::nullopt},
        {"empty", std::string("")},
        {"malformed", std::string(R"({"rateUs": {"coolDown": 30)")},
        {"trailing garbage", std::string(R"({"a": 1} x)")},
        {"a list", std::string(R"([{"rateUs": {"coolDown": 30}}])")},
        {"a number", std::string("30")},
        {"null", std::string("null")},
        {"text", std::string(R"("rateUs")")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        engine::CaptureSink log;
        VelaLocalConfig config(text);
        EXPECT_FALSE(config.IsValid());
        EXPECT_EQ(log.Count(kParseError), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kParseError));

        EXPECT_EQ(config.Get({"rateUs"}), nullptr);
        EXPECT_EQ(config.GetString({"rateUs", "coolDown"}, "def"), "def");
        // The malformed text and the list both contain a coolDown of 30. Getting 7 shows that
        // nothing is salvaged from a broken text and that a path does not step into a list's
        // elements.
        EXPECT_EQ(config.GetLong({"rateUs", "coolDown"}, 7), 7);
        // The default is true here because a getter that simply answered false on an invalid
        // configuration would otherwise go unnoticed.
        EXPECT_TRUE(config.GetBool({"rateUs"}, true));
        EXPECT_EQ(config.GetArray({"rateUs"}), nullptr);
        EXPECT_EQ(log.Count(kParseError), 1u);  // lookups do not log again
    }
}

TEST(VelaLocalConfigTest, CopiesShareTheParsedConfiguration) {
    VelaLocalConfig original(std::string(R"({"rateUs": {"coolDown": 30}})"));
    VelaLocalConfig copy = original;
    // Equal addresses mean that copying duplicates no tree: both objects answer with the same
    // node.
    EXPECT_EQ(copy.Get({"rateUs"}), original.Get({"rateUs"}));
    EXPECT_EQ(copy.GetLong({"rateUs", "coolDown"}, 0), 30);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
