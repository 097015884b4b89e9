// Physics2D queries: ray and circle casts, overlaps, layer masks, and the sync of transforms.
#include <cmath>

#include "engine/physics/layer_mask.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Physics2D;
using engine::Vec2;
using physicstest::PhysicsTest;

// Absolute tolerance for the float results of the 2D casts, in world units for points and
// distances.
constexpr float kEps = 1e-4f;
// Must stay equal to the project's layer number for "Pins", which LayerMaskNamesTheProjectLayers
// checks is 8. Masks use it as a bit: 1 << 8.
constexpr int kPins = 8;

// A board of shapes around the origin that the cast tables aim at:
//   A  circle r 1 at (5, 0) on "Pins"          D  circle r 1 at (8, 0)
//   B  box 2x2 at (0, 5)                        C  box 4x1 turned 90 degrees at (-5, 0)
//   S  circle r 0.5 at (0, -5), scale (2, 3): radius 1.5
class Board : public PhysicsTest {
  protected:
    // The base SetUp comes first because it initialises and resets the runtime; the shapes have to
    // be built after that reset. A goes on kPins and the others stay on layer 0, so a mask can
    // tell A from D behind it.
    void SetUp() override {
        PhysicsTest::SetUp();
        Circle("A", {5, 0}, 1, kPins);
        Circle("D", {8, 0}, 1);
        Box("B", {0, 5}, {2, 2});
        Box("C", {-5, 0}, {4, 1}, 90);
        auto* s = Circle("S", {0, -5}, 0.5f);
        // With uneven scale a circle takes the larger factor: 0.5 * 3 = 1.5, not 0.5 * 2. The
        // "scaled circle" row relies on it, since the ray down from the origin meets S at y = -5 +
        // 1.5 = -3.5.
        s->transform()->SetLocalScale({2, 3, 1});
    }
};

// One row of a cast table: the arguments, then the expected hit. In a "none" row the last four
// values are placeholders, because the loops skip them when nothing is hit.
struct CastCase {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float distance;
    int mask;
    const char* expect;  // "none" for no hit
    Vec2 point;
    Vec2 normal;
    // Travel in world units along the normalised direction, so direction (2, 0) still gives 4 and
    // not 2.
    float hitDistance;
    // hitDistance divided by the cast's distance, as in 4 / 10 = 0.4. An unlimited cast has no
    // finite length to divide by and is expected to report 0.
    float fraction;
};

