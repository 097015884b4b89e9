// Scenes and prefabs: loading, references, overrides, bad content, async timing and held activation.
#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Counts the Awake calls of Linker components across all scenes of a test; SetUp sets it back to
// zero.
int g_awakes = 0;

// A component with a field of each kind the loader has to handle here: a number, text, a reference
// to an object, a reference to a component and a list of references.
class Linker : public engine::Behaviour {
    ENGINE_COMPONENT(Linker)
public:
    int value = 0;
    std::string label;
    engine::ObjectPtr<engine::GameObject> target;
    // Scene content names a GameObject here as well, and the loader picks the Linker on that
    // object.
    engine::ObjectPtr<Linker> peer;
    std::vector<engine::ObjectPtr<engine::Transform>> points;
    // Left out of VisitFields, so neither a scene file nor a copy can fill it. A value here can
    // only come from Awake.
    engine::ObjectPtr<engine::GameObject> seenInAwake;
    void Awake() override {
        ++g_awakes;
        seenInAwake = target;  // references are resolved before Awake
    }
    // The strings are the keys used in the JSON. Loading, copying with Instantiate and dumping go
    // by these fields, so one that is not listed would be neither read, copied nor written. The
    // base call comes first to include the fields of Behaviour.
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("value", value);
        v.Field("label", label);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("points", points);
    }
};
// Ties the type name "Linker" in scene content to this class. A name without a registration is
// reported as an unknown component type.
ENGINE_REGISTER_COMPONENT(Linker);

// Gives each test a content folder of its own in the temp directory, with a small prefab, two
// scenes, a build list and project settings, and makes it the content root until TearDown.
class SceneTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_awakes = 0;
        // The process id keeps test processes running at the same time out of each other's folder.
        // Ids come round again, so leftovers of an earlier run are removed before the folders are
        // created.
        root_ = std::filesystem::temp_directory_path() / ("pinstring_scene_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "prefabs");
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
        // Must be read before SetRoot replaces it, because TearDown puts it back.
        previousRoot_ = engine::Content::Root();
        engine::Content::SetRoot(root_.string());
        // The names inside a prefab are relative to its root: the root's Linker points at its
        // child Glow, and "." in Glow points back at the root. Dock starts inactive, so an
        // override that switches it on can be seen.
        Write("prefabs/pin.json", R"({"name": "Pin", "components": [{"type": "Linker", "value": 1, "target": "Glow"}],
            "children": [{"name": "Glow", "components": [{"type": "Linker", "value": 2, "peer": "", "target": "."}]},
                         {"name": "Dock", "tag": "Dock", "active": false}]})");
        Write("resources/NoInternetPrefab.json", R"({"name": "NoInternet"})");
        // The position in the list is the build index: main is 0 and level1 is 1. The boot scene
        // is a separate entry and need not be in the list.
        Write("scenes.json", R"({"boot": "title", "scenes": ["scenes/main.json", "scenes/level1.json"]})");
        Write("scenes/main.json", R"({"objects": [{"name": "Menu"}]})");
        Write("scenes/level1.json", R"({"objects": [{"name": "Board", "components": [{"type": "Linker"}]}]})");
        Write("project.json", R"({"layers": {"Pins": 8}, "tags": ["Dock"]})");
        // Both loads read files under the content root, so they have to come after SetRoot and
        // after the files are written.
        engine::ProjectSettings::Load();
        engine::SceneManager::LoadBuildList();
    }
    void TearDown() override {
        // The root goes back first, so that the settings are read again from the usual folder and
        // the layers and tags of this test don't reach the next one. The folder is deleted once
        // nothing points at it.
        engine::Content::SetRoot(previousRoot_);
        engine::ProjectSettings::Load();
        std::filesystem::remove_all(root_);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it. The stream creates no folders; the parent must exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    // Builds the text as a new scene and returns that scene even if loading failed; the result is
    // kept in lastOk_. "test.json" is no real file, just the name that error messages begin with.
    // Objects from earlier calls are not removed here.
    engine::Scene* LoadJson(const std::string& text) {
        engine::Scene* s = engine::World::Get().CreateScene("test");
        // Set by hand because this path does not go through SceneManager.
        s->isLoaded = true;
        engine::Json j;
        std::string err;
        EXPECT_TRUE(engine::ParseJson(text, j, err)) << err;
        lastOk_ = engine::SceneLoader::LoadJsonInto(s, "test.json", j);
        return s;
    }
    std::filesystem::path root_;
    std::string previousRoot_;
    bool lastOk_ = false;
};

