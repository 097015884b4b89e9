// The shipped skin catalogs as content: six skins each, the first free and the prices rising,
// every material, picture and pin template loading without an error, and every rope skin with
// a pattern of its own (a texture no other rope skin uses), so colour is never the only cue.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/scene/prefab.h"
#include "tests/support/engine_fixture.h"

namespace {

class SkinContentTest : public enginetest::EngineTest {};

template <class Catalog>
void ExpectRisingPricesFromZero(const Catalog& catalog) {
    ASSERT_EQ(catalog.count(), 6) << catalog.path;
    EXPECT_EQ(catalog.Skins()[0].price, 0) << catalog.path << ": the first skin is free";
    for (int i = 1; i < catalog.count(); ++i)
        EXPECT_GT(catalog.Skins()[static_cast<size_t>(i)].price, catalog.Skins()[static_cast<size_t>(i - 1)].price)
            << catalog.path << " skin " << i;
}

TEST_F(SkinContentTest, BoardSkinsHaveATexturedMaterialAndABackground) {
    auto boards = MaterialSkin::Load("catalogs/board_skins.json");
    ASSERT_NE(boards, nullptr);
    ExpectRisingPricesFromZero(*boards);
    for (const auto& skin : boards->Skins()) {
        ASSERT_NE(skin.material, nullptr);
        EXPECT_TRUE(skin.material->mainTexture.valid()) << skin.material->path;
        EXPECT_TRUE(skin.background.valid()) << skin.material->path;
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(SkinContentTest, EveryRopeSkinHasItsOwnPatternAndAButtonPicture) {
    auto strings = MaterialSkin::Load("catalogs/string_skins.json");
    ASSERT_NE(strings, nullptr);
    ExpectRisingPricesFromZero(*strings);
    std::set<std::string> patterns;
    for (const auto& skin : strings->Skins()) {
        ASSERT_NE(skin.material, nullptr);
        ASSERT_TRUE(skin.material->mainTexture.valid()) << skin.material->path;
        EXPECT_TRUE(patterns.insert(skin.material->mainTexture.name()).second)
            << skin.material->path << " repeats another rope's pattern";
        EXPECT_TRUE(skin.image.valid()) << skin.material->path;
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(SkinContentTest, PinTemplatesGiveATexturedFaceAsTheirFirstRenderer) {
    auto pins = PrefabSkin::Load("catalogs/pin_skins.json");
    ASSERT_NE(pins, nullptr);
    ExpectRisingPricesFromZero(*pins);
    for (const auto& skin : pins->Skins()) {
        engine::GameObject* visual = engine::Instantiate(skin.visualTemplate);
        ASSERT_NE(visual, nullptr) << skin.visualTemplate.path;
        // The pin lights the first renderer of its visual.
        auto* face = visual->GetComponentInChildren<engine::Renderer>(true);
        ASSERT_NE(face, nullptr) << skin.visualTemplate.path;
        ASSERT_NE(face->sharedMaterial(), nullptr) << skin.visualTemplate.path;
        EXPECT_TRUE(face->sharedMaterial()->mainTexture.valid()) << skin.visualTemplate.path;
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

}  // namespace