// A and D lie on the same ray, so whatever removes A (a mask, or a start inside it) must reveal D
// at x = 8 - 1 = 7 instead of giving no hit.
TEST_F(Board, RaycastReportsTheClosestHitWithPointNormalAndFraction) {
    // C is 4 wide before its turn and 1 wide after it, so its near face is at x = -5 + 0.5 = -4.5.
    // "Too short" stops at 3.9, just before A's edge at 4.
    const CastCase cases[] = {
        {"circle", {0, 0}, {1, 0}, 10, ~0, "A", {4, 0}, {-1, 0}, 4, 0.4f},
        {"box face", {0, 0}, {0, 1}, 10, ~0, "B", {0, 4}, {0, -1}, 4, 0.4f},
        {"turned box", {0, 0}, {-1, 0}, 10, ~0, "C", {-4.5f, 0}, {1, 0}, 4.5f, 0.45f},
        {"scaled circle", {0, 0}, {0, -1}, 10, ~0, "S", {0, -3.5f}, {0, 1}, 3.5f, 0.35f},
        {"direction needs no normalising", {0, 0}, {2, 0}, 10, ~0, "A", {4, 0}, {-1, 0}, 4, 0.4f},
        {"unlimited ray has fraction 0", {0, 0}, {1, 0}, INFINITY, ~0, "A", {4, 0}, {-1, 0}, 4, 0},
        {"too short", {0, 0}, {1, 0}, 3.9f, ~0, "none", {}, {}, 0, 0},
        {"mask without Pins passes A", {0, 0}, {1, 0}, 10, 1 << 0, "D", {7, 0}, {-1, 0}, 7, 0.7f},
        {"mask of Pins only", {0, 0}, {1, 0}, 10, 1 << kPins, "A", {4, 0}, {-1, 0}, 4, 0.4f},
        {"mask of nothing", {0, 0}, {1, 0}, 10, 0, "none", {}, {}, 0, 0},
        {"start inside skips that collider", {5, 0}, {1, 0}, 10, ~0, "D", {7, 0}, {-1, 0}, 2, 0.2f},
        {"start inside a box", {0, 5}, {0, 1}, 10, ~0, "none", {}, {}, 0, 0},
        {"zero direction", {0, 0}, {0, 0}, 10, ~0, "none", {}, {}, 0, 0},
        {"zero distance", {0, 0}, {1, 0}, 0, ~0, "none", {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
        // NameOf maps a null collider to "none", so hits and misses share this check. It must run
        // before the skip below, or an unexpected miss would pass unnoticed.
        EXPECT_EQ(NameOf(hit.collider), c.expect);
        if (!hit) continue;
        EXPECT_NEAR(hit.point.x, c.point.x, kEps);
        EXPECT_NEAR(hit.point.y, c.point.y, kEps);
        EXPECT_NEAR(hit.normal.x, c.normal.x, kEps);
        EXPECT_NEAR(hit.normal.y, c.normal.y, kEps);
        EXPECT_NEAR(hit.distance, c.hitDistance, kEps);
        EXPECT_NEAR(hit.fraction, c.fraction, kEps);
        // A ray has no radius, so the centre of the cast shape is the contact point itself. The
        // comparison is exact because both should hold the same value.
        EXPECT_EQ(hit.centroid, hit.point);
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

TEST_F(Board, CircleCastStopsWhereTheCircleFirstTouches) {
    struct Case {
        CastCase cast;
        float radius;
        // Expected centre of the circle when it touches, equal to origin + direction *
        // hitDistance.
        Vec2 centroid;
    };
    // In the corner row the centre stops at y = 4 - 0.4 = 3.6, and the normal runs from the corner
    // to the centre: (0.3, -0.4) / 0.5 = (0.6, -0.8). At x = 1.6 the gap to the edge is 0.6, more
    // than the radius, so that circle passes. The row starting at 4.6 overlaps A, which is
    // skipped, and it reaches D after 6.5 - 4.6 = 1.9.
    const Case cases[] = {
        {{"circle", {0, 0}, {1, 0}, 10, ~0, "A", {4, 0}, {-1, 0}, 3.5f, 0.35f}, 0.5f, {3.5f, 0}},
        {{"box face off centre", {0.9f, 0}, {0, 1}, 10, ~0, "B", {0.9f, 4}, {0, -1}, 3.5f, 0.35f},
         0.5f,
         {0.9f, 3.5f}},
        // Past the box's edge the circle meets its corner (1, 4): 0.3 across, so 0.4 below.
        {{"box corner", {1.3f, 0}, {0, 1}, 10, ~0, "B", {1, 4}, {0.6f, -0.8f}, 3.6f, 0.36f},
         0.5f,
         {1.3f, 3.6f}},
        {{"passes the corner", {1.6f, 0}, {0, 1}, 10, ~0, "none", {}, {}, 0, 0}, 0.5f, {}},
        {{"overlapping A at the start",
          {4.6f, 0},
          {1, 0},
          10,
          ~0,
          "D",
          {7, 0},
          {-1, 0},
          1.9f,
          0.19f},
         0.5f,
         {6.5f, 0}},
        {{"layer mask", {0, 0}, {1, 0}, 10, 1 << 0, "D", {7, 0}, {-1, 0}, 6.5f, 0.65f},
         0.5f,
         {6.5f, 0}},
        {{"zero radius is a ray", {0, 0}, {1, 0}, 10, ~0, "A", {4, 0}, {-1, 0}, 4, 0.4f},
         0,
         {4, 0}},
        {{"unlimited", {0, 0}, {0, 1}, INFINITY, ~0, "B", {0, 4}, {0, -1}, 3.8f, 0},
         0.2f,
         {0, 3.8f}},
        {{"turned box", {0, 0.3f}, {-1, 0}, 10, ~0, "C", {-4.5f, 0.3f}, {1, 0}, 4.3f, 0.43f},
         0.2f,
         {-4.3f, 0.3f}},
    };
    for (const auto& k : cases) {
        const CastCase& c = k.cast;
        SCOPED_TRACE(c.name);
        auto hit = Physics2D::CircleCast(c.origin, k.radius, c.direction, c.distance, c.mask);
        EXPECT_EQ(NameOf(hit.collider), c.expect);
        if (!hit) continue;
        EXPECT_NEAR(hit.point.x, c.point.x, kEps);
        EXPECT_NEAR(hit.point.y, c.point.y, kEps);
        EXPECT_NEAR(hit.normal.x, c.normal.x, kEps);
        EXPECT_NEAR(hit.normal.y, c.normal.y, kEps);
        EXPECT_NEAR(hit.distance, c.hitDistance, kEps);
        EXPECT_NEAR(hit.fraction, c.fraction, kEps);
        // Checked apart from the contact point, since the two differ whenever the radius is not 0.
        EXPECT_NEAR(hit.centroid.x, k.centroid.x, kEps);
        EXPECT_NEAR(hit.centroid.y, k.centroid.y, kEps);
    }
}

// The trigger stands in front of the solid circle, so turning the flag off must change the answer
// from "Trigger" to "Solid" and not merely lose the hit.
TEST_F(PhysicsTest, TriggersAreQueriedOnlyWhileQueriesHitTriggers) {
    Circle("Trigger", {3, 0}, 1)->SetTrigger(true);
    Circle("Solid", {6, 0}, 1);
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}).collider), "Trigger");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({3, 0})), "Trigger");
    // This flag is static and outlives the test. The fixture's Reset sets it back to true, so the
    // test need not restore it.
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}).collider), "Solid");
    EXPECT_EQ(NameOf(Physics2D::CircleCast({0, 0}, 0.1f, {1, 0}).collider), "Solid");
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
}

