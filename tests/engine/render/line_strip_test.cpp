// Polyline geometry: mitre offsets, bevels past the limit, caps, and degenerate input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/line_strip.h"

using namespace engine;

namespace {

LinePoint P(float x, float y, float u = 0, float width = 10) { return {{x, y}, width, Color32(255, 255, 255, 255), u}; }

struct Built {
    std::vector<Vertex> v;
    std::vector<int> i;
};

Built Build(const std::vector<LinePoint>& pts, int caps = 0, float limit = 4) {
    Built b;
    LineStripOptions o;
    o.capSegments = caps;
    o.mitreLimit = limit;
    LineStrip::Build(pts, o, b.v, b.i);
    return b;
}

bool HasVertexAt(const Built& b, Vec2 p, float eps = 1e-3f) {
    for (auto& v : b.v)
        if (Vec2::Distance(v.position, p) < eps) return true;
    return false;
}

TEST(LineStripTest, StraightSegmentIsTwoTrianglesOffsetByHalfTheWidth) {
    Built b = Build({P(0, 0, 0), P(100, 0, 1)});
    ASSERT_EQ(b.v.size(), 4u);
    EXPECT_EQ(b.i.size(), 6u);
    // Left of the direction of travel is +y (v = 0), right is −y (v = 1).
    EXPECT_EQ(b.v[0].position, Vec2(0, 5));
    EXPECT_EQ(b.v[1].position, Vec2(0, -5));
    EXPECT_EQ(b.v[0].uv, Vec2(0, 0));
    EXPECT_EQ(b.v[3].uv, Vec2(1, 1));
}

TEST(LineStripTest, CornersMitreUntilTheLimitThenBevel) {
    struct Case {
        const char* name;
        Vec2 next;        // third point after (0,0) → (100,0)
        size_t vertices;  // 6 when mitred (one pair per point), 8 when bevelled
        float outerDistance;  // distance of the outer corner vertex from (100,0)
    };
    const float hw = 5;
    const Case cases[] = {
        {"right angle", {100, 100}, 6, hw * std::sqrt(2.0f)},
        {"gentle bend", {200, 20}, 6, hw / std::cos(std::atan2(20.0f, 100.0f) / 2)},
        {"hairpin bevels", {0, 5}, 8, hw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = Build({P(0, 0), P(100, 0), P(c.next.x, c.next.y)});
        EXPECT_EQ(b.v.size(), c.vertices);
        float far = 0;
        for (size_t k = 2; k < b.v.size() - 2; ++k) far = std::max(far, Vec2::Distance(b.v[k].position, {100, 0}));
        EXPECT_NEAR(far, c.outerDistance, 1e-2);
    }
    // A right-angle turn left: the outer corner is below-right, on the bisector.
    Built rt = Build({P(0, 0), P(100, 0), P(100, 100)});
    EXPECT_TRUE(HasVertexAt(rt, {105, -5}));
    EXPECT_TRUE(HasVertexAt(rt, {95, 5}));
}

TEST(LineStripTest, RoundCapsStayWithinTheHalfWidthAndContinueTheTexture) {
    Built b = Build({P(0, 0, 0), P(100, 0, 10)}, 8);
    // 4 strip vertices + two fans of (centre + 9 rim points).
    ASSERT_EQ(b.v.size(), 4u + 2 * 10);
    EXPECT_EQ(b.i.size(), 6u + 2 * 8 * 3);
    float minX = 0, maxX = 0;
    for (auto& v : b.v) {
        float r = std::min(Vec2::Distance(v.position, {0, 0}), Vec2::Distance(v.position, {100, 0}));
        if (v.position.x < 0 || v.position.x > 100) {
            EXPECT_LE(r, 5.0f + 1e-3f);
        }
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(minX, -5, 1e-3);
    EXPECT_NEAR(maxX, 105, 1e-3);
    // u runs 0.1 per pixel: the tip of the start cap is 5 pixels before u = 0.
    float minU = 1e9f;
    for (auto& v : b.v) minU = std::min(minU, v.uv.x);
    EXPECT_NEAR(minU, -0.5f, 1e-3);
}

TEST(LineStripTest, DegenerateInputDrawsNothingOrSkipsRepeats) {
    EXPECT_TRUE(Build({}).v.empty());
    EXPECT_TRUE(Build({P(3, 3)}).v.empty());
    EXPECT_TRUE(Build({P(3, 3), P(3, 3), P(3, 3)}).v.empty());
    EXPECT_TRUE(Build({P(0, 0), P(NAN, 1)}).v.empty());
    // Repeated points inside a line are dropped: the same geometry as without them.
    Built a = Build({P(0, 0), P(50, 0), P(50, 0), P(100, 10)});
    Built b = Build({P(0, 0), P(50, 0), P(100, 10)});
    ASSERT_EQ(a.v.size(), b.v.size());
    for (size_t k = 0; k < a.v.size(); ++k) EXPECT_EQ(a.v[k].position, b.v[k].position);
    // Indices stay in range when appending to existing buffers.
    Built c;
    c.v.resize(7);
    LineStrip::Build({P(0, 0), P(10, 0), P(10, 10)}, LineStripOptions{}, c.v, c.i);
    for (int i : c.i) {
        EXPECT_GE(i, 7);
        EXPECT_LT(i, static_cast<int>(c.v.size()));
    }
}

}  // namespace
