// Trigger contacts: enter and exit after the physics step, on both objects, and the exits that
// disabling, destroying or losing a rigid body brings.
#include <functional>

#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Collider2D;
using engine::Vec3;
using physicstest::PhysicsTest;

std::vector<std::string> g_events;

// Writes "<label> enter|exit <other object>" for every trigger callback it gets.
class TriggerRecorder : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerRecorder)
  public:
    std::string label;
    std::function<void(Collider2D*)> onEnter;
    void OnTriggerEnter2D(Collider2D* other) override {
        g_events.push_back(label + " enter " + other->gameObject()->name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D* other) override {
        g_events.push_back(label + " exit " + other->gameObject()->name);
    }
};

class Triggers : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        g_events.clear();
        pin = Circle("Pin", {0, 0}, 0.5f);
        pin->SetTrigger(true);
        pinRecorder = pin->gameObject()->AddComponent<TriggerRecorder>();
        pinRecorder->label = "pin";
        handle = Circle("Handle", {3, 0}, 0.2f);
        body = handle->gameObject()->AddComponent<engine::Rigidbody2D>();
        body->gravityScale = 0;
        handle->gameObject()->AddComponent<TriggerRecorder>()->label = "handle";
        Step();
    }
    // Enough frames for at least one fixed step (a frame is 1/60 s, a step 1/50 s).
    static void Step() { Frames(2); }
    void MoveHandle(float x) { handle->transform()->SetPosition(Vec3(x, 0, 0)); }
    static std::vector<std::string> Take() { return std::exchange(g_events, {}); }

    engine::CircleCollider2D* pin = nullptr;
    TriggerRecorder* pinRecorder = nullptr;
    engine::CircleCollider2D* handle = nullptr;
    engine::Rigidbody2D* body = nullptr;
};

const std::vector<std::string> kEnter{"pin enter Handle", "handle enter Pin"};
const std::vector<std::string> kExit{"pin exit Handle", "handle exit Pin"};

TEST_F(Triggers, EnterOnceWhileOverlappingThenExitOnBothObjects) {
    EXPECT_TRUE(Take().empty());
    MoveHandle(0.65f);
    EXPECT_TRUE(Take().empty());  // nothing before a step
    Step();
    EXPECT_EQ(Take(), kEnter);
    MoveHandle(0.4f);
    Frames(10);
    EXPECT_TRUE(Take().empty());
    MoveHandle(0.75f);  // 0.05 clear of the pin
    Step();
    EXPECT_EQ(Take(), kExit);
}

TEST_F(Triggers, DisablingAColliderEndsItsContactsAtOnce) {
    MoveHandle(0.5f);
    Step();
    Take();
    handle->SetEnabled(false);
    EXPECT_EQ(Take(), kExit);
    Step();
    EXPECT_TRUE(Take().empty());
    handle->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), kEnter);
    // Deactivating the object: only the other side hears the exit.
    handle->gameObject()->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pin exit Handle"}));
}

TEST_F(Triggers, DestroyingAnObjectEndsItsContactsAtTheEndOfTheFrame) {
    MoveHandle(0.5f);
    Step();
    Take();
    engine::Object::Destroy(handle->gameObject());
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pin exit Handle"}));
}

TEST_F(Triggers, RemovingTheRigidBodyEndsTheContactAtTheNextStep) {
    MoveHandle(0.5f);
    Step();
    Take();
    engine::Object::Destroy(body);
    Frames(1);  // the body goes at the end of this frame
    EXPECT_EQ(handle->attachedRigidbody(), nullptr);
    Step();
    // Two static colliders do not touch: the contact is over.
    EXPECT_EQ(Take(), kExit);
    // A new rigid body brings it back.
    handle->gameObject()->AddComponent<engine::Rigidbody2D>()->gravityScale = 0;
    Step();
    EXPECT_EQ(Take(), kEnter);
}

TEST_F(Triggers, WhichPairsTouch) {
    struct Case {
        const char* name;
        engine::RigidbodyType2D type;
        bool withBody;
        bool handleTrigger;
        bool pinTrigger;
        bool touches;
    };
    const Case cases[] = {
        {"dynamic against a static trigger", engine::RigidbodyType2D::Dynamic, true, false, true,
         true},
        {"kinematic against a static trigger", engine::RigidbodyType2D::Kinematic, true, false,
         true, true},
        {"dynamic trigger against a static solid", engine::RigidbodyType2D::Dynamic, true, true,
         false, true},
        {"static-typed body", engine::RigidbodyType2D::Static, true, false, true, false},
        {"no rigid body at all", engine::RigidbodyType2D::Dynamic, false, false, true, false},
        {"no trigger on either side", engine::RigidbodyType2D::Kinematic, true, false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveHandle(3);
        if (!body && c.withBody) {
            body = handle->gameObject()->AddComponent<engine::Rigidbody2D>();
            body->gravityScale = 0;
        }
        if (body && !c.withBody) {
            engine::Object::Destroy(body);
            body = nullptr;
        }
        if (body) body->bodyType = c.type;
        Step();
        handle->SetTrigger(c.handleTrigger);
        pin->SetTrigger(c.pinTrigger);
        Take();
        MoveHandle(0.5f);
        Step();
        EXPECT_EQ(Take(), c.touches ? kEnter : std::vector<std::string>{});
    }
}

TEST_F(Triggers, StoppingBeingATriggerEndsTheContactAtTheNextStep) {
    MoveHandle(0.5f);
    Step();
    Take();
    pin->SetTrigger(false);
    EXPECT_TRUE(Take().empty());
    Step();
    EXPECT_EQ(Take(), kExit);
}

TEST_F(Triggers, AHandlerMayChangeTheWorld) {
    // The pin turns the handle's collider off as soon as it enters: the handle hears nothing,
    // since its side of the contact ended before its turn came.
    pinRecorder->onEnter = [](Collider2D* other) { other->SetEnabled(false); };
    MoveHandle(0.5f);
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"pin enter Handle", "pin exit Handle"}));
    // Or destroys things and adds bodies; nothing of it reaches Box2D mid-step. The handle still
    // hears its enter (it exists until the end of the frame) but not its own exit.
    pinRecorder->onEnter = [](Collider2D* other) {
        engine::Object::Destroy(other->gameObject());
        engine::GameObject::Create("Spawned")->AddComponent<engine::Rigidbody2D>();
    };
    handle->SetEnabled(true);
    Step();
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pin enter Handle", "handle enter Pin",
                                                "pin exit Handle"}));
}

TEST_F(Triggers, AThrowingHandlerIsLoggedAndOthersStillHear) {
    pinRecorder->onEnter = [](Collider2D*) { throw std::runtime_error("boom"); };
    MoveHandle(0.5f);
    Step();
    EXPECT_EQ(Take(), kEnter);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "OnTriggerEnter2D of TriggerRecorder on 'Pin' failed: boom"));
}

}  // namespace