// First covers y from 0 to 1 and Second from -1 to 0, so a ray at y = 0 meets both at the same
// distance. Creation order then decides, which keeps the result repeatable.
TEST_F(PhysicsTest, EqualHitsGoToTheOlderCollider) {
    Box("First", {3, 0.5f}, {1, 1});
    Box("Second", {3, -0.5f}, {1, 1});
    // The ray runs along the boundary between the two boxes' faces at x = 2.5.
    auto hit = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_EQ(NameOf(hit.collider), "First");
}

// A circle containing the query point counts as surface distance 0, so three circles tie for first
// place. Centre distance puts Around (0.5) ahead of the two at 1, and age puts AroundOld ahead of
// Twin. Outside is left out because its surface is 4.5 away, beyond the query radius of 2.
TEST_F(PhysicsTest, OverlapCircleAllIsOrderedBySurfaceDistanceThenCentreThenAge) {
    Circle("Near", {1, 0}, 0.5f);    // surface 0.5 away
    Circle("Far", {0, 2}, 0.5f);     // surface 1.5 away
    Circle("Around", {0.5f, 0}, 3);  // contains the point, centre 0.5 away
    Circle("AroundOld", {0, 1}, 3);  // contains the point, centre 1 away
    Circle("Twin", {0, -1}, 3);      // as AroundOld, created later
    Circle("Outside", {0, 5}, 0.5f);
    std::vector<std::string> names;
    for (auto* c : Physics2D::OverlapCircleAll({0, 0}, 2)) names.push_back(NameOf(c));
    EXPECT_EQ(names, (std::vector<std::string>{"Around", "AroundOld", "Twin", "Near", "Far"}));
    // The single-result query must agree with the first entry of the ordered list.
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({0, 0}, 2)), "Around");
    // The top of Outside is at y = 5.5, which is 0.5 from this centre and out of reach of 0.4. The
    // next query is 0.4 away with radius 0.5 and touches it.
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({0, 6}, 0.4f)), "none");
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({0, 5.9f}, 0.5f)), "Outside");
}

