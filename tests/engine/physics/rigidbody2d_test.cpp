// Rigidbody2D: simulation written back to transforms, bodies added and removed at run time, and
// colliders following the nearest rigid body of their hierarchy.
#include "engine/scene/field_visitor.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vec2;
using engine::Vec3;
using physicstest::PhysicsTest;

TEST_F(PhysicsTest, ADynamicBodyFallsAndLandsOnAStaticBox) {
    Box("Ground", {0, -2}, {10, 1});  // top face at y = -1.5
    auto* ball = Circle("Ball", {0, 2}, 0.5f);
    auto* rb = ball->gameObject()->AddComponent<Rigidbody2D>();
    Frames(10);
    float y = ball->transform()->position().y;
    EXPECT_LT(y, 2.0f);
    EXPECT_NEAR(rb->position().y, y, 1e-5f);
    EXPECT_LT(rb->velocity().y, 0.0f);
    Frames(180);
    EXPECT_NEAR(ball->transform()->position().y, -1.0f, 0.02f);  // resting on the ground
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // The resting ball is still where queries find it.
    EXPECT_EQ(NameOf(engine::Physics2D::OverlapPoint({0, -1.0f})), "Ball");
}

TEST_F(PhysicsTest, BodySettingsAreReadAtEveryStep) {
    auto* go = Object("Puck", {0, 0});
    go->AddComponent<engine::CircleCollider2D>();
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->SetVelocity({2, 0});
    Frames(60);  // one second
    EXPECT_NEAR(go->transform()->position().x, 2.0f, 0.05f);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-4f);
    // Kinematic bodies keep their velocity and ignore gravity whatever its scale.
    rb->SetKinematic(true);
    rb->gravityScale = 1;
    EXPECT_TRUE(rb->isKinematic());
    Frames(60);
    EXPECT_NEAR(go->transform()->position().x, 4.0f, 0.1f);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-4f);
    // Static: stays put.
    rb->bodyType = RigidbodyType2D::Static;
    Frames(10);
    float x = go->transform()->position().x;
    Frames(10);
    EXPECT_EQ(go->transform()->position().x, x);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformMovesTheBody) {
    auto* ball = Circle("Ball", {0, 0}, 0.5f);
    auto* rb = ball->gameObject()->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    Frames(3);
    ball->transform()->SetPosition({5, 5, 2});
    Frames(3);
    EXPECT_NEAR(rb->position().x, 5, 1e-5f);
    EXPECT_EQ(ball->transform()->position(), Vec3(5, 5, 2));  // depth is kept
}

TEST_F(PhysicsTest, RigidBodiesComeAndGoAtRunTime) {
    auto* ball = Circle("Ball", {0, 0}, 0.5f);
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    auto* rb = ball->gameObject()->AddComponent<Rigidbody2D>();
    EXPECT_EQ(ball->attachedRigidbody(), rb);
    Frames(10);
    float fallen = ball->transform()->position().y;
    EXPECT_LT(fallen, 0.0f);
    engine::Object::Destroy(rb);
    EXPECT_EQ(ball->attachedRigidbody(), rb);  // until the end of the frame
    Frames(1);
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    float stopped = ball->transform()->position().y;
    Frames(10);
    EXPECT_EQ(ball->transform()->position().y, stopped);
    EXPECT_EQ(NameOf(engine::Physics2D::OverlapPoint({0, stopped})), "Ball");
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheNearestRigidBodyAbove) {
    auto* root = Object("Root", {0, 0});
    auto* arm = Object("Arm", {2, 0}, 0, root->transform());
    auto* tip = arm->AddComponent<engine::CircleCollider2D>();
    tip->SetRadius(0.25f);
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    EXPECT_EQ(tip->attachedRigidbody(), rb);
    rb->SetVelocity({0, 1});  // the body carries its child's collider along
    Frames(60);
    Vec3 p = arm->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, 1, 0.02f);
    EXPECT_EQ(NameOf(engine::Physics2D::OverlapPoint({p.x, p.y})), "Arm");
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2, 0}), nullptr);
    // Moving the child within its body re-shapes the body's fixture.
    rb->SetVelocity({0, 0});
    arm->transform()->SetLocalPosition({3, 0, 0});
    Vec3 q = arm->transform()->position();
    EXPECT_EQ(NameOf(engine::Physics2D::OverlapPoint({q.x, q.y})), "Arm");
    // Taken out of the hierarchy, the collider stands on its own again.
    arm->transform()->SetParent(nullptr);
    EXPECT_EQ(tip->attachedRigidbody(), nullptr);
    Frames(10);
    EXPECT_EQ(arm->transform()->position(), q);
    EXPECT_EQ(NameOf(engine::Physics2D::OverlapPoint({q.x, q.y})), "Arm");
    // A disabled rigid body lets go of its colliders too.
    auto* again = arm->AddComponent<Rigidbody2D>();
    EXPECT_EQ(tip->attachedRigidbody(), again);
    again->SetEnabled(false);
    EXPECT_EQ(tip->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, RigidbodyFieldsLoadByName) {
    auto* go = Object("Loaded", {0, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    engine::Json j = {{"bodyType", "Kinematic"}, {"gravityScale", 0}, {"mass", 2}};
    engine::FieldVisitor load(engine::FieldVisitor::Mode::Load, &j, nullptr);
    rb->VisitFields(load);
    EXPECT_TRUE(load.errors().empty());
    EXPECT_EQ(rb->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->gravityScale, 0);
    engine::Json bad = {{"bodyType", "Floating"}};
    engine::FieldVisitor loadBad(engine::FieldVisitor::Mode::Load, &bad, nullptr);
    rb->VisitFields(loadBad);
    ASSERT_EQ(loadBad.errors().size(), 1u);
    EXPECT_NE(loadBad.errors()[0].find("bodyType"), std::string::npos);
    engine::Json out = engine::Json::object();
    engine::FieldVisitor dump(engine::FieldVisitor::Mode::Dump, &out, nullptr);
    rb->VisitFields(dump);
    EXPECT_EQ(out["bodyType"], "Kinematic");
}

}  // namespace
