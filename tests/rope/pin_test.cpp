// Pins: lit state shared by ropes, haptics on the off-to-lit change, skin colours, the hint
// marker's layers, the range marker, the collider pause, and the skin visual's placement.
#include <algorithm>

#include "engine/physics/circle_collider2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/project_settings.h"
#include "flow/game_manager.h"
#include "tests/rope/rope_fixture.h"

namespace ropetest {
namespace {

// A board loaded with this node gives its pins a skin mesh in m_renderer. Without it m_renderer
// stays null and the pin draws its plain sprite.
Json RootNode() {
    return Json::parse(R"({"name": "Root", "components": [{"type": "GameManager",
        "stringSkins": "catalogs/string_skins.json", "boardSkins": "catalogs/board_skins.json",
        "pinSkins": "catalogs/pin_skins.json"}]})");
}

class PinTest : public RopeTest {
protected:
    // Load has to run before the lookups, since pin, a and b point at objects of the board just
    // loaded. Tests that build their own board skip this helper, and pin stays null until they set
    // it.
    void LoadBoard(bool withRoot) {
        std::vector<Json> objects;
        if (withRoot) objects.push_back(RootNode());
        objects.push_back(PinNode("P", 1, 1));
        objects.push_back(RopeNode("RopeA", -2, -2));
        objects.push_back(RopeNode("RopeB", 2, -2));
        Load(objects);
        pin = PinAt("P");
        a = Rope("RopeA");
        b = Rope("RopeB");
    }
    // A running count, so tests take a baseline first and compare differences rather than absolute
    // values.
    size_t Ticks() const { return HapticCount(engine::HapticTypes::LightImpact); }
    int HintLayer() const { return pin->hintParticle->gameObject()->layer(); }
    Pin* pin = nullptr;
    PullRope* a = nullptr;
    PullRope* b = nullptr;
};

TEST_F(PinTest, TwoRopesShareTheLightAndTheLastOnePutsItOut) {
    LoadBoard(true);
    ASSERT_NE(pin->m_renderer.get(), nullptr);
    engine::Material* m = pin->m_renderer->material();
    // Both colours are read while the pin is still dark. They are the reference for the restore
    // checks after the last rope leaves.
    engine::Color dark = m->color(), darkEmission = m->GetColor("_EmissionColor");
    size_t ticks = Ticks();
    pin->ActivatePin(a);
    pin->ActivatePin(b);
    // Two activations give one tick, because the second rope finds the pin already lit.
    EXPECT_EQ(Ticks(), ticks + 1);
    EXPECT_EQ(m->color(), engine::Color::white());
    // Comparing as Color32 checks the emission in whole byte steps instead of exact floats.
    EXPECT_EQ(engine::Color32(m->GetColor("_EmissionColor")), (engine::Color32{145, 145, 145, 255}));
    EXPECT_TRUE(pin->pinGlow->activeSelf());
    // Rope b is still listed, so removing a must leave the pin lit and its colour unchanged.
    pin->DeactivatePin(a);
    EXPECT_TRUE(pin->IsOn());
    EXPECT_EQ(m->color(), engine::Color::white());
    pin->DeactivatePin(b);
    EXPECT_FALSE(pin->IsOn());
    EXPECT_FALSE(pin->GetRopesSnapped());
    EXPECT_EQ(m->color(), dark);
    EXPECT_EQ(m->GetColor("_EmissionColor"), darkEmission);
    EXPECT_FALSE(pin->pinGlow->activeSelf());
    // Going dark adds no tick, so the total is still one above the baseline.
    EXPECT_EQ(Ticks(), ticks + 1);
}

TEST_F(PinTest, ActivatingTwiceWithOneRopeListsItOnceAndRaisesTheEventTwice) {
    LoadBoard(true);
    int events = 0;
    pin->OnActivatePin.AddListener([&](Pin* p) {
        EXPECT_EQ(p, pin);
        ++events;
    });
    size_t ticks = Ticks();
    pin->ActivatePin(a);
    pin->ActivatePin(a);
    // A repeated activation must not add a second entry, or a single DeactivatePin would leave the
    // pin lit. The event has no such filter and reaches listeners both times.
    EXPECT_EQ(pin->ropesSnapped.size(), 1u);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(Ticks(), ticks + 1);
}