// The sample points lie where a bounding box or a convex hull would give a different answer from
// the true outline.
TEST_F(PhysicsTest, OverlapQueriesTestTheExactShapes) {
    Box("Diamond", {0, 0}, {2, 2}, 45);  // corners at distance sqrt 2 along the axes
    auto* poly = Object("L", {10, 0})->AddComponent<engine::PolygonCollider2D>();
    // Points are local to the object at (10, 0), so the notch of the L covers x 11 to 12 and y 1
    // to 2 in the world.
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // concave L
    const struct {
        Vec2 point;
        float radius;
        const char* expect;
    } cases[] = {
        {{1.3f, 0}, 0, "Diamond"},      // inside the turned box, outside its unturned square
        {{0.9f, 0.9f}, 0, "none"},      // inside the unturned square only
        {{0.9f, 0.9f}, 0.25f, "none"},  // 0.27 from the edge x + y = sqrt 2
        {{0.9f, 0.9f}, 0.3f, "Diamond"}, {{10.5f, 1.5f}, 0, "L"},
        {{11.5f, 1.5f}, 0, "none"},  // in the notch of the L
        {{11.5f, 1.5f}, 0.45f, "none"},  {{11.5f, 1.5f}, 0.55f, "L"},
    };
    // Radius 0 makes OverlapCircle a plain point test. The centre of the notch is 0.5 from the
    // nearest edges, so radius 0.45 misses the L and 0.55 reaches it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " r " << c.radius);
        EXPECT_EQ(NameOf(Physics2D::OverlapCircle(c.point, c.radius)), c.expect);
    }
    // The collider's own OverlapPoint also takes world coordinates: x = 10.2 is local 0.2, in the
    // upright of the L, and 11.2 is local 1.2, in the notch.
    EXPECT_TRUE(poly->OverlapPoint({10.2f, 1.8f}));
    EXPECT_FALSE(poly->OverlapPoint({11.2f, 1.8f}));
}

// A concave outline handled as convex pieces has seams inside it. A cast must ignore those seams,
// yet still meet the real faces of the notch.
TEST_F(PhysicsTest, ConcavePolygonCastsSeeTheOutlineNotItsPieces) {
    auto* poly = Object("L", {0, 0})->AddComponent<engine::PolygonCollider2D>();
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // From inside the L the ray leaves it: the pieces' inner edges are not hits.
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0.5f}, {1, 0}, 10));
    // The swept circle starts wholly inside, so leaving through the outline at y = 2 is not a hit
    // either.
    EXPECT_FALSE(Physics2D::CircleCast({0.5f, 0.5f}, 0.1f, {0, 1}, 10));
    // From the notch the ray meets the inner corner's faces.
    auto hit = Physics2D::Raycast({1.5f, 1.5f}, {-1, 0}, 10);
    EXPECT_EQ(NameOf(hit.collider), "L");
    EXPECT_NEAR(hit.point.x, 1, kEps);
    EXPECT_NEAR(hit.normal.x, 1, kEps);
}

