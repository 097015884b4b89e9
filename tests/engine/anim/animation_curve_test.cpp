// AnimationCurve: evaluation against hand-computed Hermite values, key editing, smoothing, JSON.
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Tolerance for interpolated values. Clamped, held and stored values involve no arithmetic and are
// compared exactly with EXPECT_EQ.
constexpr float kEps = 1e-5f;

// With fewer than two keys there is no segment to interpolate. An empty curve gives 0, and a
// single key gives its value at every time, whatever its tangents (here 5).
TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(-1), 0);
    EXPECT_EQ(empty.Evaluate(3), 0);

    AnimationCurve one({Keyframe(2, 7, 5, 5)});
    for (float t : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7) << t;
}

TEST(AnimationCurveTest, ClampsOutsideTheKeys) {
    // The steep tangents would show up if the curve extrapolated: following slope 9 back from (1,
    // 2) to t = 0 would give -7, not 2.
    AnimationCurve c({Keyframe(1, 2, 9, 9), Keyframe(3, -4, 9, 9)});
    EXPECT_EQ(c.Evaluate(0), 2);
    EXPECT_EQ(c.Evaluate(1), 2);
    EXPECT_EQ(c.Evaluate(3), -4);
    EXPECT_EQ(c.Evaluate(50), -4);
    // NaN fails every ordered comparison, so it matches neither a range nor a segment; the rule is
    // that it reads as the first key.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2);
}

// Values worked out by hand from h00..h11 at s = t within the unit segment.
TEST(AnimationCurveTest, HermiteBetweenKeysMatchesHandValues) {
    // Keyframe takes time, value, in tangent, out tangent. Between two keys only k0's out tangent
    // and k1's in tangent matter.
    struct Case {
        Keyframe k0, k1;
        float t, expected;
    };
    const Case cases[] = {
        // Flat tangents: 3s^2 - 2s^3 at s = 0.25 is 0.15625.
        {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0), 0.25f, 0.15625f},
        {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0), 0.5f, 0.5f},
        // Slope-1 tangents reproduce the straight line.
        {Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1), 0.3f, 0.3f},
        // Out tangent 2, in tangent 0, s = 0.5: h10 = 0.125 -> 0.25 + 0.5 = 0.75.
        {Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0), 0.5f, 0.75f},
        // A segment of length 2: tangents scale by dt. t = 1 (s = 0.5), out 1, in -1:
        // 0.5*1 + 0.125*2 + 0.5*3 - 0.125*(-2) = 2.5.
        {Keyframe(0, 1, 0, 1), Keyframe(2, 3, -1, 0), 1.0f, 2.5f},
    };
    for (const Case& c : cases) {
        AnimationCurve curve({c.k0, c.k1});
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, kEps) << "t=" << c.t;
    }
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheEarlierValue) {
    // An infinite tangent makes the segment a step. Put through the Hermite formula it would give
    // infinity or NaN, so the segment has to be recognised and held at 1 until the next key's own
    // time.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_EQ(c.Evaluate(1), 5);
}

TEST(AnimationCurveTest, UsesTheSegmentAroundT) {
    // Keys given only a time and a value have zero tangents, so each segment's midpoint is the
    // plain average of its two ends, whatever the segment's length.
    AnimationCurve c({Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 0), Keyframe(4, 8)});
    EXPECT_NEAR(c.Evaluate(1.5f), 5, kEps);  // flat tangents, halfway between 10 and 0
    EXPECT_NEAR(c.Evaluate(3.0f), 4, kEps);  // halfway between 0 and 8
    EXPECT_NEAR(c.Evaluate(2.0f), 0, kEps);
}