TEST_F(PinTest, HintMarkerHidesWhileLitAndShowsOnEveryRelease) {
    LoadBoard(true);
    const int hidden = engine::ProjectSettings::NameToLayer("HideLayer");
    const int drawn = engine::ProjectSettings::NameToLayer("Default");
    EXPECT_FALSE(pin->hintParticle->gameObject()->activeSelf());
    pin->DeactivatePin(a);  // dark pin: nothing changes, hint or not
    pin->ActivateHint();
    EXPECT_TRUE(pin->hintParticle->gameObject()->activeSelf());
    EXPECT_TRUE(pin->m_hintActive);
    // The layer is recorded rather than assumed, because the point is only that releasing a rope
    // from a dark pin doesn't touch it.
    int before = HintLayer();
    pin->DeactivatePin(a);
    EXPECT_EQ(HintLayer(), before);
    pin->ActivatePin(a);
    EXPECT_EQ(HintLayer(), hidden);
    pin->ActivatePin(b);
    pin->DeactivatePin(a);  // still lit by B, yet the marker is drawn again
    EXPECT_TRUE(pin->IsOn());
    EXPECT_EQ(HintLayer(), drawn);
    pin->DeactivatePin(b);
    EXPECT_EQ(HintLayer(), drawn);
    // Hiding works through the layer alone, so the hint itself remains active through every
    // activation and release.
    EXPECT_TRUE(pin->m_hintActive);
}

TEST_F(PinTest, WithoutTheRootThePinShowsItsPlainSprite) {
    LoadBoard(false);
    EXPECT_EQ(pin->m_renderer.get(), nullptr);
    EXPECT_TRUE(pin->m_spriterender->enabled());
    // With no skin material to recolour, lighting shows only through pinGlow. The sprite colour
    // must stay as it was.
    engine::Color sprite = pin->m_spriterender->color;
    int events = 0;
    pin->OnActivatePin.AddListener([&](Pin*) { ++events; });
    pin->ActivatePin(a);
    EXPECT_TRUE(pin->IsOn());
    EXPECT_TRUE(pin->pinGlow->activeSelf());
    EXPECT_EQ(pin->m_spriterender->color, sprite);
    pin->DeactivatePin(a);
    EXPECT_FALSE(pin->IsOn());
    EXPECT_FALSE(pin->pinGlow->activeSelf());
    // Only the activation raises OnActivatePin; the release adds nothing to the count.
    EXPECT_EQ(events, 1);
}

TEST_F(PinTest, SkinVisualSitsOnThePinFacingTheBoard) {
    LoadBoard(true);
    EXPECT_FALSE(pin->m_spriterender->enabled());
    auto* face = dynamic_cast<engine::MeshRenderer*>(pin->m_renderer.get());
    ASSERT_NE(face, nullptr);
    // The mesh sits one level below the skin's root, so the parent is the object that carries the
    // placement under the pin.
    engine::Transform* visual = face->transform()->parent();
    ASSERT_EQ(visual->parent(), pin->transform());
    Vec3 e = visual->localEulerAngles();
    // The angle is read back in the 0 to 360 range, so -90 appears as 270.
    EXPECT_NEAR(e.y, 270, 1e-3f);  // (0, -90, 90)
    EXPECT_NEAR(e.z, 90, 1e-3f);
    // With a range marker: scale (2.5, 1, 2.5) at (0, -0.65, 0.15).
    EXPECT_EQ(visual->localScale(), (Vec3{2.5f, 1, 2.5f}));
    EXPECT_EQ(visual->localPosition(), (Vec3{0, -0.65f, 0.15f}));
    // The template compensates: the disc is centred on the pin, round and upright on screen.
    Vec3 centre = face->transform()->TransformPoint({0, 0, 0});
    // LoadBoard puts the pin at (1, 1), so the disc's centre has to land there despite the offset
    // of its parent.
    EXPECT_NEAR(centre.x, 1, 1e-3f);
    EXPECT_NEAR(centre.y, 1, 1e-3f);
    Vec3 right = face->transform()->TransformPoint({0.5f, 0, 0}) - centre;
    Vec3 up = face->transform()->TransformPoint({0, 0.5f, 0}) - centre;
    // Equal reach along x and y means round, and the two zero checks below mean no tilt.
    EXPECT_NEAR(right.x, up.y, 1e-3f);
    EXPECT_NEAR(right.y, 0, 1e-3f);
    EXPECT_NEAR(up.x, 0, 1e-3f);
    // Rules out a disc collapsed to a point, which would pass the three checks above with zeros.
    EXPECT_GT(right.x, 0.1f);
}

