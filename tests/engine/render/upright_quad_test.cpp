// Upright quads on whole pixels (image rectangles, nine-slice cells) are drawn by rows rather
// than as two triangles. Each shape is drawn both ways and the pixels compared, and a redraw
// under a clip must be the whole draw inside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/ui/image_geometry.h"

using namespace engine;

namespace {

struct Case;
void PrintTo(const Case& c, std::ostream* os);

constexpr int kW = 160, kH = 120;

// 12×10 art with what nine-slices have: a shaded rim, a flat middle, a translucent band, and
// rows that repeat (so stretched rows are reused and flat ones filled). Neighbouring texels
// differ by a few levels, as in art rasterised smooth: with texels of wholly different colours
// the two paths' 16.16 texel steps, started from different pixels, may round a level further.
Texture Art(bool opaque) {
    std::vector<Color32> px(12 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            Color32 c(200, 180, 90, 255);  // the flat middle
            if (x < 3 || x > 8 || y < 2 || y > 7)
                c = Color32(static_cast<uint8_t>(60 + 9 * x), static_cast<uint8_t>(40 + 12 * y),
                            static_cast<uint8_t>(120 + 5 * (x + y)), 255);
            if (y == 4 || y == 5) c.g = 60;  // two equal rows
            if (!opaque && (x == 1 || y == 8)) c.a = static_cast<uint8_t>(40 + 15 * x);
            px[static_cast<size_t>(y * 12 + x)] = c;
        }
    return Texture::FromPixels(12, 10, px.data(), opaque ? "art_opaque" : "art");
}

// Something other than one colour under the shapes, so blending shows.
Texture Backdrop() {
    std::vector<Color32> px(16 * 16);
    for (int i = 0; i < 256; ++i)
        px[static_cast<size_t>(i)] = Color32(static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 7 + 40),
                                             static_cast<uint8_t>(255 - i), 255);
    Texture t = Texture::FromPixels(16, 16, px.data(), "backdrop");
    t.SetFilterMode(FilterMode::Point);
    return t;
}

struct Case {
    std::string name;
    float x0, y0, x1, y1;  // device pixels, bottom-left origin
    float u0, v0, u1, v1;
    Color32 colour;
    enum Art { Translucent, Opaque, Point, None } art = Translucent;
    bool otherDiagonal = false;  // triangles (0 1 3) (1 2 3) in place of (0 1 2) (0 2 3)
    bool nineSlice = false;      // the quad as a nine-slice mesh, 3-pixel borders
    bool viaDrawTexture = false; // DrawTexture (a rectangle) against the triangles
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Color32 kWhite(255, 255, 255, 255);

class UprightQuadTest : public ::testing::TestWithParam<Case> {};

// The mesh of a case: its quads' triangles in order, or (`general`) with a triangle off the
// target after every one, so no two neighbouring triangles make a quad and each is rasterised
// as a triangle. The off-target triangles share no edge, so the outline is the same.
void Mesh(const Case& c, bool general, std::vector<Vertex>& v, std::vector<int>& idx) {
    UiMesh mesh;
    Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0}, uv{c.u0, c.v0, c.u1 - c.u0, c.v1 - c.v0};
    if (c.nineSlice) ImageGeometry::Sliced(rect, uv, Borders{3, 3, 3, 3}, Borders{0.25f, 0.3f, 0.25f, 0.3f}, true, mesh);
    else ImageGeometry::Simple(rect, uv, mesh);
    v = mesh.vertices;
    for (Vertex& p : v) p.color = c.colour;
    std::vector<int> tris = mesh.indices;
    if (c.otherDiagonal)
        for (size_t q = 0; q + 5 < tris.size(); q += 6) {
            const int b = tris[q];
            const int order[6] = {0, 1, 3, 1, 2, 3};
            for (int k = 0; k < 6; ++k) tris[q + static_cast<size_t>(k)] = b + order[k];
        }
    const int off = static_cast<int>(v.size());
    v.push_back({{-500, -500}, c.colour, {0, 0}});
    v.push_back({{-490, -500}, c.colour, {1, 0}});
    v.push_back({{-500, -490}, c.colour, {0, 1}});
    idx.clear();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        idx.insert(idx.end(), tris.begin() + static_cast<long>(t), tris.begin() + static_cast<long>(t) + 3);
        if (general) idx.insert(idx.end(), {off, off + 1, off + 2});
    }
    if (!general) idx.insert(idx.end(), {off, off + 1, off + 2});
}

Texture ArtOf(const Case& c) {
    switch (c.art) {
        case Case::Translucent: return Art(false);
        case Case::Opaque: return Art(true);
        case Case::Point: {
            Texture t = Art(false);
            t.SetFilterMode(FilterMode::Point);
            return t;
        }
        case Case::None: break;
    }
    return Texture();
}