TEST_F(SceneTest, BuildsObjectsWithFieldsAndResolvesReferencesBeforeAwake) {
    // The first object refers to its own grandchildren and to Other, which comes later in the
    // file. This works only if references are resolved after all objects have been built.
    LoadJson(R"({"objects": [
        {"name": "Board", "layer": "Default", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Linker", "value": 7, "label": "hello", "target": "Board/Pins/B",
                         "peer": "Other", "points": ["Board/Pins/A", "Board/Pins/B"]}],
         "children": [{"name": "Pins", "children": [{"name": "A"}, {"name": "B"}]}]},
        {"name": "Other", "components": [{"type": "Linker", "target": null}]}]})");
    EXPECT_TRUE(lastOk_);
    auto* board = engine::GameObject::Find("Board");
    ASSERT_NE(board, nullptr);
    auto* l = board->GetComponent<Linker>();
    EXPECT_EQ(l->value, 7);
    EXPECT_EQ(l->label, "hello");
    EXPECT_EQ(l->target.get(), engine::GameObject::Find("Board/Pins/B"));
    // Awake saw the same target the field holds now, so it ran after the references were filled
    // in.
    EXPECT_EQ(l->seenInAwake.get(), l->target.get());
    EXPECT_EQ(l->peer.get(), engine::GameObject::Find("Other")->GetComponent<Linker>());
    ASSERT_EQ(l->points.size(), 2u);
    EXPECT_EQ(l->points[0]->gameObject()->name, "A");
    EXPECT_EQ(board->transform()->position(), engine::Vec3(1, 2, 3));
    // One for the Linker on Board and one for the Linker on Other; the plain objects don't count.
    EXPECT_EQ(g_awakes, 2);
}

TEST_F(SceneTest, PrefabInstanceWithOverridesAndInternalReferences) {
    // An instance changes the prefab's components by type name and its children by name. Fields
    // that are not mentioned keep the prefab's values, as the root's target does here.
    LoadJson(R"({"objects": [
        {"prefab": "prefabs/pin.json", "name": "Pin7", "transform": {"position": [4, 0, 0]},
         "components": {"Linker": {"value": 70}},
         "overrides": {"Dock": {"active": true}, "Glow": {"components": {"Linker": {"value": 20, "peer": "Pin7"}}}}},
        {"prefab": "prefabs/pin.json"}]})");
    EXPECT_TRUE(lastOk_);
    auto* pin = engine::GameObject::Find("Pin7");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetComponent<Linker>()->value, 70);
    EXPECT_EQ(pin->GetComponent<Linker>()->target.get(), pin->transform()->Find("Glow")->gameObject())
        << "a prefab's own reference points inside the instance";
    // Both of Glow's changed fields come from the nested override: the value 20 replaces 2, and
    // the peer is looked up among the scene's names, where the root is called Pin7.
    auto* glow = pin->transform()->Find("Glow")->gameObject()->GetComponent<Linker>();
    EXPECT_EQ(glow->value, 20);
    EXPECT_EQ(glow->peer.get(), pin->GetComponent<Linker>()) << "an override's reference is scene-level";
    EXPECT_TRUE(pin->transform()->Find("Dock")->gameObject()->activeSelf());
    EXPECT_EQ(pin->transform()->Find("Dock")->gameObject()->tag(), "Dock");
    auto* plain = engine::GameObject::Find("Pin");
    ASSERT_NE(plain, nullptr) << "an instance without a name keeps the prefab's";
    // The second instance still has its Dock inactive, so the overrides of the first did not
    // change the loaded prefab.
    EXPECT_FALSE(plain->transform()->Find("Dock")->gameObject()->activeSelf());
}

