// VelaSingleton<T>: find or create, the object's name and persistence, duplicates destroyed as they
// wake, none after destruction or quitting, and one object however many threads ask first.
#include "sdk/core/vela_singleton.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "tests/support/engine_fixture.h"

namespace Corvane::Plugins::Vela {
namespace {

// A component that exists to exercise the template: its full dotted name yields the object's name,
// and the counter shows how often waking ran. The found instance and the quitting flag live in
// statics of the template, one set per type, so they outlast a single test unless the fixture
// resets them. PlainSingleton is the same thing without a full name.
class TestSdkSingleton : public VelaSingleton<TestSdkSingleton> {
    ENGINE_COMPONENT(TestSdkSingleton)

  public:
    static constexpr const char* kFullTypeName = "Corvane.Plugins.Vela.Tests.TestSdkSingleton";
    int wakes = 0;
    // The base call has to stay: waking in the base is what moves the object to the persistent
    // scene and destroys a duplicate. The count goes up after it returns.
    void Awake() override {
        VelaSingleton<TestSdkSingleton>::Awake();
        ++wakes;
    }
};

// Without a full name the component's own name is the object's name.
class PlainSingleton : public VelaSingleton<PlainSingleton> {
    ENGINE_COMPONENT(PlainSingleton)
};

class VelaSingletonTest : public enginetest::EngineTest {
  protected:
    // The base fixture comes first, then the application state, then both singleton types. A
    // quitting flag left by an earlier test would make Instance() return null from the start.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::Reset();
        TestSdkSingleton::ResetForTests();
        PlainSingleton::ResetForTests();
    }
    // The singletons are reset while the world still exists; the base fixture goes last, mirroring
    // SetUp.
    void TearDown() override {
        TestSdkSingleton::ResetForTests();
        PlainSingleton::ResetForTests();
        engine::Application::Reset();
        EngineTest::TearDown();
    }

    // Counts objects that are staying. One with destruction requested is still listed by the world
    // until the frame ends, so it is left out here.
    static int ObjectsNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* go : engine::World::Get().AllGameObjects())
            if (go->name == name && !go->destroyRequested()) ++n;
        return n;
    }
};

TEST_F(VelaSingletonTest, FirstRequestCreatesAPersistentObjectNamedAfterTheType) {
    TestSdkSingleton* first = TestSdkSingleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "TestSdkSingleton");
    EXPECT_EQ(first->gameObject()->scene(), engine::World::Get().dontDestroyOnLoadScene());
    EXPECT_EQ(TestSdkSingleton::Instance(), first);
    // One wake after two Instance() calls: the second returned the stored pointer and built
    // nothing.
    EXPECT_EQ(first->wakes, 1);
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 1);

    EXPECT_EQ(PlainSingleton::Instance()->gameObject()->name, "PlainSingleton");
}

TEST_F(VelaSingletonTest, AComponentAlreadyInTheSceneIsTheInstance) {
    engine::GameObject* go = engine::GameObject::Create("Services");
    auto* placed = go->AddComponent<TestSdkSingleton>();
    EXPECT_EQ(TestSdkSingleton::Instance(), placed);
    // The host object is called "Services", so a count of 0 under the type's name proves that the
    // placed component was adopted and no second object made.
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 0);
    // Waking kept it across scene loads.
    EXPECT_EQ(go->scene(), engine::World::Get().dontDestroyOnLoadScene());
}

TEST_F(VelaSingletonTest, ADuplicateIsDestroyedAsItWakesAndDoesNotEndTheInstance) {
    engine::GameObject* a = engine::GameObject::Create("A");
    auto* first = a->AddComponent<TestSdkSingleton>();
    engine::GameObject* b = engine::GameObject::Create("B");
    b->AddComponent<TestSdkSingleton>();
    // Outside a batch the component wakes inside AddComponent, so the request is already set when
    // that call returns.
    EXPECT_TRUE(b->destroyRequested());
    Frames(2);  // the duplicate's destruction (and its OnDestroy) happen at the end of the frame
    EXPECT_EQ(ObjectsNamed("B"), 0);
    // Destroying the real instance sets this flag. The duplicate's OnDestroy must not, or
    // Instance() would return null while the first is alive.
    EXPECT_FALSE(TestSdkSingleton::applicationIsQuitting());
    EXPECT_EQ(TestSdkSingleton::Instance(), first);
}

