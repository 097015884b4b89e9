// The rasteriser's vector spans give the pixels of the plain loops (within one level per
// channel), on random premultiplied pixels, tints and texel columns, for lengths that leave every
// kind of tail after the four-pixel steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/render/pixel_spans.h"

using namespace engine;

namespace {

// Keeps the premultiplied rule that no colour channel exceeds alpha: with a = 128 each channel is
// drawn from 0 to 128, and with a = 0 the whole pixel is zero.
uint32_t RandomPremultiplied(std::mt19937& rng) {
    uint32_t a = rng() % 256;
    // Opaque and clear pixels are common in art: take them often.
    if (rng() % 4 == 0) a = (rng() & 1) ? 255 : 0;
    auto c = [&] { return a ? static_cast<uint32_t>(rng() % (a + 1)) : 0u; };
    return c() | (c() << 8) | (c() << 16) | (a << 24);
}

std::vector<uint32_t> Pixels(std::mt19937& rng, int n) {
    std::vector<uint32_t> v(static_cast<size_t>(n));
    for (uint32_t& p : v) p = RandomPremultiplied(rng);
    return v;
}

// One time in three the tint is a default one. Otherwise the factors run from 0 to 256 inclusive,
// hence the modulus 257, and colour never exceeds alpha.
spans::Tint RandomTint(std::mt19937& rng) {
    if (rng() % 3 == 0) return {};
    uint32_t a = rng() % 257;
    auto c = [&] { return static_cast<uint32_t>(rng() % (a + 1)); };
    return {c(), c(), c(), a};
}

::testing::AssertionResult WithinOneLevel(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // The channels become signed before the subtraction: as unsigned values, 3 - 4 would
            // wrap to a huge number instead of giving a difference of one.
            int x = static_cast<int>((a[i] >> (8 * k)) & 0xff), y = static_cast<int>((b[i] >> (8 * k)) & 0xff);
            if (std::abs(x - y) > 1)
                return ::testing::AssertionFailure() << "pixel " << i << " channel " << k << ": " << x << " vs " << y;
        }
    return ::testing::AssertionSuccess();
}

// 0 checks the empty span, 1 and 3 are shorter than one four-pixel step, and 17 is four steps and
// a tail of one.
constexpr int kLengths[] = {0, 1, 3, 4, 5, 8, 17, 64, 1081};

TEST(PixelSpansTest, VectorSpansMatchThePlainLoops) {
    // The fixed seed makes a failing n and round come up again on the next run.
    std::mt19937 rng(20270102);
    for (int n : kLengths) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "n " << n << " round " << round);
            const std::vector<uint32_t> r0 = Pixels(rng, n + 8), r1 = Pixels(rng, n + 8), under = Pixels(rng, n);
            const uint32_t f = rng() % 257;
            const spans::Tint tint = RandomTint(rng);

            std::vector<uint32_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
            spans::MixRows(r0.data(), r1.data(), f, a.data(), n);
            spans::scalar::MixRows(r0.data(), r1.data(), f, b.data(), n);
            EXPECT_TRUE(WithinOneLevel(a, b)) << "rows";

            std::vector<spans::Column> cols(static_cast<size_t>(n));
            for (spans::Column& c : cols) {
                // The source rows hold n + 8 texels so that both indices stay inside: for n = 4,
                // i0 is at most 10 and i1 at most 11, the last of 12.
                c.i0 = static_cast<int>(rng() % static_cast<uint32_t>(n + 7));
                c.i1 = rng() % 5 == 0 ? c.i0 : c.i0 + 1;  // a clamped edge repeats its texel
                c.f = rng() % 257;
            }
            // Both destinations start again from the same pixels in each pass, so a one-level
            // difference left by an earlier step cannot add to this one.
            for (bool blend : {false, true}) {
                a = under;
                b = under;
                spans::MixColumns(a.data(), n, r0.data(), cols.data(), tint, blend);
                spans::scalar::MixColumns(b.data(), n, r0.data(), cols.data(), tint, blend);
                EXPECT_TRUE(WithinOneLevel(a, b)) << "columns, blend " << blend;
            }

            a = under;
            b = under;
            spans::BlendSpan(a.data(), r1.data(), n, tint);
            spans::scalar::BlendSpan(b.data(), r1.data(), n, tint);
            EXPECT_TRUE(WithinOneLevel(a, b)) << "blend";

            const uint32_t p = RandomPremultiplied(rng);
            a = under;
            b = under;
            spans::BlendConstant(a.data(), n, p);
            spans::scalar::BlendConstant(b.data(), n, p);
            EXPECT_TRUE(WithinOneLevel(a, b)) << "constant";

            // No reset here: a and b still hold the constant blend, so the comparison relies on
            // TintSpan writing each pixel from r0 alone.
            spans::TintSpan(a.data(), r0.data(), n, tint);
            spans::scalar::TintSpan(b.data(), r0.data(), n, tint);
            EXPECT_TRUE(WithinOneLevel(a, b)) << "tint";
        }
    }
}

TEST(PixelSpansTest, BlendingFollowsPremultipliedOver) {
    // Opaque replaces, clear keeps, half covers half (rounded down).
    struct Case {
        uint32_t under, over, want;
    };
    // In the last case alpha 0x80 leaves 127/255 of the white below, so colour is 0x7f and alpha
    // 0x80 + 0x7f = 0xff.
    const Case cases[] = {
        {0xff204060u, 0xff0000ffu, 0xff0000ffu},
        {0xff204060u, 0x00000000u, 0xff204060u},
        {0xff000000u, 0x80404040u, 0xff404040u},
        {0xffffffffu, 0x80000000u, 0xff7f7f7fu},
    };
    for (const Case& c : cases) {
        // Five pixels make one four-pixel step and a tail of one, and both must give the exact
        // value, without the one-level tolerance used above.
        std::vector<uint32_t> d(5, c.under);
        spans::BlendConstant(d.data(), 5, c.over);
        for (uint32_t v : d) EXPECT_EQ(v, c.want) << std::hex << c.under << " under " << c.over;
    }
}

}  // namespace
