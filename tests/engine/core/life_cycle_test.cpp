// Life-cycle order: which hooks run, in which order, for each state change of an object.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

// A single list into which the probes below write their life-cycle calls as "name.Hook", in the
// order the engine makes them. The tests change an object's state, let frames pass and compare the
// list, usually clearing it first so that only the calls of one step remain. Being global, it
// outlives each test and is emptied in SetUp. Later tests also cover deferred destruction, lookups
// by name, path, tag and type, and the rules for changing parents.
std::vector<std::string> g_calls;

class Probe : public engine::Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    // Read at the moment of each call, so hooks that run inside AddComponent are still recorded
    // under the default "p".
    std::string tagName = "p";
    void Awake() override { g_calls.push_back(tagName + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tagName + ".OnEnable"); }
    void Start() override { g_calls.push_back(tagName + ".Start"); }
    void Update() override { g_calls.push_back(tagName + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tagName + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tagName + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tagName + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tagName + ".OnDestroy"); }
};

// A behaviour that fails in Update must not stop the others.
class Thrower : public engine::Behaviour {
    ENGINE_COMPONENT(Thrower)
public:
    void Update() override { throw std::runtime_error("boom"); }
};

using Calls = std::vector<std::string>;

class LifeCycleTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The fixture's own set-up goes first; whatever it might cause to be recorded is then
        // dropped by the clear.
        EngineTest::SetUp();
        g_calls.clear();
    }
    // The name is set only after AddComponent returns. On an active object Awake and OnEnable have
    // by then been recorded as "p", so tests that give another name either clear the list or add
    // the probe to an inactive object.
    Probe* Make(engine::GameObject* go, const std::string& name) {
        auto* p = go->AddComponent<Probe>();
        p->tagName = name;
        return p;
    }
};

struct StateCase {
    const char* name;
    bool objectActive;  // the object's state when the behaviour is added
    bool disableAtOnce; // the behaviour is disabled right after being added
    Calls whenAdded;    // calls made by AddComponent (and the disabling)
    Calls firstFrame;   // calls made by the next frame (1/60 s: no fixed step yet)
};

