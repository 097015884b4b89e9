// Pointer routing: a press captures the topmost collider under the pointer (of overlapping ones
// at one depth, the one pressed nearest its middle); drags follow it wherever the pointer goes;
// the release ends it. The UI may claim a press first.
#include "engine/input/pointer_router.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Input;
using engine::PointerRouter;
using engine::Vec2;
using engine::Vec3;
using physicstest::PhysicsTest;

// Checks how pointer events become OnMouseDown, OnMouseDrag and OnMouseUp calls, which a recording
// behaviour appends to this one list as the object's name and the event. A test places circles
// before a camera, queues an event at the pixel of a world point, then runs a frame so that the
// event is delivered. Take() hands over the list and leaves it empty, so an expectation sees only
// what came since the last Take(). The list outlives a test, so SetUp clears it.
std::vector<std::string> g_mouse;

class MouseRecorder : public engine::Behaviour {
    ENGINE_COMPONENT(MouseRecorder)
  public:
    void OnMouseDown() override { Log("down"); }
    void OnMouseDrag() override { Log("drag"); }
    void OnMouseUp() override { Log("up"); }

  private:
    void Log(const char* what) { g_mouse.push_back(gameObject()->name + " " + what); }
};

class Pointer : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        g_mouse.clear();
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<engine::Camera>();  // 1080x1920, 192 pixels per unit
    }
    engine::CircleCollider2D* Target(const std::string& name, Vec2 at, float z = 0, int layer = 0) {
        auto* c = Circle(name, at, 0.5f, layer);
        // Circle() takes a 2D position only, so the depth that decides between overlapping targets
        // is set afterwards.
        c->transform()->SetPosition({at.x, at.y, z});
        c->gameObject()->AddComponent<MouseRecorder>();
        return c;
    }
    // Input events carry pixels: at 192 pixels per unit, a world x of 0.2 lies 38.4 pixels from
    // the screen's centre.
    Vec2 Pixel(Vec2 world) const {
        Vec3 p = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {p.x, p.y};
    }
    void Press(Vec2 world) {
        Input::QueuePointerDown(Pixel(world));
        Frames(1);
    }
    void Move(Vec2 world) {
        Input::QueuePointerMove(Pixel(world));
        Frames(1);
    }
    void Release() {
        // The up event reuses the pointer's current position, so letting go adds no movement of
        // its own.
        Input::QueuePointerUp(Vec2(Input::mousePosition()));
        Frames(1);
    }
    static std::vector<std::string> Take() { return std::exchange(g_mouse, {}); }

    engine::Camera* camera = nullptr;
};