TEST_F(SceneTest, InstantiateCopiesPrefabsAndLiveObjects) {
    auto prefab = engine::Prefab::Load("prefabs/pin.json");
    ASSERT_NE(prefab, nullptr);
    auto* parent = engine::GameObject::Create("Parent");
    auto* a = engine::Instantiate(*prefab, parent->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Pin(Clone)");
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    // A value the prefab does not contain (it has 1), so finding 99 in the next copy proves that
    // it was taken from the live object.
    a->GetComponent<Linker>()->value = 99;
    // The second form of Instantiate copies an object from the world instead of a prefab; null
    // means no parent.
    auto* b = engine::Instantiate(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Linker>()->value, 99);
    EXPECT_EQ(b->GetComponent<Linker>()->target.get(), b->transform()->Find("Glow")->gameObject())
        << "references inside the copied subtree point into the copy";
    EXPECT_EQ(a->transform()->Find("Glow")->gameObject()->GetComponent<Linker>()->target.get(), a) << "\".\" is the prefab's root";
    EXPECT_EQ(b->transform()->Find("Glow")->gameObject()->GetComponent<Linker>()->target.get(), b)
        << "a reference to the copied root points at the copy";
    // The prefab holds two Linkers, on the root and on Glow, and was built twice.
    EXPECT_EQ(g_awakes, 4);
    // Resources are named without folder and extension: this finds
    // resources/NoInternetPrefab.json. An unknown name gives null.
    EXPECT_NE(engine::Resources::Load("NoInternetPrefab"), nullptr);
    EXPECT_EQ(engine::Resources::Load("Missing"), nullptr);
}

TEST_F(SceneTest, BadContentIsReportedWithFileAndPathAndTheRestLoads) {
    // `expected` is a part of the error text, in most rows with the file and the object's path.
    // 4294967304 is 2^32 + 8: cut to 32 bits it would turn into the valid index 8, so the range
    // has to be checked on the full number. 1e39 is a valid double but beyond the largest float,
    // about 3.4e38.
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    } cases[] = {
        {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "test.json: A/B: unknown component type 'Nope'"},
        {"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "value": "seven"}]}]})",
         "test.json: A: Linker: field 'value': expected a number"},
        {"broken reference", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "target": "A/Missing"}]}]})",
         "test.json: A: reference 'A/Missing' names no object of this file"},
        {"missing prefab", R"({"objects": [{"prefab": "prefabs/none.json", "name": "A"}]})", "cannot load prefab 'prefabs/none.json'"},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "test.json: A: unknown layer"},
        {"override of a missing child", R"({"objects": [{"prefab": "prefabs/pin.json", "overrides": {"Nope": {"active": false}}}]})",
         "override names no child"},
        {"escaping prefab path", R"({"objects": [{"prefab": "../../etc/passwd"}]})", "not inside the content folder"},
        {"name of another type", R"({"objects": [{"name": 5}, {"name": "A"}]})", "test.json: GameObject: \"name\" must be text, got 5"},
        {"child name of another type", R"({"objects": [{"name": "A", "children": [{"name": ["x"]}]}]})",
         "test.json: A/GameObject: \"name\" must be text, got [\"x\"]"},
        {"prefab path of another type", R"({"objects": [{"prefab": 5}, {"name": "A"}]})",
         "\"prefab\" must be a content path (text), got 5"},
        {"instance name of another type", R"({"objects": [{"prefab": "prefabs/pin.json", "name": {"a": 1}}, {"name": "A"}]})",
         "test.json: Pin: \"name\" must be text"},
        {"layer index beyond 32 bits", R"({"objects": [{"name": "A", "layer": 4294967304}]})", "test.json: A: unknown layer 4294967304"},
        {"negative layer index", R"({"objects": [{"name": "A", "layer": -1}]})", "test.json: A: unknown layer -1"},
        {"integer beyond the field", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "value": 4294967304}]}]})",
         "test.json: A: Linker: field 'value': the number 4294967304 is outside the range of the field"},
        {"huge number for an integer field", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "value": 2.8e23}]}]})",
         "field 'value': the number 2.8000000000000002e+23 is outside the range of the field"},
        {"position beyond the float range", R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0, 0]}}]})",
         "components must be within the float range"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a message from an earlier one can't satisfy the check.
        log.Clear();
        LoadJson(c.json);
        // One bad entry makes the whole load report failure, even though the good objects are
        // still created.
        EXPECT_FALSE(lastOk_);
        // On a mismatch the last logged text is printed, which is usually enough to see what was
        // reported instead.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected)) << (log.Texts().empty() ? "" : log.Texts().back());
    }
    // What could be built is there.
    EXPECT_NE(engine::GameObject::Find("A"), nullptr);
}

// Counts the objects of all scenes in the world, not just those of the latest load.
size_t LiveObjects() { return engine::World::Get().AllGameObjects().size(); }