TEST_F(LifeCycleTest, StatesProduceTheirCalls) {
    const StateCase cases[] = {
        {"active and enabled", true, false, {"p.Awake", "p.OnEnable"}, {"p.Start", "p.Update", "p.LateUpdate"}},
        {"inactive object", false, false, {}, {}},
        {"disabled at once", true, true, {"p.Awake", "p.OnEnable", "p.OnDisable"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the engine and the list are both reset by hand; otherwise
        // probes from earlier cases would add their calls to this one.
        engine::EngineRuntime::ResetForTests();
        g_calls.clear();
        auto* go = engine::GameObject::Create("o");
        go->SetActive(c.objectActive);
        auto* p = go->AddComponent<Probe>();
        if (c.disableAtOnce) p->SetEnabled(false);
        EXPECT_EQ(g_calls, c.whenAdded);
        g_calls.clear();
        Frames(1);
        EXPECT_EQ(g_calls, c.firstFrame);
    }
}

TEST_F(LifeCycleTest, ActivationRunsAwakeOnceAndEnableDisablePairs) {
    auto* go = engine::GameObject::Create("o");
    // Inactive before the probe is added, so Awake is held back until activation and is recorded
    // under the name "a".
    go->SetActive(false);
    Make(go, "a");
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    go->SetActive(false);
    go->SetActive(true);
    // A second activation gives OnEnable but no Awake, which runs once in a component's life.
    EXPECT_EQ(g_calls, (Calls{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifeCycleTest, ParentDeactivationReachesChildrenAndRestoresThem) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", parent->transform());
    Make(child, "c");
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->SetActive(false);  // stays off when the parent comes back
    parent->SetActive(true);
    // Only one call in all: the child was already inactive through its parent when it was switched
    // off itself, and its own flag kept it off when the parent returned.
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable"}));
    child->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifeCycleTest, StartRunsBeforeFirstUpdateOnlyOnce) {
    auto* go = engine::GameObject::Create("o");
    Make(go, "p");
    Frames(3);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Start"), 1);
    auto start = std::find(g_calls.begin(), g_calls.end(), "p.Start");
    auto update = std::find(g_calls.begin(), g_calls.end(), "p.Update");
    EXPECT_LT(start, update);
}

TEST_F(LifeCycleTest, DisabledBeforeFirstFrameStartsWhenEnabled) {
    auto* go = engine::GameObject::Create("o");
    auto* p = Make(go, "p");
    p->SetEnabled(false);
    Frames(2);
    // Start is held back while the behaviour is disabled, not skipped: it runs in the first frame
    // after enabling.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Start"), 0);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Start"), 1);
}

TEST_F(LifeCycleTest, FixedUpdateFollowsTheAccumulator) {
    auto* go = engine::GameObject::Create("o");
    Make(go, "p");
    Frames(60);  // one second at 1/60 s: 50 fixed steps of 0.02 s
    // Fixed steps follow the accumulated time and not the frame count: 1 s / 0.02 s = 50, while
    // Update runs once in each of the 60 frames.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.FixedUpdate"), 50);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Update"), 60);
}

TEST_F(LifeCycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* go = engine::GameObject::Create("o");
    auto* child = engine::GameObject::Create("child", go->transform());
    Make(go, "p");
    Make(child, "c");
    // These handles can be asked whether their object is alive after it is gone; the raw pointers
    // go and child must not be used after that frame.
    engine::ObjectPtr<engine::GameObject> handle(go);
    engine::ObjectPtr<Probe> probe(child->GetComponent<Probe>());
    Frames(1);
    g_calls.clear();
    engine::Object::Destroy(go);
    EXPECT_TRUE(handle.alive()) << "still there until the frame ends";
    EXPECT_TRUE(go->destroyRequested());
    Frames(1);
    EXPECT_FALSE(handle.alive());
    EXPECT_FALSE(probe.alive()) << "children go with their parent";
    EXPECT_EQ(engine::GameObject::Find("child"), nullptr);
    // Destroyed objects no longer update; both got OnDisable then OnDestroy.
    size_t updates = static_cast<size_t>(std::count(g_calls.begin(), g_calls.end(), "p.Update"));
    Frames(1);
    // The count is compared over one more frame, so a destroyed probe that still got updates would
    // show up.
    EXPECT_EQ(static_cast<size_t>(std::count(g_calls.begin(), g_calls.end(), "p.Update")), updates);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c.OnDestroy"), g_calls.end());
    auto disable = std::find(g_calls.begin(), g_calls.end(), "p.OnDisable");
    auto destroy = std::find(g_calls.begin(), g_calls.end(), "p.OnDestroy");
    // Both are positions in the same list, so the smaller one is the earlier call.
    EXPECT_LT(disable, destroy);
}

TEST_F(LifeCycleTest, DelayedDestroyWaitsForGameTime) {
    auto* go = engine::GameObject::Create("o");
    engine::ObjectPtr<engine::GameObject> handle(go);
    // Half a second is 30 frames, so the checks at 20 and at 35 frames lie on either side of it.
    engine::Object::Destroy(go, 0.5f);
    Frames(20);  // 0.33 s
    EXPECT_TRUE(handle.alive());
    Frames(15);  // 0.58 s
    EXPECT_FALSE(handle.alive());
}

TEST_F(LifeCycleTest, DestroyingAComponentLeavesTheObject) {
    auto* go = engine::GameObject::Create("o");
    auto* p = Make(go, "p");
    engine::ObjectPtr<Probe> handle(p);
    engine::Object::Destroy(p);
    Frames(1);
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // Only the component goes; the object and its transform can still be used.
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifeCycleTest, AThrowingScriptIsLoggedAndOthersRun) {
    auto* go = engine::GameObject::Create("o");
    // Added before the probe and on the same object, so the probe's Update has to survive an
    // exception from its neighbour.
    go->AddComponent<Thrower>();
    Make(go, "p");
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.Update"), g_calls.end());
}

TEST_F(LifeCycleTest, LookupsFindActiveObjectsByNamePathTagAndType) {
    auto* root = engine::GameObject::Create("Canvas");
    auto* menu = engine::GameObject::Create("Menu", root->transform());
    auto* play = engine::GameObject::Create("Play", menu->transform());
    play->SetTag("Player");
    Make(play, "p");
    auto* hidden = engine::GameObject::Create("Hidden");
    Make(hidden, "h");
    // Keeps its probe but becomes invisible to Find and to the plain type search, so the two
    // counts below differ by exactly this one.
    hidden->SetActive(false);

    EXPECT_EQ(engine::GameObject::Find("Play"), play);
    EXPECT_EQ(engine::GameObject::Find("Canvas/Menu/Play"), play);
    EXPECT_EQ(engine::GameObject::Find("/Canvas/Menu/Play"), play);
    EXPECT_EQ(engine::GameObject::Find("Menu/Play"), nullptr) << "a path starts at a root";
    EXPECT_EQ(engine::GameObject::Find("Hidden"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), play);
    // Searching from a transform takes a path relative to it, so the root's own name is left out.
    EXPECT_EQ(root->transform()->Find("Menu/Play"), play->transform());
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), play->GetComponent<Probe>());
    // The search begins at the object itself, so its own transform is found before any parent's.
    EXPECT_EQ(play->GetComponentInParent<engine::Transform>(), play->transform());
}

TEST_F(LifeCycleTest, ReparentingKeepsWorldPoseAndSiblingOrder) {
    auto* a = engine::GameObject::Create("a");
    a->transform()->SetPosition({1, 2, 0});
    a->transform()->SetLocalScale({2, 2, 1});
    auto* b = engine::GameObject::Create("b");
    b->transform()->SetPosition({5, 5, 0});
    b->transform()->SetParent(a->transform());
    EXPECT_NEAR(b->transform()->position().x, 5, 1e-5);
    // The world position stays, so the local one is worked out from the parent: (5 - 1) / 2 = 2,
    // with a at x = 1 and scaled by 2.
    EXPECT_NEAR(b->transform()->localPosition().x, 2, 1e-5);
    auto* c = engine::GameObject::Create("c", a->transform());
    // A new child goes to the end, so c comes after b at index 1 until it is moved to the front.
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
    // b is already a child of a, so this would close a loop; a keeps its place as a root.
    a->transform()->SetParent(b->transform());  // would be a cycle: refused
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

}  // namespace