TEST(AnimationCurveTest, TwoPointsSmoothedWithWeightZeroAreAStraightLine) {
    AnimationCurve c;
    c.AddKey(0, 0);
    c.AddKey(1, 0.035f);
    // Each end key has a single neighbour, so both its tangents become the slope of the line to
    // it, 0.035 / 1. With equal tangents along that slope the cubic collapses to a straight line,
    // which the checks at one third and two thirds confirm.
    c.SmoothTangents(0, 0);
    c.SmoothTangents(1, 0);
    EXPECT_NEAR(c[0].inTangent, 0.035f, kEps);
    EXPECT_NEAR(c[0].outTangent, 0.035f, kEps);
    EXPECT_NEAR(c[1].inTangent, 0.035f, kEps);
    EXPECT_NEAR(c[1].outTangent, 0.035f, kEps);
    EXPECT_NEAR(c.Evaluate(1.0f / 3), 0.035f / 3, kEps);
    EXPECT_NEAR(c.Evaluate(2.0f / 3), 0.035f * 2 / 3, kEps);
}

TEST(AnimationCurveTest, SmoothTangentsUsesTheNeighboursChord) {
    // Keys (0,0) (1,1) (3,0), unevenly spaced so the chord differs from the mean of the slopes.
    AnimationCurve c({Keyframe(0, 0), Keyframe(1, 1), Keyframe(3, 0)});
    for (int i = 0; i < c.length(); ++i) c.SmoothTangents(i, 0);
    EXPECT_NEAR(c[0].outTangent, 1, kEps);  // line to its single neighbour
    // The slopes on the two sides are 1 and -0.5; averaging them would give 0.25, while the chord
    // between the outer keys is flat.
    EXPECT_NEAR(c[1].inTangent, 0, kEps);   // chord (0,0)-(3,0)
    EXPECT_NEAR(c[1].outTangent, 0, kEps);
    EXPECT_NEAR(c[2].inTangent, -0.5f, kEps);  // line from (1,1)
    // Segment [0,1], s = 0.5: 0.125*1 + 0.5*1 - 0.125*0 = 0.625.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.625f, kEps);
    // Segment [1,3], s = 0.5, dt 2: 0.5*1 + 0 + 0 - 0.125*(-0.5*2) = 0.625.
    EXPECT_NEAR(c.Evaluate(2.0f), 0.625f, kEps);
}

TEST(AnimationCurveTest, SmoothTangentsWeightLeansToOneSide) {
    AnimationCurve c({Keyframe(0, 0), Keyframe(1, 1), Keyframe(3, 0)});
    // The weight runs from -1, the right slope (0 - 1) / 2 = -0.5, through 0, the neighbours'
    // chord, to 1, the left slope (1 - 0) / 1 = 1.
    c.SmoothTangents(1, 1);
    EXPECT_NEAR(c[1].outTangent, 1, kEps);  // left segment slope
    c.SmoothTangents(1, -1);
    EXPECT_NEAR(c[1].outTangent, -0.5f, kEps);  // right segment slope
    // Halfway from the chord's slope 0 to the left slope 1 gives 0.5. Mixing the two side slopes
    // directly would give 0.75 * 1 + 0.25 * -0.5 = 0.625, so the chord really is the middle point.
    c.SmoothTangents(1, 0.5f);
    EXPECT_NEAR(c[1].outTangent, 0.5f, kEps);
    c.SmoothTangents(1, 7);  // clamped to 1
    EXPECT_NEAR(c[1].outTangent, 1, kEps);

    AnimationCurve single({Keyframe(0, 3, 2, 2)});
    single.SmoothTangents(0, 0);  // nothing to smooth against
    EXPECT_EQ(single[0].outTangent, 2);
    c.SmoothTangents(9, 0);  // out of range: no change, no crash
}

// AddKey returns the index where the key landed, and a later insertion can shift it: time 2 goes
// in at 0, then time 0 pushes it to 1, and time 1 pushes it to 2.
TEST(AnimationCurveTest, AddMoveAndRemoveKeepKeysInTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // time taken: refused
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 10);

    // The keys (0,0) (1,10) (2,20) become (1,10) (2,20) (5,50). The moved key now sits at index 2,
    // so a caller must go on with the returned index.
    EXPECT_EQ(c.MoveKey(0, Keyframe(5, 50)), 2);
    EXPECT_EQ(c[0].time, 1);
    EXPECT_EQ(c[2].time, 5);
    // Moving onto an occupied time keeps the old time but takes the new value.
    EXPECT_EQ(c.MoveKey(2, Keyframe(1, 77)), 2);
    EXPECT_EQ(c[2].time, 5);
    EXPECT_EQ(c[2].value, 77);
    // Three keys have indices 0 to 2, so 3 is refused with -1.
    EXPECT_EQ(c.MoveKey(3, Keyframe(9, 9)), -1);

    c.RemoveKey(0);
    // An index outside the keys is ignored; only the removal of (1, 10) takes effect, leaving
    // times 2 and 5.
    c.RemoveKey(-1);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 2);
}