TEST_F(Pointer, PressDragAndReleaseGoToThePressedColliderWhereverThePointerGoes) {
    Target("Rope", {0, 0});
    Target("Other", {3, 0});
    Press({0.2f, 0.1f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope down"}));
    EXPECT_EQ(PointerRouter::pressedObject()->name, "Rope");
    // Drags come on every held frame, moved or not: these two still frames and the two moves make
    // the four expected below.
    Frames(2);
    Move({3, 0});  // over another collider: the press stays with the rope
    Move({9, 9});  // off every collider
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Rope drag", "Rope drag", "Rope drag", "Rope drag"}));
    Release();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope up"}));
    EXPECT_EQ(PointerRouter::pressedObject(), nullptr);
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Pointer, APressOnNothingCapturesNothing) {
    Target("Rope", {0, 0});
    Press({2, 2});
    // Passes over the rope with the button held: capture is decided at the press, so this must not
    // start one.
    Move({0, 0});
    Release();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Pointer, ThePressGoesToTheTopmostCollider) {
    struct Case {
        const char* name;
        float zFirst, zSecond;
        float pressX;  // First is centred at 0, Second at 0.3
        const char* expect;
    };
    // The centres are 0.3 apart and the radius is 0.5, so every press lies inside both circles.
    // Depth is compared first: at 0.02 Second wins at z -1, though its middle is 0.28 away. At
    // equal depth distance decides: a press at 0.1 is 0.1 from First and 0.2 from Second.
    const Case cases[] = {
        {"nearer the camera wins", 0, -1, 0.15f, "Second"},
        {"nearer the camera wins, whatever the order", -1, 0, 0.15f, "First"},
        {"nearer the camera wins, however near the other's middle", 0, -1, 0.02f, "Second"},
        {"same depth: the one pressed nearer its middle", 0, 0, 0.1f, "First"},
        {"same depth, nearer the newer one's middle", 0, 0, 0.2f, "Second"},
        {"same depth, halfway: the newer one", 0, 0, 0.15f, "Second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* first = Target("First", {0, 0}, c.zFirst);
        auto* second = Target("Second", {0.3f, 0}, c.zSecond);
        Press({c.pressX, 0});
        Release();
        EXPECT_EQ(Take(), (std::vector<std::string>{std::string(c.expect) + " down",
                                                    std::string(c.expect) + " up"}));
        engine::Object::Destroy(first->gameObject());
        engine::Object::Destroy(second->gameObject());
        // Destroyed objects last until the end of the frame; without this one they would still
        // overlap the next case's targets.
        Frames(1);
    }
}

TEST_F(Pointer, WhichCollidersHearThePointer) {
    auto* target = Target("Rope", {0, 0});
    auto pressed = [&] {
        Press({0, 0});
        Release();
        // Taking the list also empties it, so one check's callbacks cannot count for the next.
        return !Take().empty();
    };
    EXPECT_TRUE(pressed());
    target->SetTrigger(true);  // triggers hear it while queries hit triggers
    EXPECT_TRUE(pressed());
    engine::Physics2D::queriesHitTriggers = false;
    EXPECT_FALSE(pressed());
    // The target stays a trigger from here on, so this must be back on or the later checks would
    // fail to hear it for the wrong reason.
    engine::Physics2D::queriesHitTriggers = true;
    camera->eventMask = 0;  // a deaf camera
    EXPECT_FALSE(pressed());
    camera->eventMask = ~0;
    camera->cullingMask = ~1;  // the camera does not see layer 0
    EXPECT_FALSE(pressed());
    camera->cullingMask = ~0;
    target->gameObject()->SetLayer(engine::Physics2D::kIgnoreRaycastLayer);
    EXPECT_FALSE(pressed());
    target->gameObject()->SetLayer(0);
    camera->SetEnabled(false);  // no camera at all
    EXPECT_FALSE(pressed());
    camera->SetEnabled(true);
    // With every setting restored the target is heard again, so the silences above came from the
    // settings.
    EXPECT_TRUE(pressed());
}

TEST_F(Pointer, AnIgnoreRaycastColliderDoesNotShadowTheOneBelow) {
    Target("Below", {0, 0}, 0);
    // At z -1 the veil would win on depth, so its layer has to rule it out before the topmost
    // collider is picked.
    Target("Veil", {0, 0}, -1, engine::Physics2D::kIgnoreRaycastLayer);
    Press({0, 0});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Below down"}));
    Release();
}

TEST_F(Pointer, TheUiClaimsAPressFirst) {
    Target("Rope", {0, 0});
    // No press lands on this pixel, so the comparison below also proves that the hook was called.
    Vec2 seen{-1, -1};
    PointerRouter::SetUiClaimHook([&](Vec2 pixel) {
        seen = pixel;
        return true;
    });
    Press({0, 0});
    Move({1, 1});
    Release();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(seen, Pixel({0, 0}));
    // Replacing the hook also lets go of the one that refers to the local variable above, before
    // the test returns.
    PointerRouter::SetUiClaimHook([](Vec2) { return false; });
    Press({0, 0});
    Release();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope down", "Rope up"}));
}

TEST_F(Pointer, PressAndReleaseInOneFrameStillGiveDownAndUp) {
    Target("Rope", {0, 0});
    Input::QueuePointerDown(Pixel({0, 0}));
    Input::QueuePointerUp(Pixel({0, 0}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope down", "Rope up"}));
}

TEST_F(Pointer, APressedObjectThatGoesAwayEndsThePressQuietly) {
    auto* target = Target("Rope", {0, 0});
    Press({0, 0});
    Take();
    engine::Object::Destroy(target->gameObject());
    Frames(1);  // still there during this frame: one more drag
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope drag"}));
    Frames(2);
    Release();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(PointerRouter::pressedObject(), nullptr);
}

TEST_F(Pointer, EveryBehaviourOfThePressedObjectHearsIt) {
    auto* target = Target("Rope", {0, 0});
    // Both recorders log the same object name, so hearing it twice is the proof that each was
    // called.
    auto* second = target->gameObject()->AddComponent<MouseRecorder>();
    second->SetEnabled(false);  // disabled behaviours hear it too, as with trigger callbacks
    Press({0, 0});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Rope down", "Rope down"}));
    Release();
}

}  // namespace
