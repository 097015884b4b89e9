// Toast: it fades in, holds, fades out and hides itself; a second message while one shows starts
// the time again.
#include "flow/toast.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"

namespace {

class ToastTest : public enginetest::EngineTest {
protected:
    Toast* Make() {
        engine::GameObject* go = engine::GameObject::Create("Toast");
        group = go->AddComponent<engine::CanvasGroup>();
        group->alpha = 0;
        Toast* toast = go->AddComponent<Toast>();
        toast->duration = 2.0f;
        toast->fade = 0.25f;
        go->SetActive(false);
        return toast;
    }
    engine::CanvasGroup* group = nullptr;
};

TEST_F(ToastTest, AlphaRisesHoldsAndFalls) {
    Toast* toast = Make();
    const struct {
        float elapsed, alpha;
    } cases[] = {{-0.1f, 0}, {0, 0}, {0.125f, 0.5f}, {0.25f, 1}, {1.0f, 1}, {1.75f, 1}, {1.875f, 0.5f}, {2.0f, 0}, {3.0f, 0}};
    for (auto c : cases) EXPECT_NEAR(toast->AlphaAt(c.elapsed), c.alpha, 1e-4f) << c.elapsed;
    // A fade longer than half the time meets in the middle rather than never reaching full.
    toast->fade = 5.0f;
    EXPECT_NEAR(toast->AlphaAt(1.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(toast->AlphaAt(0.5f), 0.5f, 1e-4f);
    toast->fade = 0;
    EXPECT_EQ(toast->AlphaAt(0.0f), 1.0f);
}

TEST_F(ToastTest, ShowsFadesAndHidesItself) {
    Toast* toast = Make();
    toast->Show("Copied to the clipboard");
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    EXPECT_EQ(toast->message, "Copied to the clipboard");
    Frames(30);  // half a second: fully in
    EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
    Frames(80);  // 1.83 s: on its way out
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    // Shown again before it went: the full time again from now.
    toast->Show("Could not copy");
    Frames(90);
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
    Frames(40);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

}  // namespace