TEST(AnimationCurveTest, Helpers) {
    // The slope is (6 - 2) / (3 - 1) = 2, so half a unit after the start the value is 2 + 0.5 * 2
    // = 3.
    AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_NEAR(line.Evaluate(1.5f), 3, kEps);
    EXPECT_NEAR(line.Evaluate(2.5f), 5, kEps);
    AnimationCurve reversed = AnimationCurve::Linear(3, 6, 1, 2);  // same line, keys swapped
    EXPECT_NEAR(reversed.Evaluate(1.5f), 3, kEps);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    // The curve is 2 long, so t = 0.5 is s = 0.25, and 3s^2 - 2s^3 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, kEps);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, kEps);

    AnimationCurve constant = AnimationCurve::Constant(0, 1, 4);
    EXPECT_EQ(constant.Evaluate(0.3f), 4);
    EXPECT_EQ(constant.Evaluate(-3), 4);

    // Equal start and end times leave no segment and no slope to divide out; the second value
    // wins, even for a time before the key.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Evaluate(0), 5);
}

TEST(AnimationCurveTest, JsonRoundTripAndAuthoringForms) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({Keyframe(0, 1, 0, 0.5f), Keyframe(1, 2, -1, inf)});
    nlohmann::ordered_json j = c;
    // A key is written as time, value, in tangent, out tangent. JSON has no number for infinity,
    // so it travels as the text "inf". The other numbers are exact in binary, which keeps the
    // expected text free of rounding digits.
    EXPECT_EQ(j.dump(), R"({"keys":[[0.0,1.0,0.0,0.5],[1.0,2.0,-1.0,"inf"]]})");
    EXPECT_EQ(j.get<AnimationCurve>(), c);

    // Three forms are mixed: a short array, an object with members left out, and a full array.
    // Omitted tangents become 0, and the keys, listed at times 2, 0, 1, come out sorted.
    auto parsed = nlohmann::json::parse(
                      R"({"keys":[[2,0],{"time":0,"value":1,"outTangent":3},[1,5,0.5,0.25]]})")
                      .get<AnimationCurve>();
    ASSERT_EQ(parsed.length(), 3);
    EXPECT_EQ(parsed[0], Keyframe(0, 1, 0, 3));
    EXPECT_EQ(parsed[1], Keyframe(1, 5, 0.5f, 0.25f));
    EXPECT_EQ(parsed[2], Keyframe(2, 0));
}

// The less obvious cases: three numbers leave the out tangent missing, two keys may not share a
// time, and "inf" is accepted for a tangent but not for a time.
TEST(AnimationCurveTest, BadJsonThrowsAndKeepsTheCurve) {
    const char* bad[] = {
        R"([[0,1]])",
        R"({"keys":3})",
        R"({"keys":[[0]]})",
        R"({"keys":[[0,1,2]]})",
        R"({"keys":[["a",1]]})",
        R"({"keys":[{"time":0}]})",
        R"({"keys":[[0,1],[0,2]]})",
        R"({"keys":[null]})",
        R"({"keys":[["inf",1]]})",
    };
    for (const char* text : bad) {
        AnimationCurve c = AnimationCurve::Constant(0, 1, 9);
        // from_json is called directly on an existing curve, because get<AnimationCurve>() would
        // build a new one and could not show that a failed read leaves the target as it was.
        EXPECT_THROW(from_json(nlohmann::json::parse(text), c), std::invalid_argument) << text;
        EXPECT_EQ(c, AnimationCurve::Constant(0, 1, 9)) << text;
    }
}

}  // namespace
}  // namespace engine