TEST_F(SceneTest, PrefabThatIncludesItselfIsRefusedWithTheChain) {
    struct Case {
        const char* name;
        const char* prefab;
        const char* expected;
    } cases[] = {
        {"directly, three times", "prefabs/self.json",
         "prefab 'prefabs/self.json' includes itself: prefabs/self.json -> prefabs/self.json"},
        {"through another prefab", "prefabs/a.json",
         "prefab 'prefabs/a.json' includes itself: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
    };
    // Including itself three times makes growth visible: without a stop the levels would hold 1,
    // 3, 9 and 27 objects, past the limit of 20 at the fourth.
    Write("prefabs/self.json", R"({"name": "Self", "children": [{"prefab": "prefabs/self.json"},
        {"prefab": "prefabs/self.json"}, {"prefab": "prefabs/self.json"}]})");
    // Neither a.json nor b.json names itself. The cycle shows only when the chain of prefabs being
    // built is followed, and the message prints that chain.
    Write("prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}, {"prefab": "prefabs/b.json"}]})");
    Write("prefabs/b.json", R"({"name": "B", "children": [{"prefab": "prefabs/a.json"}, {"prefab": "prefabs/a.json"},
        {"prefab": "prefabs/a.json"}]})");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the world, so that LiveObjects below counts this case alone.
        engine::EngineRuntime::ResetForTests();
        log.Clear();
        LoadJson(std::string(R"({"objects": [{"prefab": ")") + c.prefab + R"("}]})");
        EXPECT_FALSE(lastOk_);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected)) << (log.Texts().empty() ? "" : log.Texts().back());
        EXPECT_LT(LiveObjects(), 20u) << "each cycle stops at its first repeat";
        // Instantiate refuses it the same way.
        log.Clear();
        // Loading such a prefab succeeds, because the includes are followed when it is built. The
        // refusal therefore has to come from Instantiate.
        auto prefab = engine::Prefab::Load(c.prefab);
        ASSERT_NE(prefab, nullptr);
        engine::Instantiate(*prefab);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "includes itself"));
    }
}

TEST_F(SceneTest, OneLoadCreatesAtMostTheObjectCap) {
    // No cycle, but each level includes the next eight times: 8^6 objects if nothing stopped it.
    for (int level = 0; level < 6; ++level) {
        // fan0 includes fan1, and so on up to fan5, which includes the leaf fan6.
        std::string child = R"({"prefab": "prefabs/fan)" + std::to_string(level + 1) + R"(.json"})";
        std::string children;
        // A comma goes before every entry except the first.
        for (int i = 0; i < 8; ++i) children += (i ? ", " : "") + child;
        Write("prefabs/fan" + std::to_string(level) + ".json", R"({"name": "F", "children": [)" + children + "]}");
    }
    // The leaf has no children and ends the chain. The levels above it add up to 37449 objects,
    // below the cap, so it takes the leaves to exceed it.
    Write("prefabs/fan6.json", R"({"name": "Leaf"})");
    LoadJson(R"({"objects": [{"prefab": "prefabs/fan0.json"}]})");
    EXPECT_FALSE(lastOk_);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "one load may create at most 50000 objects"));
    // Objects built before the cap was reached may stay in the world, but no more than the cap
    // allows.
    EXPECT_LE(LiveObjects(), engine::SceneLoader::kMaxObjectsPerLoad);
}

TEST_F(SceneTest, BuildListAndProjectSettingsReportWrongTypes) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } lists[] = {
        {"scenes not a list", R"({"scenes": "scenes/main.json"})", "\"scenes\" must be a list of scene paths"},
        {"boot of another type", R"({"boot": 5, "scenes": ["scenes/main.json"]})", "scenes.json: \"boot\" must be a scene name (text), got 5"},
        {"scene entry of another type", R"({"boot": "title", "scenes": ["scenes/main.json", 7]})",
         "scenes.json: \"scenes[1]\" must be a scene path (text), got 7"},
    };
    for (auto& c : lists) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The result is false as soon as one entry is wrong, which does not mean that nothing was
        // taken over.
        EXPECT_FALSE(engine::SceneManager::LoadBuildListFromText("scenes.json", c.text));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected)) << (log.Texts().empty() ? "" : log.Texts().back());
    }
    // This is the state after the last list, in which the number 7 was dropped and the valid path
    // and boot name were kept.
    EXPECT_EQ(engine::SceneManager::ScenePathByBuildIndex(0), "scenes/main.json") << "what reads well stays";
    EXPECT_EQ(engine::SceneManager::bootScene(), "title");

    log.Clear();
    // Good and bad entries are mixed on purpose: Pins and Dock must be accepted although their
    // neighbours are refused, and each bad entry must get its own message.
    EXPECT_FALSE(engine::ProjectSettings::LoadFromText(
        "project.json", R"({"layers": {"Pins": 8, "Far": 4294967304, "Neg": -3}, "tags": ["Dock", 9]})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "project.json: layer 'Far' needs an index 0..31, got 4294967304"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "project.json: layer 'Neg' needs an index 0..31, got -3"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "project.json: \"tags[1]\" must be text, got 9"));
    EXPECT_EQ(engine::ProjectSettings::LayerToName(8), "Pins") << "4294967304 is not taken as 8";
    // -1 is the answer for a name without a layer, so the refused entry left nothing behind.
    EXPECT_EQ(engine::ProjectSettings::NameToLayer("Far"), -1);
    EXPECT_TRUE(engine::ProjectSettings::IsTag("Dock"));
}

