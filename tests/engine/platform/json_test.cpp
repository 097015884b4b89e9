// JSON helpers: exact integers, kept member order, limits, errors, and the math converters.
#include "engine/platform/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace engine {
namespace {

// Pins down what ParseJson accepts, what DumpJson prints and how the math types convert. Parsed
// wraps ParseJson for input that should be accepted: it records a failure with the text and the
// error but still returns, so the caller carries on. Tests of limits and malformed text call
// ParseJson directly, because they check its false result, its message and the null it leaves
// behind. Conversion fails differently: get on well-formed JSON of the wrong shape throws instead
// of returning false.
Json Parsed(std::string_view text) {
    Json j;
    std::string error;
    EXPECT_TRUE(ParseJson(text, j, error)) << text << ": " << error;
    return j;
}

TEST(Json, NumbersWithoutFractionOrExponentAreExactIntegers) {
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case ints[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"-7", -7},
        {"9007199254740993", 9007199254740993LL},  // 2^53 + 1: a double would make it ...992
        {"-9007199254740993", -9007199254740993LL},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text);
        Json j = Parsed(c.text);
        EXPECT_TRUE(j.is_number_integer());
        EXPECT_FALSE(j.is_number_float());
        EXPECT_EQ(j.get<int64_t>(), c.value);
        EXPECT_EQ(j, Json(c.value));
        // The dump gives the source text back, except for "-0": an integer zero has no sign, so it
        // prints as "0".
        EXPECT_EQ(DumpJson(j), c.text[0] == '-' && c.value == 0 ? "0" : c.text);
    }
    // The spelling decides, not the value: "1.0" and "1e2" are whole numbers but still become
    // floats.
    for (const char* text : {"1.0", "0.5", "1e2", "-2E-3", "9007199254740993.0"}) {
        SCOPED_TRACE(text);
        Json j = Parsed(text);
        EXPECT_TRUE(j.is_number_float());
        EXPECT_FALSE(j.is_number_integer());
    }
    EXPECT_EQ(Parsed("1.0").get<double>(), 1.0);
    // Doubles print back to the same double.
    EXPECT_EQ(Parsed(DumpJson(Json(0.1))).get<double>(), 0.1);
}

TEST(Json, MemberOrderIsKept) {
    // The names are out of alphabetical order at each level, so an object type that sorts its
    // members would fail here.
    const char* text = R"({"zeta":1,"alpha":{"b":2,"a":3},"mid":[{"y":1,"x":2}]})";
    EXPECT_EQ(DumpJson(Parsed(text)), text);
    Json built;
    built["second"] = 2;
    built["first"] = 1;
    EXPECT_EQ(DumpJson(built), R"({"second":2,"first":1})");
}

TEST(Json, NestingDeeperThanTheLimitIsRefused) {
    // For example, nested(3) is "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Json j;
    std::string error;
    // The limit is inclusive: 64 levels pass and 65 do not.
    EXPECT_TRUE(ParseJson(nested(64), j, error)) << error;
    EXPECT_FALSE(ParseJson(nested(65), j, error));
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
    // A failed parse clears the output, which still held the result of the successful one above.
    EXPECT_TRUE(j.is_null());
    EXPECT_FALSE(ParseJson(std::string(100000, '{'), j, error));  // refused before parsing
    // Object, object and array make three levels against a limit of 2. The size limit comes before
    // the depth in the argument list, so its default is passed explicitly.
    EXPECT_FALSE(ParseJson(R"({"a":{"b":[1]}})", j, error, kJsonDefaultMaxBytes, 2));

    // Brackets inside strings are text, however many, even after escaped quotes.
    std::string inString = "[\"\\\"" + std::string(200, '[') + "\"]";
    EXPECT_TRUE(ParseJson(inString, j, error)) << error;
    // One escaped quote plus 200 brackets.
    EXPECT_EQ(j[0].get<std::string>().size(), 201u);
}

TEST(Json, TextOverTheSizeLimitIsRefused) {
    Json j;
    std::string error;
    // The text is 7 bytes long, so a limit of 6 refuses it and a limit of 7 just lets it in.
    EXPECT_FALSE(ParseJson("[1,2,3]", j, error, 6));
    EXPECT_NE(error.find("limit of 6"), std::string::npos) << error;
    EXPECT_TRUE(ParseJson("[1,2,3]", j, error, 7)) << error;
}

