// The generator: the same board for the same seed and difficulty, a board in the band of every
// difficulty that the real rope code wins by its solution, and the portable draws it is made of.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "puzzle/board_generator.h"
#include "puzzle/board_random.h"
#include "puzzle/content_json.h"

namespace {

using puzzle::BoardGenerator;
using puzzle::BoardRandom;
using puzzle::ContentJson;
using puzzle::GeneratedBoard;

TEST(BoardRandom, DrawsTheSameNumbersEverywhere) {
    // SplitMix64's published first outputs for seed 0.
    BoardRandom r(0);
    EXPECT_EQ(r.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(r.Next(), 0x6E789E6AA1B965F4ull);
    BoardRandom a(42);
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(a.Range(0, 4));
    EXPECT_EQ(seen.size(), 5u);
}

TEST(BoardRandom, PortableSineIsTheSine) {
    for (int deg = -720; deg <= 720; deg += 7) {
        double x = deg * 3.141592653589793 / 180;
        EXPECT_NEAR(puzzle::BoardSin(x), std::sin(x), 1e-12) << deg;
        EXPECT_NEAR(puzzle::BoardCos(x), std::cos(x), 1e-12) << deg;
    }
}

std::string Text(const GeneratedBoard& b) {
    return ContentJson::Dump(b.source.ToJson()) + ContentJson::Dump(b.scene) + b.solution + b.picture;
}

TEST(BoardGenerator, SameArgumentsGiveTheSameBoard) {
    for (int d = 1; d <= 5; ++d) {
        GeneratedBoard a, b, other;
        std::string error;
        ASSERT_TRUE(BoardGenerator::Generate(7, d, a, error)) << error;
        ASSERT_TRUE(BoardGenerator::Generate(7, d, b, error)) << error;
        ASSERT_TRUE(BoardGenerator::Generate(8, d, other, error)) << error;
        EXPECT_EQ(Text(a), Text(b)) << d;
        EXPECT_NE(Text(a), Text(other)) << d;
    }
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The boards of a few seeds as this machine made them when the generator was written: a board
// that comes out differently elsewhere (another compiler, library or platform) fails here.
TEST(BoardGenerator, SeedsGiveTheBoardsRecordedForThem) {
    struct Case {
        uint64_t seed;
        int difficulty;
        uint64_t sourceHash;
    } cases[] = {
        {1, 1, 6493094712771351425ull}, {2, 2, 12141410692134355632ull}, {3, 3, 7211519491082587410ull},
        {4, 4, 14562705723269336507ull}, {5, 5, 3532537626162134079ull},
    };
    for (auto& c : cases) {
        GeneratedBoard b;
        std::string error;
        ASSERT_TRUE(BoardGenerator::Generate(c.seed, c.difficulty, b, error)) << error;
        EXPECT_EQ(Fnv1a(ContentJson::Dump(b.source.ToJson())), c.sourceHash)
            << "seed " << c.seed << " difficulty " << c.difficulty << " source:\n" << ContentJson::Dump(b.source.ToJson());
    }
}

// Without play verification a board is made from its arguments alone, so boards made on two
// threads at once are the ones made one after the other.
TEST(BoardGenerator, TwoThreadsMakeTheSameBoardsAsOne) {
    auto make = [](std::vector<std::string>& out) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            GeneratedBoard b;
            std::string error;
            out.push_back(BoardGenerator::Generate(seed, static_cast<int>(seed % 5) + 1, b, error) ? Text(b) : error);
        }
    };
    std::vector<std::string> alone, first, second;
    make(alone);
    std::thread a([&] { make(first); }), b([&] { make(second); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(BoardGenerator, RefusesADifficultyOutOfRange) {
    GeneratedBoard b;
    std::string error;
    EXPECT_FALSE(BoardGenerator::Generate(1, 0, b, error));
    EXPECT_FALSE(BoardGenerator::Generate(1, 6, b, error));
    EXPECT_NE(error.find("1 to 5"), std::string::npos);
}

// The board's picture shows its whole shape on the tile with room to spare: every point of every
// outline, widened by half its stroke, lies inside the tile (the first rect) by a margin, and the
// tile inside the viewBox. Empty when it does; else what lies outside.
std::string PictureOutsideItsFrame(const std::string& svg) {
    auto number = [&](const std::string& tag, const char* attr) {
        std::smatch m;
        std::regex re(std::string(attr) + "=\"([-0-9.]+)\"");
        return std::regex_search(tag, m, re) ? std::stod(m[1]) : -1.0;
    };
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex("viewBox=\"([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\"")))
        return "no viewBox";
    const double vx = std::stod(m[1]), vy = std::stod(m[2]), vw = std::stod(m[3]), vh = std::stod(m[4]);
    if (!std::regex_search(svg, m, std::regex("<rect [^>]*>"))) return "no tile";
    const std::string tile = m[0];
    const double tx = number(tile, "x"), ty = number(tile, "y"), tw = number(tile, "width"), th = number(tile, "height");
    if (tx < vx || ty < vy || tx + tw > vx + vw || ty + th > vy + vh) return "the tile runs out of the viewBox";
    const double margin = 0.06 * std::min(tw, th);
    std::ostringstream out;
    int shapes = 0;
    const std::regex shape("<(polygon|polyline) points=\"([^\"]*)\"[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), shape); it != std::sregex_iterator(); ++it) {
        ++shapes;
        const std::string tag = (*it)[0];
        const double half = std::max(0.0, number(tag, "stroke-width")) / 2;
        std::istringstream points((*it)[2]);
        double x, y;
        char comma;
        while (points >> x >> comma >> y) {
            if (x - half < tx + margin || x + half > tx + tw - margin || y - half < ty + margin ||
                y + half > ty + th - margin)
                out << " (" << x << "," << y << ")";
        }
    }
    if (shapes == 0) return "no shape";
    return out.str().empty() ? std::string() : "points outside the tile's margin:" + out.str();
}

TEST(BoardPictureFrame, ACutShapeIsFound) {
    const std::string head = "<svg viewBox=\"0 0 200 200\"><rect x=\"4\" y=\"4\" width=\"192\" height=\"192\"/>";
    EXPECT_EQ(PictureOutsideItsFrame(head + "<polygon points=\"25,25 175,25 100,175\" stroke-width=\"5.0\"/></svg>"), "");
    // Past the tile's foot, and inside it only without its stroke.
    EXPECT_NE(PictureOutsideItsFrame(head + "<polygon points=\"25,25 175,25 100,230\" stroke-width=\"5.0\"/></svg>"), "");
    EXPECT_NE(PictureOutsideItsFrame(head + "<polyline points=\"25,25 175,183\" stroke-width=\"11.0\"/></svg>"), "");
    EXPECT_NE(PictureOutsideItsFrame("<svg viewBox=\"0 0 100 100\"><rect x=\"4\" y=\"4\" width=\"192\" "
                                     "height=\"192\"/><polygon points=\"25,25 50,50\"/></svg>"), "");
}

// Fifty seeds at every difficulty: each board measures in its band, is solvable by its own routes,
// wins when the real rope code plays its solution and shows its whole shape in its picture.
class EveryDifficulty : public ::testing::TestWithParam<int> {};

TEST_P(EveryDifficulty, FiftySeedsMakeBoardsInTheBandThatWinInPlay) {
    int d = GetParam();
    double low, high;
    BoardGenerator::Band(d, low, high);
    BoardGenerator::Options options;
    options.verifyByPlay = true;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        GeneratedBoard b;
        std::string error;
        ASSERT_TRUE(BoardGenerator::Generate(seed, d, options, b, error)) << "seed " << seed << ": " << error;
        EXPECT_TRUE(b.report.solvable) << seed;
        EXPECT_TRUE(b.report.confirmed) << seed;
        EXPECT_GE(b.report.difficulty, low) << seed;
        EXPECT_LT(b.report.difficulty, high) << seed;
        std::string again;
        EXPECT_TRUE(BoardGenerator::Verify(b, again)) << seed << ": " << again;
        EXPECT_EQ(PictureOutsideItsFrame(b.picture), "") << seed << ":\n" << b.picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulty, EveryDifficulty, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