// No frame is run here, so each query must itself pick up the changes made before it. That depends
// on autoSyncTransforms, which the fixture sets to true. The distances follow the circle's near
// edge: 5 - 1 = 4, 6 - 1 = 5, 6 - 2 = 4.
TEST_F(PhysicsTest, QueriesSeeTransformAndShapeChangesWithoutAStep) {
    auto* c = Circle("Pin", {5, 0}, 1);
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).distance, 4, kEps);
    c->transform()->SetPosition({6, 0, 0});
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).distance, 5, kEps);
    c->SetRadius(2);
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).distance, 4, kEps);
    // The offset moves the centre to x = 5 while the radius stays 2, so the edge is at 3.
    c->SetOffset({-1, 0});
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).distance, 3, kEps);
    // Scale acts on offset and radius alike: the centre is 6 - 0.5 = 5.5 and the edge 5.5 - 1 =
    // 4.5.
    c->transform()->SetLocalScale({0.5f, 0.25f, 1});  // radius 1, offset -0.5
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).distance, 4.5f, kEps);

    // A parent that moves or turns takes its children's colliders along.
    auto* parent = Object("Board", {0, 0});
    c->transform()->SetParent(parent->transform());
    // The circle rises to y = 3 with radius 1, so its lowest point is at y = 2 and a ray along y =
    // 0 passes beneath it.
    parent->transform()->SetPosition({0, 3, 0});
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    parent->transform()->SetEulerAngles({0, 0, 90});  // the pin now sits above the board, at (0, 9)
    // The offset turns with the parent too, so the circle's centre is at y = 3 + 6 - 0.5 = 8.5,
    // below the object's own position.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, 8.5f})), "Pin");
}

// Disabling the component and deactivating its object are separate switches. Each is turned off
// and on again, to show that the collider returns to the queries.
TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreNotQueried) {
    auto* c = Circle("Pin", {5, 0}, 1);
    c->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_FALSE(c->OverlapPoint({5, 0}));
    c->SetEnabled(true);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    c->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));
    // Destruction is deferred: the object stays queryable until the frame below has run. After
    // that frame, c must not be used.
    engine::Object::Destroy(c->gameObject());
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));  // until the end of the frame
    Frames(1);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
}

// A shape without area cannot be hit, but it must recover once its size or scale gives it area
// again.
TEST_F(PhysicsTest, ShapesWithoutAreaAreIgnoredWithAWarning) {
    auto* box = Box("Flat", {3, 0}, {0, 2});
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_TRUE(log.Contains("BoxCollider2D on 'Flat' has no area"));
    box->SetSize({1, 2});
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));
    auto* poly = Object("Line", {0, 3})->AddComponent<engine::PolygonCollider2D>();
    // Three points on one line enclose nothing, so even a query lying exactly on that line finds
    // no collider.
    poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(Physics2D::OverlapPoint({1, 3}));
    // A scale passing through 0 is said once, not at every rebuild.
    auto* dot = Circle("Dot", {0, -3}, 0.5f);
    dot->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(Physics2D::OverlapPoint({0, -3}));
    // Changing the offset forces another rebuild while the scale is still 0. The count below shows
    // that it does not log a second warning.
    dot->SetOffset({0.1f, 0});
    EXPECT_FALSE(Physics2D::OverlapPoint({0, -3}));
    EXPECT_EQ(log.Count("CircleCollider2D on 'Dot' has no area"), 1u);
    dot->transform()->SetLocalScale({1, 1, 1});
    // The circle now has radius 0.5 around (0.1, -3), so the query point is 0.1 from its centre.
    EXPECT_TRUE(Physics2D::OverlapPoint({0, -3}));
}

TEST_F(PhysicsTest, LayerMaskNamesTheProjectLayers) {
    EXPECT_EQ(engine::LayerMask::NameToLayer("Pins"), 8);
    EXPECT_EQ(engine::LayerMask::GetMask({"Pins", "WinCheck"}), (1 << 8) | (1 << 9));
    // An unknown layer name adds no bit and leaves the known ones in place.
    EXPECT_EQ(engine::LayerMask::GetMask({"Pins", "NoSuchLayer"}), 1 << 8);
    EXPECT_EQ(engine::LayerMask::LayerToName(2), "Ignore Raycast");
    Circle("Pin", {5, 0}, 1, engine::LayerMask::NameToLayer("Pins"));
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, engine::LayerMask::GetMask({"Pins"})));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10, engine::LayerMask::GetMask({"Docks"})));
    // The object's layer is read at query time.
    Physics2D::OverlapPoint({5, 0})->gameObject()->SetLayer(
        engine::LayerMask::NameToLayer("Docks"));
    // The mask that missed the pin a moment ago now finds it, although no frame has run and the
    // collider was not touched.
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, engine::LayerMask::GetMask({"Docks"})));
}

}  // namespace
