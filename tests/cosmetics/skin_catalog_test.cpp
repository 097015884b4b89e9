// Skin catalogs and the application root that holds them: loading, GetSkin (random for -1,
// stale indices), bad files, and the root's single instance.
#include <gtest/gtest.h>

#include <set>

#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_loader.h"
#include "flow/game_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Checks skin catalogs in two ways: read by Load from the shipped JSON, and built by hand through
// m_skins so that the lookup rules of GetSkin run on known prices. The root test then builds a
// scene from inline JSON and follows GameManager from loading to destruction. The fixture adds
// nothing to EngineTest, whose log the tests read to see what was reported.
class SkinCatalogTest : public enginetest::EngineTest {};

TEST_F(SkinCatalogTest, CatalogsLoadFromContentAndAreShared) {
    auto strings = MaterialSkin::Load("catalogs/string_skins.json");
    ASSERT_NE(strings, nullptr);
    ASSERT_GE(strings->count(), 2);
    EXPECT_EQ(strings->Skins()[0].price, 0);
    ASSERT_NE(strings->Skins()[0].material, nullptr);
    EXPECT_EQ(strings->Skins()[0].material->path, "materials/rope_cord.json");
    EXPECT_TRUE(strings->Skins()[0].image.valid());
    // Comparing the pointers and not the contents shows that both calls gave the same catalog
    // object.
    EXPECT_EQ(MaterialSkin::Load("catalogs/string_skins.json"), strings);  // cached

    auto pins = PrefabSkin::Load("catalogs/pin_skins.json");
    ASSERT_NE(pins, nullptr);
    ASSERT_GE(pins->count(), 1);
    EXPECT_EQ(pins->Skins()[0].visualTemplate.path, "prefabs/skins/pin_metal.json");
    EXPECT_NE(pins->Skins()[0].visualTemplate.Get(), nullptr);
}

TEST_F(SkinCatalogTest, GetSkinCopiesTheRecordAndMinusOnePicksAtRandom) {
    PrefabSkin catalog;
    catalog.path = "test";
    for (int i = 0; i < 4; ++i) {
        PrefabSkin::SkinData s;
        s.price = i * 10;
        catalog.m_skins.push_back(s);
    }
    PrefabSkin::SkinData copy = catalog.GetSkin(2);
    EXPECT_EQ(copy.price, 20);
    copy.price = 99;
    EXPECT_EQ(catalog.Skins()[2].price, 20);
    std::set<int> seen;
    // If the four records are equally likely, the chance that 400 draws miss a given one is 0.75
    // to the power 400, about 1e-50, so the random pick needs no fixed seed.
    for (int i = 0; i < 400; ++i) seen.insert(catalog.GetSkin(-1).price);
    EXPECT_EQ(seen, (std::set<int>{0, 10, 20, 30}));
}

TEST_F(SkinCatalogTest, StaleIndexFallsBackToTheFirstSkin) {
    MaterialSkin catalog;
    catalog.path = "test";
    MaterialSkin::SkinData a, b;
    a.price = 1;
    b.price = 2;
    catalog.m_skins = {a, b};
    // Two records make 0 and 1 the valid indices. 5 lies past the end and -2 below the range, and
    // both give record 0 with price 1; of the negative values tried here, only -1 asks for a
    // random skin.
    EXPECT_EQ(catalog.GetSkin(5).price, 1);
    EXPECT_EQ(catalog.GetSkin(-2).price, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not in catalog"));
    // An empty catalog has no first skin to fall back to, so a plain index and the random request
    // both give a default record: null material, price 0.
    MaterialSkin empty;
    EXPECT_EQ(empty.GetSkin(0).material, nullptr);
    EXPECT_EQ(empty.GetSkin(-1).price, 0);
}

TEST_F(SkinCatalogTest, MissingCatalogIsAnErrorAndNoCatalog) {
    EXPECT_EQ(MaterialSkin::Load("catalogs/nope.json"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "catalogs/nope.json"));
}

TEST_F(SkinCatalogTest, RootRegistersItselfWithItsCatalogs) {
    // A root left over from an earlier test would make the non-null check after loading prove
    // nothing.
    EXPECT_EQ(GameManager::Instance(), nullptr);
    engine::Json scene = engine::Json::parse(R"({"objects": [{"name": "Root", "components": [{"type": "GameManager",
        "stringSkins": "catalogs/string_skins.json", "boardSkins": "catalogs/board_skins.json",
        "pinSkins": "catalogs/pin_skins.json"}]}]})");
    engine::Scene* s = engine::World::Get().CreateScene("main");
    // The scene is made directly through World, so the test sets the loaded flag itself before the
    // objects come in.
    s->isLoaded = true;
    ASSERT_TRUE(engine::SceneLoader::LoadJsonInto(s, "main.json", scene));
    GameManager* root = GameManager::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name, "Root");
    // The test does not set the frame rate itself, so 60 has to come from bringing up the root.
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    ASSERT_NE(root->stringSkins, nullptr);
    ASSERT_NE(root->boardSkins, nullptr);
    ASSERT_NE(root->pinSkins, nullptr);
    // Dumped with the catalogs as their paths.
    engine::Json dump = engine::SceneLoader::DumpObject(root->gameObject());
    EXPECT_NE(dump.dump().find("catalogs/pin_skins.json"), std::string::npos);
    engine::Object::Destroy(root->gameObject());
    // The destruction gets a frame to complete. The root must have unregistered itself by then, or
    // Instance would hand out a dead object.
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

}  // namespace