TEST_F(SceneTest, MalformedSceneFileFailsTheLoadWithoutCrashing) {
    // The text breaks off inside an object. The scene is not in the build list either; its name
    // alone leads to scenes/broken.json.
    Write("scenes/broken.json", "{\"objects\": [ {\"name\": ");
    auto op = engine::SceneManager::LoadSceneAsync("broken", engine::LoadSceneMode::Additive);
    Frames(2);
    // A failed load also ends as done, so code waiting for isDone does not wait forever. It has to
    // look at `failed` to tell the two apart.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Scene 'broken' couldn't be loaded"));
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrameAndUnloadRemovesObjects) {
    engine::SceneManager::LoadSceneNow("main");
    auto op = engine::SceneManager::LoadSceneAsync(1, engine::LoadSceneMode::Additive);
    // The call itself loads nothing into the world. That leaves the caller time to add a listener
    // or hold the activation before the next frame.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine::GameObject::Find("Board"), nullptr);
    bool completed = false;
    // The callback refers to a local variable, which is fine here because the operation completes
    // within this test.
    op->completed.AddListener([&](engine::AsyncOperation*) { completed = true; });
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    ASSERT_NE(engine::GameObject::Find("Board"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Menu"), nullptr) << "additive keeps the main scene";
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(1)->name, "level1");
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "main");

    // Unloading destroys the object, so a raw pointer could not be used afterwards. An ObjectPtr
    // can still be asked whether its object is alive.
    engine::ObjectPtr<engine::GameObject> board(engine::GameObject::Find("Board"));
    auto unload = engine::SceneManager::UnloadSceneAsync(1);
    // Unloading is put off as well: the objects live until the next frame.
    EXPECT_TRUE(board.alive());
    Frames(1);
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(board.alive());
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
}

TEST_F(SceneTest, HeldActivationKeepsTheSceneBackUntilAllowed) {
    auto op = engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Additive);
    // Has to be set before the first frame, since a load that is not held completes there.
    op->allowSceneActivation = false;
    Frames(5);
    EXPECT_FALSE(op->isDone);
    // A held load stops at 0.9; the rest is the activation. Code that waits for a progress of 1
    // before allowing it would wait forever.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(engine::GameObject::Find("Menu"), nullptr);
    // This one is not held itself, but loads finish in the order they were asked for.
    auto later = engine::SceneManager::LoadSceneAsync(1, engine::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_FALSE(later->isDone) << "loads queue behind a held one";
    op->allowSceneActivation = true;
    // One frame is enough for both: the held scene activates and the queued one follows straight
    // after.
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(later->isDone);
    EXPECT_NE(engine::GameObject::Find("Menu"), nullptr);
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    engine::SceneManager::LoadSceneNow("main");
    auto* keeper = engine::GameObject::Create("Vela_Wrapper");
    // Takes the object out of the reach of scene changes, so it outlives the scene it was created
    // in.
    engine::Object::DontDestroyOnLoad(keeper);
    engine::ObjectPtr<engine::GameObject> menu(engine::GameObject::Find("Menu"));
    // The returned operation is dropped, and the load still runs to its end.
    engine::SceneManager::LoadSceneAsync(1, engine::LoadSceneMode::Single);
    Frames(2);
    EXPECT_FALSE(menu.alive());
    EXPECT_NE(engine::GameObject::Find("Vela_Wrapper"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "level1");
    // An index outside the build list gives an operation that has already failed, not null, so the
    // result can be used without a check.
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync(42)->failed, true);
}

TEST_F(SceneTest, DumpWritesComponentFieldsAndReferencePaths) {
    LoadJson(R"({"objects": [{"name": "A", "components": [{"type": "Linker", "value": 3, "target": "A/B"}],
                              "children": [{"name": "B"}]}]})");
    engine::Json j = engine::SceneLoader::DumpObject(engine::GameObject::Find("A"));
    EXPECT_EQ(j["path"], "A");
    // The scene lists a single component, yet the Linker comes second: index 0 holds one that the
    // object has without being asked.
    EXPECT_EQ(j["components"][1]["type"], "Linker");
    EXPECT_EQ(j["components"][1]["value"], 3);
    // References are written as paths from the scene root, the same form the loader reads.
    EXPECT_EQ(j["components"][1]["target"], "A/B");
    EXPECT_EQ(j["children"][0]["path"], "A/B");
}

}  // namespace
