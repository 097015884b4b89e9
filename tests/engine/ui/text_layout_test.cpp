// Text layout: line breaking at spaces and inside long words (UTF-8 aware), and placement of the
// lines by the anchor. Measured with a fixed 10 units per character.
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

namespace {
using engine::TextAnchor;
using engine::TextLayout;
using Lines = std::vector<std::string>;

float Measure(std::string_view s) {
    float n = 0;
    for (size_t i = 0; i < s.size(); i += TextLayout::Utf8Length(static_cast<unsigned char>(s[i])))
        n += 10;
    return n;
}

TEST(TextLayoutTest, BreaksAtTheLastSpaceThatFitsThenInsideWordsTooLong) {
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"hello world foo", 110, {"hello world", "foo"}},
        {"hello world foo", 0, {"hello world foo"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"ab abcdefghijkl c", 50, {"ab", "abcde", "fghij", "kl c"}},
        {"one\ntwo three", 50, {"one", "two", "three"}},
        {"trailing\n", 100, {"trailing", ""}},
        // Chinese has no spaces: it breaks between characters, never inside one.
        {"解锁级 开关状态", 30, {"解锁级", "开关状", "态"}},
        {"x", 1, {"x"}},  // a line always holds one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLayout::BreakLines(c.text, c.width, Measure), c.lines) << c.text;
}

TEST(TextLayoutTest, AnchorPlacesTheBlockAndEachLine) {
    engine::TextLayoutSettings s;
    s.width = 50;
    s.height = 100;
    s.lineBoxHeight = 20;
    s.lineAdvance = 25;
    struct Case {
        TextAnchor anchor;
        float firstX, secondX, firstBottom;
    };
    // "aaaa bb" at width 50 → "aaaa" (40) and "bb" (20); the block is 20 + 25 = 45 high.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0, 80},
        {TextAnchor::MiddleCenter, 5, 15, 52.5f},
        {TextAnchor::LowerRight, 10, 30, 25},
    };
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        auto r = TextLayout::Layout("aaaa bb", s, Measure);
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_FLOAT_EQ(r.lines[0].position.x, c.firstX);
        EXPECT_FLOAT_EQ(r.lines[1].position.x, c.secondX);
        EXPECT_FLOAT_EQ(r.lines[0].position.y, c.firstBottom);
        EXPECT_FLOAT_EQ(r.lines[1].position.y, c.firstBottom - 25);
        EXPECT_FLOAT_EQ(r.height, 45);
        EXPECT_TRUE(r.fits);
    }
}

TEST(TextLayoutTest, TruncationDropsLinesBelowTheRectButKeepsTheFirst) {
    engine::TextLayoutSettings s;
    s.width = 40;
    s.height = 30;
    s.lineBoxHeight = 20;
    s.lineAdvance = 20;
    s.truncate = true;
    auto r = TextLayout::Layout("aaa bbb ccc", s, Measure);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].text, "aaa");
    EXPECT_FALSE(r.fits);
    s.height = 5;
    EXPECT_EQ(TextLayout::Layout("aaa bbb", s, Measure).lines.size(), 1u);
    s.truncate = false;
    EXPECT_EQ(TextLayout::Layout("aaa bbb ccc", s, Measure).lines.size(), 3u);
}

}  // namespace