TEST(Json, MalformedInputReportsAnErrorAndNeverThrows) {
    // Besides broken syntax, this covers things lenient parsers let through: comments, single
    // quotes, NaN, trailing commas and leading zeros.
    const char* bad[] = {
        "",
        "   ",
        "{",
        R"({"a":})",
        "[1,]",
        "nul",
        R"({"a":1} trailing)",
        R"({"a" 1})",
        "{'a':1}",
        "// comment\n1",
        "\"unterminated",
        "\"bad \xFF utf8\"",
        "[NaN]",
        "01",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starts as a number, so the null checked below can only come from the failed parse.
        Json j = 5;
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = ParseJson(text, j, error));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(j.is_null());
        EXPECT_FALSE(error.empty());
        // The JSON library's own exception prefix must not reach the message.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    Json j;
    std::string error;
    // The doubled comma sits on the second line of the text, which is the line the error has to
    // name.
    ParseJson("{\n  \"a\": 1,,\n}", j, error);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // A cut-off megabyte string is quoted in the error only in part.
    ParseJson("[\"" + std::string(1000000, 'x'), j, error);
    EXPECT_LT(error.size(), 400u);
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(Json, DumpIsCompactAndSurvivesBadText) {
    Json j = Parsed(R"({ "a" : [ 1 , 2.5 , "x" ], "b" : null })");
    EXPECT_EQ(DumpJson(j), R"({"a":[1,2.5,"x"],"b":null})");
    // A Json string can hold any bytes; the encoding only matters when it is dumped. The library's
    // default is to throw there, while DumpJson writes the replacement character U+FFFD for the
    // bad byte.
    Json bad = std::string("\xFF");
    std::string out;
    EXPECT_NO_THROW(out = DumpJson(bad));
    EXPECT_EQ(out, "\"\xEF\xBF\xBD\"");
}

TEST(Json, Utf8Validation) {
    struct Case {
        // A std::string rather than a char pointer, because one case contains a NUL byte and needs
        // its length.
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},          // é
        {"\xE2\x82\xAC", true},      // €
        {"\xF0\x9F\xA7\xB5", true},  // U+1F9F5
        {std::string("a\0b", 3), true},
        {"\xC3", false},              // cut short
        {"\x80", false},              // lone continuation
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Json, MathTypesRoundTrip) {
    Json j;
    j["v2"] = Vec2(1.5f, -2);
    j["v3"] = Vec3(1, 2, 3);
    j["q"] = Quat(0, 0, 0.7071068f, 0.7071068f);
    j["c"] = Color(1, 0.5f, 0.25f, 0.75f);
    j["c32"] = Color32(255, 128, 0, 64);
    // Floats are widened to double before printing, which is why 0.7071068f shows more digits.
    // Color32 channels stay integers.
    EXPECT_EQ(
        DumpJson(j),
        R"({"v2":[1.5,-2.0],"v3":[1.0,2.0,3.0],"q":[0.0,0.0,0.7071068286895752,0.7071068286895752],)"
        R"("c":[1.0,0.5,0.25,0.75],"c32":[255,128,0,64]})");
    // Widening a float is exact, so narrowing it again gives the same float and plain equality is
    // enough.
    Json back = Parsed(DumpJson(j));
    EXPECT_EQ(back["v2"].get<Vec2>(), Vec2(1.5f, -2));
    EXPECT_EQ(back["v3"].get<Vec3>(), Vec3(1, 2, 3));
    EXPECT_EQ(back["q"].get<Quat>(), Quat(0, 0, 0.7071068f, 0.7071068f));
    EXPECT_EQ(back["c"].get<Color>(), Color(1, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(back["c32"].get<Color32>(), Color32(255, 128, 0, 64));
}

TEST(Json, ShortFormsAndColourTextRead) {
    // Left-out parts get defaults: z becomes 0, and alpha becomes fully opaque, 1 or 255 by type.
    EXPECT_EQ(Parsed("[4, 5]").get<Vec3>(), Vec3(4, 5, 0));
    EXPECT_EQ(Parsed("[1, 0, 0]").get<Color>(), Color(1, 0, 0, 1));
    EXPECT_EQ(Parsed(R"("#FF000080")").get<Color32>(), Color32(255, 0, 0, 128));
    EXPECT_EQ(Parsed(R"("#00ff00")").get<Color32>(), Color32(0, 255, 0, 255));
    // The bytes pass through float channels and must come back unchanged: 0x33 is 51, 51/255 is
    // 0.2, and that has to give 51 again.
    EXPECT_EQ(Color32(Parsed(R"("#336699")").get<Color>()), Color32(0x33, 0x66, 0x99, 255));
}

TEST(Json, WrongShapesThrowATypeErrorNamingTheProblem) {
    struct Case {
        const char* text;
        void (*read)(const Json&);
    };
    // Extra numbers are refused rather than dropped, and missing ones are filled in only where a
    // short form exists. Color32 channels must be integers from 0 to 255, so 256, -1 and 0.5 all
    // fail.
    const Case cases[] = {
        {"[1]", [](const Json& j) { (void)j.get<Vec2>(); }},
        {"[1, 2, 3]", [](const Json& j) { (void)j.get<Vec2>(); }},
        {R"({"x":1,"y":2})", [](const Json& j) { (void)j.get<Vec2>(); }},
        {R"([1, "2"])", [](const Json& j) { (void)j.get<Vec2>(); }},
        {"[1, 2, 3, 4]", [](const Json& j) { (void)j.get<Vec3>(); }},
        {"[0, 0, 0]", [](const Json& j) { (void)j.get<Quat>(); }},
        {R"("red")", [](const Json& j) { (void)j.get<Color>(); }},
        {"[1, 1]", [](const Json& j) { (void)j.get<Color>(); }},
        {"[256, 0, 0]", [](const Json& j) { (void)j.get<Color32>(); }},
        {"[-1, 0, 0]", [](const Json& j) { (void)j.get<Color32>(); }},
        {"[0.5, 0, 0]", [](const Json& j) { (void)j.get<Color32>(); }},
        {R"("#12345")", [](const Json& j) { (void)j.get<Color32>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsed outside the throw check: the text is valid JSON, and only the conversion may
        // throw.
        Json j = Parsed(c.text);
        EXPECT_THROW(c.read(j), Json::type_error);
    }
}

}  // namespace
}  // namespace engine