TEST_F(VelaSingletonTest, MoreThanOneFoundIsLoggedAndTheFirstAnswers) {
    // Inside a loading batch the components exist before they wake.
    engine::World::Get().BeginBatch();
    auto* first = engine::GameObject::Create("A")->AddComponent<TestSdkSingleton>();
    engine::GameObject::Create("B")->AddComponent<TestSdkSingleton>();
    // Neither component has woken, so nothing has registered itself and Instance() has to search
    // the world. It finds two, logs the error and answers with the one created first.
    EXPECT_EQ(TestSdkSingleton::Instance(), first);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[VelaSingleton] Something went really wrong  - there should never be "
                             "more than 1 singleton! Reopenning the scene might fix it."));
    // Now both wake. B finds the instance taken and is destroyed by the end of the next frame.
    engine::World::Get().EndBatch();
    Frames(1);
    EXPECT_EQ(TestSdkSingleton::Instance(), first);
    EXPECT_EQ(ObjectsNamed("B"), 0);
}

TEST_F(VelaSingletonTest, AfterTheInstanceIsDestroyedThereIsNoneAndNothingIsCreated) {
    TestSdkSingleton* instance = TestSdkSingleton::Instance();
    engine::Object::Destroy(instance->gameObject());
    Frames(1);
    // The application is not quitting here; destroying the instance sets the same flag. That stops
    // late callers from bringing the object back.
    EXPECT_TRUE(TestSdkSingleton::applicationIsQuitting());
    EXPECT_EQ(TestSdkSingleton::Instance(), nullptr);
    EXPECT_EQ(TestSdkSingleton::LiveInstance(), nullptr);
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 0);
}

TEST_F(VelaSingletonTest, NoInstanceOnceTheApplicationIsQuitting) {
    // Sent before any request, so this covers the path where no instance was ever made.
    engine::Application::NotifyQuitting();
    EXPECT_EQ(TestSdkSingleton::Instance(), nullptr);
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 0);
}

TEST_F(VelaSingletonTest, LiveInstanceNeverCreates) {
    EXPECT_EQ(TestSdkSingleton::LiveInstance(), nullptr);
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 0);
    TestSdkSingleton* instance = TestSdkSingleton::Instance();
    EXPECT_EQ(TestSdkSingleton::LiveInstance(), instance);
    // Nothing destroys the object here. The flag alone is enough to make LiveInstance() return
    // null.
    TestSdkSingleton::MarkApplicationQuitting();
    EXPECT_EQ(TestSdkSingleton::LiveInstance(), nullptr);
}

TEST_F(VelaSingletonTest, ConcurrentFirstRequestsCreateOneObject) {
    // The main thread stays out of the world meanwhile; the lock serialises the rest.
    std::vector<TestSdkSingleton*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector already has its 8 slots and is not resized, so every thread writes its own
    // element without a lock. The index is captured by value because i moves on.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = TestSdkSingleton::Instance(); });
    for (auto& t : threads) t.join();
    std::set<TestSdkSingleton*> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), 1u);
    // Eight null pointers would also collapse to one distinct value, so the size check alone is
    // not enough.
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(ObjectsNamed("TestSdkSingleton"), 1);
}

// Needs no world, so it is a plain TEST. Dots and double colons both separate segments, and a name
// with neither comes back whole.
TEST(VelaSingletonNameTest, TheObjectNameIsTheLastSegmentOfTheFullName) {
    EXPECT_EQ(detail::LastTypeNameSegment("Corvane.Plugins.Vela.VelaEventSystem"),
              "VelaEventSystem");
    EXPECT_EQ(detail::LastTypeNameSegment("Corvane::Plugins::Vela::VelaEventSystem"),
              "VelaEventSystem");
    EXPECT_EQ(detail::LastTypeNameSegment("Plain"), "Plain");
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
