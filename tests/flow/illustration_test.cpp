// The won picture's name: the <title> its SVG art carries, else its file name made readable.
#include "flow/illustration.h"

#include <gtest/gtest.h>

namespace {

TEST(IllustrationTest, ThePictureIsNamedByItsArtsTitle) {
    struct Case {
        const char* svg;
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"<svg><title>House</title><rect/></svg>", "art/levels/house.svg", "House"},
        {"<svg>\n  <title>  Ice cream\n</title></svg>", "art/levels/ice_cream.svg", "Ice cream"},
        {"<svg><title>Cat &amp; mouse &lt;3</title></svg>", "art/levels/cat.svg", "Cat & mouse <3"},
        {"<svg><rect/></svg>", "art/levels/ice_cream.svg", "Ice cream"},        // no title: the file
        {"<svg><title>   </title></svg>", "art/levels/hot-air.svg", "Hot air"},  // an empty one too
        {"<svg><title>Unclosed", "art/levels/kite.svg", "Kite"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Illustration::TitleOf(c.svg, c.path), c.name) << c.svg;
}

}  // namespace