TEST_F(PinTest, PinWithoutRangeMarkerGetsTheOtherPlacement) {
    Json pinNode = PinNode("Bare", 0, 0);
    // The null reference takes the range marker away from the pin, which selects the second
    // placement: uniform scale and a z offset of 0.55 instead of 0.15.
    pinNode["components"] = Json{{"Pin", Json{{"m_range", nullptr}}}};
    Load({RootNode(), pinNode});
    Pin* bare = PinAt("Bare");
    ASSERT_NE(bare->m_renderer.get(), nullptr);
    engine::Transform* visual = bare->m_renderer->transform()->parent();
    EXPECT_EQ(visual->localScale(), (Vec3{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(visual->localPosition(), (Vec3{0, -0.65f, 0.55f}));
}

TEST_F(PinTest, StoredPinSkinChoosesTheTemplate) {
    // The preference is stored before the board loads, so it is already there when the pin gets
    // its skin.
    engine::Preferences::SetInt("PinSkin", 2);
    LoadBoard(true);
    EXPECT_EQ(pin->m_renderer->sharedMaterial()->path, "materials/pin_gem.json");
    // The default colour has to come from the chosen template's material, as it is what an unlit
    // pin shows.
    EXPECT_EQ(pin->m_defaultColor, pin->m_renderer->material()->color());
}

TEST_F(PinTest, RangeMarkerFollowsPlayerTriggers) {
    LoadBoard(false);
    std::vector<bool> seen;
    pin->OnRange.AddListener([&](bool in) { seen.push_back(in); });
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* col = other->AddComponent<engine::CircleCollider2D>();
    pin->RangeEntered(col);  // not tagged "Player"
    EXPECT_FALSE(pin->m_range->activeSelf());
    other->SetTag("Player");
    pin->RangeEntered(col);
    EXPECT_TRUE(pin->m_range->activeSelf());
    pin->RangeLeft(nullptr);  // docking and the tutorial call it with none
    EXPECT_FALSE(pin->m_range->activeSelf());
    // The untagged entry raised no event, so the list holds just the tagged entry and the exit.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A dragged handle passing close by: only the pin's range trigger decides, not contacts with
// the pin's own solid collider, so the marker stays up for as long as the handle is in range.
TEST_F(PinTest, DraggedHandleShowsTheRangeMarkerWhileInRange) {
    // The handle moves along y = -2, which keeps it 0.25 below the pin. At x = -1 the distance is
    // about 1.03, well outside the range of 0.6.
    Load({PinNode("P", 0, -1.75f), RopeNode("Rope", -2, -2)});
    pin = PinAt("P");
    PullRope* rope = Rope("Rope");
    std::vector<bool> seen;
    pin->OnRange.AddListener([&](bool in) { seen.push_back(in); });
    Press(-2, -2);
    struct Stop {
        float x;
        bool inRange;
    };
    // Handle-to-pin distances: 0.25 at x = 0 (overlapping the pin's collider), 0.39 at x = 0.3,
    // 0.55 at x = 0.5 (range 0.4 + handle range 0.2 = 0.6), far at x = 1.5.
    for (Stop stop : {Stop{-1, false}, Stop{0, true}, Stop{0.3f, true}, Stop{0.5f, true}, Stop{1.5f, false}}) {
        AimAlong(Vec2(Handle(rope)->position()), {stop.x, -2});
        Frames(30);
        // Confirms the handle arrived before the marker is judged. Even 0.02 too far at x = 0.5
        // gives a distance of about 0.58, still in range.
        ASSERT_NEAR(Handle(rope)->position().x, stop.x, 0.02f);
        EXPECT_EQ(pin->m_range->activeSelf(), stop.inRange) << "handle at x = " << stop.x;
    }
    // A marker that flickered between stops could pass every check in the loop, but would record
    // more than one entry here.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1) << "entered the range once";
    // Must stop the test when nothing was recorded, since front() and back() on an empty vector
    // are undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front());
    EXPECT_FALSE(seen.back());
}

TEST_F(PinTest, ColliderPauseEndsAfterATenthOfASecondUnlessCalledAgain) {
    LoadBoard(false);
    ASSERT_FALSE(pin->_colliders.empty());
    engine::Collider2D* c = pin->_colliders[0];
    pin->ChangeColliders(false);
    EXPECT_FALSE(c->enabled());
    // Switching on is delayed while switching off is immediate. At 60 frames a second, 3 frames
    // are 0.05 s and the colliders are still off; after 5 more, 0.13 s have passed and they are
    // on.
    pin->ChangeColliders(true);
    Frames(3);
    EXPECT_FALSE(c->enabled());
    Frames(5);
    EXPECT_TRUE(c->enabled());
    // Re-enable pending, then switched off again within 0.1 s: they stay off.
    pin->ChangeColliders(false);
    pin->ChangeColliders(true);
    Frames(2);
    // Only about 0.03 s have passed, so this call has to cancel the pending switch-on. The 20
    // frames after it run well past the 0.1 s mark, where a surviving timer would have enabled the
    // collider.
    pin->ChangeColliders(false);
    Frames(20);
    EXPECT_FALSE(c->enabled());
}

}  // namespace
}  // namespace ropetest