// The case drawn over the backdrop, optionally under a clip.
std::vector<Color32> Draw(const Case& c, bool general, const Rect* clip = nullptr) {
    auto dev = RenderDevice::CreateOffscreen(kW, kH);
    dev->BeginFrame();
    dev->Clear(Color::black());
    dev->DrawTexture(Backdrop(), Rect{0, 0, kW, kH}, Rect{0, 0, 1, 1}, Color::white());
    if (clip) dev->PushClipRect(*clip);
    Texture art = ArtOf(c);
    if (c.viaDrawTexture && !general) {
        dev->DrawTexture(art, Rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0}, Rect{c.u0, c.v0, c.u1 - c.u0, c.v1 - c.v0},
                         Color(c.colour));
    } else {
        std::vector<Vertex> v;
        std::vector<int> idx;
        Mesh(c, general, v, idx);
        dev->DrawTriangles(art, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    }
    if (clip) dev->PopClipRect();
    dev->EndFrame();
    return dev->ReadPixels();
}

TEST_P(UprightQuadTest, RowsMatchTheTriangles) {
    // Inside a triangle's rows its pixels are mixed as the rectangle's are: one level apart at
    // most (16.16 steps started from other pixels). The pixel either side of each of its edges
    // (the diagonal too) it mixes in one step, which rounds up to a level further.
    const Case& c = GetParam();
    const std::vector<Color32> fast = Draw(c, false), general = Draw(c, true);
    ASSERT_EQ(fast.size(), general.size());
    int beyondOne = 0, worst = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
        const int d = std::max({std::abs(fast[i].r - general[i].r), std::abs(fast[i].g - general[i].g),
                                std::abs(fast[i].b - general[i].b), std::abs(fast[i].a - general[i].a)});
        if (d > 2) ADD_FAILURE() << "pixel (" << i % kW << ", " << i / kW << ") differs by " << d;
        beyondOne += d > 1;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 2);
    EXPECT_LT(beyondOne, static_cast<int>(fast.size()) / 200);
    // Something was drawn: the shape is not wholly off the target or invisible.
    const std::vector<Color32> bare = Draw(Case{"bare", 0, 0, 0, 0, 0, 0, 1, 1, Color32(0, 0, 0, 0)}, false);
    EXPECT_NE(fast, bare);
}

TEST_P(UprightQuadTest, ARedrawUnderAClipIsTheWholeDrawInsideIt) {
    const Case& c = GetParam();
    const Rect clip{37, 23, 61, 53};  // device pixels: columns 37..97, rows 23..75 from the bottom
    const std::vector<Color32> whole = Draw(c, false), part = Draw(c, false, &clip);
    for (int y = 0; y < kH; ++y)
        for (int x = 37; x < 98; ++x) {
            const int deviceY = kH - 1 - y;
            if (deviceY < 23 || deviceY >= 76) continue;
            const size_t i = static_cast<size_t>(y) * kW + x;
            ASSERT_EQ(whole[i], part[i]) << "pixel (" << x << ", " << deviceY << ")";
        }
}

const Color32 kTint(200, 150, 100, 180);

INSTANTIATE_TEST_SUITE_P(
    Shapes, UprightQuadTest,
    ::testing::Values(
        Case{"StretchedBothWaysTinted", 10, 10, 150, 110, 0, 0, 1, 1, kTint},
        Case{"StretchedUpwardsOnly", 20, 5, 32, 115, 0, 0, 1, 1, kWhite},
        Case{"StretchedAcrossOnly", 5, 40, 155, 50, 0, 0, 1, 1, kWhite},
        Case{"OneToOneOpaque", 30, 30, 42, 40, 0, 0, 1, 1, kWhite, Case::Opaque},
        Case{"OneToOneTranslucentTinted", 41, 33, 53, 43, 0, 0, 1, 1, kTint},
        Case{"Shrunk", 40, 30, 46, 35, 0, 0, 1, 1, kWhite},
        Case{"FlippedBothWays", 12, 8, 140, 100, 1, 1, 0, 0, kWhite},
        Case{"PartOfTheArtOffTexelCentres", 15, 20, 131, 97, 0.13f, 0.27f, 0.71f, 0.88f, kTint},
        Case{"NearestTexelsStretched", 10, 10, 150, 110, 0, 0, 1, 1, kWhite, Case::Point},
        Case{"FlatColour", 25, 15, 125, 95, 0, 0, 1, 1, kTint, Case::None},
        Case{"TheOtherDiagonal", 10, 10, 150, 110, 0, 0, 1, 1, kTint, Case::Translucent, true},
        Case{"PartlyOffTheTarget", -20, -15, 60, 150, 0, 0, 1, 1, kWhite},
        Case{"NineSlice", 8, 6, 152, 114, 0, 0, 1, 1, kWhite, Case::Translucent, false, true},
        Case{"NineSliceTintedOtherDiagonal", 30, 20, 121, 87, 0, 0, 1, 1, kTint, Case::Translucent, true, true},
        Case{"RectangleStretchedTinted", 10, 10, 150, 110, 0, 0, 1, 1, kTint, Case::Translucent, false, false, true},
        Case{"RectangleStretchedUpwards", 20, 5, 32, 115, 0, 0, 1, 1, kWhite, Case::Opaque, false, false, true},
        Case{"RectangleOneToOne", 30, 30, 42, 40, 0, 0, 1, 1, kWhite, Case::Opaque, false, false, true},
        Case{"RectangleShrunk", 40, 30, 46, 35, 0, 0, 1, 1, kTint, Case::Translucent, false, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
