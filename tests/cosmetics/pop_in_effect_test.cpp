// The pop-in of a shown effect object: it grows from nothing past its size and settles at it, and
// fires its burst, each time it is shown.
#include "cosmetics/pop_in_effect.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "tests/support/engine_fixture.h"

namespace {

class PopInEffectTest : public enginetest::EngineTest {};

TEST_F(PopInEffectTest, GrowsPastItsSizeSettlesAndBurstsAtEveryShow) {
    engine::GameObject* star = engine::GameObject::Create("Star");
    star->SetActive(false);
    star->transform()->SetLocalScale({2, 2, 2});
    engine::GameObject* sparks = engine::GameObject::Create("Burst", star->transform());
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    auto* pop = star->AddComponent<PopInEffect>();
    pop->burst = ps;
    pop->burstCount = 9;
    pop->duration = 0.3f;

    for (int show = 0; show < 2; ++show) {
        star->SetActive(true);
        EXPECT_EQ(star->transform()->localScale().x, 0.0f) << "show " << show;
        EXPECT_EQ(ps->particleCount(), 9) << "show " << show;
        float largest = 0;
        for (int f = 0; f < 18; ++f) {  // 0.3 s
            Frames(1);
            largest = std::max(largest, star->transform()->localScale().x);
        }
        EXPECT_GT(largest, 2.1f) << "overshoots";
        EXPECT_EQ(star->transform()->localScale(), (engine::Vec3{2, 2, 2})) << "settles at its size";
        star->SetActive(false);
    }
}

}  // namespace
