// The scenario script's pointer commands, played frame by frame as the headless player does.
#include <vector>

#include "app/script_runner.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_fixture.h"

namespace {
using app::ScriptRunner;
using engine::Vec2;
using engine::Vec3;
using physicstest::PhysicsTest;

// Records what the pointer does to its object, in world units of the main camera.
class DragProbe : public engine::Behaviour {
    ENGINE_COMPONENT(DragProbe)
  public:
    int downs = 0, drags = 0, ups = 0;
    // Where the pointer was at the latest callback of any kind.
    Vec2 last;
    void OnMouseDown() override {
        ++downs;
        last = World();
    }
    void OnMouseDrag() override {
        ++drags;
        last = World();
    }
    void OnMouseUp() override {
        ++ups;
        last = World();
    }

  private:
    static Vec2 World() {
        // Needs a main camera whenever a callback arrives, since the pointer position is kept in
        // pixels.
        Vec3 w = engine::Camera::main()->ScreenToWorldPoint(engine::Input::mousePosition());
        return {w.x, w.y};
    }
};

// Runs scripts against a handle of radius 0.3 at (1, 1), so "press 1 1" hits its middle. Each Run
// has a new runner, but the input state lives on between runs: a button held by one script can be
// released by the next.
class PointerScript : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();
        probe = Circle("Handle", {1, 1}, 0.3f)->gameObject()->AddComponent<DragProbe>();
    }
    // Runs the script to its end, one frame whenever it waits; returns the runner's error.
    std::string Run(const std::string& text, int* frames = nullptr) {
        ScriptRunner runner;
        runner.LoadText(text);
        int n = 0;
        // The limit, about 167 seconds at 60 frames a second, ends a script that would otherwise
        // wait for ever.
        for (; n < 10000; ++n) {
            auto status = runner.Step();
            if (status != ScriptRunner::Status::Running) break;
            Frames(1);
        }
        // Leaving the loop skips the increment, so this is the number of frames run.
        if (frames) *frames = n;
        return runner.error();
    }
    DragProbe* probe = nullptr;
};

TEST_F(PointerScript, PressMoveReleaseInWorldUnits) {
    EXPECT_EQ(Run("press 1 1\nmove 4 -2\nmove 5 5\nrelease\n"), "");
    EXPECT_EQ(probe->downs, 1);
    // One drag for each move: the press frame gives only the down, and the release frame only the
    // up.
    EXPECT_EQ(probe->drags, 2);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_NEAR(probe->last.x, 5, 1e-3f);  // released where the pointer was last put
    EXPECT_NEAR(probe->last.y, 5, 1e-3f);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

TEST_F(PointerScript, DragMovesInAStraightLineOverGameTimeAndStaysHeld) {
    int frames = 0;
    float start = engine::Time::time;
    EXPECT_EQ(Run("drag 1 1 3 1 0.5\n", &frames), "");
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 0);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_NEAR(probe->last.x, 3, 1e-3f);
    EXPECT_NEAR(probe->last.y, 1, 1e-3f);
    EXPECT_NEAR(engine::Time::time - start, 0.5f + 1 / 60.0f,
                1 / 60.0f + 1e-4f);  // the press frame, then 0.5 s
    // Half a second is 30 frames at 1/60 s; one fewer is allowed because the time is a sum of
    // rounded floats.
    EXPECT_GE(probe->drags, 29);
    // The drag left the button down, and a separate script can still let it go.
    EXPECT_EQ(Run("release\n"), "");
    EXPECT_EQ(probe->ups, 1);
}

TEST_F(PointerScript, ScreenCommandsUsePixels) {
    Vec3 p = engine::Camera::main()->WorldToScreenPoint({1, 1, 0});
    std::string px = std::to_string(p.x) + " " + std::to_string(p.y);
    EXPECT_EQ(Run("press-screen " + px + "\nmove-screen 0 0\nrelease-screen 10 20\n"), "");
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
    // The release brings its own pixels, so the pointer ends there and not at the last move's 0 0.
    EXPECT_EQ(Vec2(engine::Input::mousePosition()), Vec2(10, 20));
}

TEST_F(PointerScript, PointerCommandsStandForAFingerUntilTheScriptSaysMouse) {
    using engine::PointerKind;
    std::vector<PointerKind> seen;
    engine::Input::SetObserver([&](const engine::InputEvent& e) { seen.push_back(e.pointer); });
    EXPECT_EQ(Run("press 1 1\nrelease\npointer mouse\ndrag 1 1 2 1 0.05\nrelease\npointer touch\npress 1 1\n"), "");
    // The observer refers to a local vector and must go before the ASSERT below, which leaves the
    // test at once if it fails.
    engine::Input::SetObserver(nullptr);
    // Press, release, the drag's press, at least one move, release, press. The number of moves
    // depends on the frames, so the later events are found by counting from the end.
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen.front(), PointerKind::Touch);
    EXPECT_EQ(seen[2], PointerKind::Mouse) << "the drag's press";
    EXPECT_EQ(seen[seen.size() - 2], PointerKind::Mouse) << "the release after the drag";
    EXPECT_EQ(seen.back(), PointerKind::Touch);
    EXPECT_EQ(Run("press 1 1\n"), "");
    EXPECT_EQ(engine::Input::pointerKind(), PointerKind::Touch) << "a new script starts with a finger";
}

TEST_F(PointerScript, BadArgumentsFailTheScriptWithUsage) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"press 1", "line 1: press: usage: press X Y"},
        {"press one 2", "line 1: press: 'one' is not a number"},
        {"drag 0 0 1 1", "line 1: drag: usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 0 0 1 1 -1", "line 1: drag: usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"release 1", "line 1: release: usage: release [X Y]"},
        {"press-screen 1 2 3", "line 1: press-screen: usage: press-screen PX PY"},
        {"pointer pen", "line 1: pointer: usage: pointer touch|mouse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.error);
    }
    // Comes last because the camera stays off. The arguments below are valid, so only the lack of
    // a camera can fail the command.
    engine::Camera::main()->SetEnabled(false);
    EXPECT_EQ(Run("press 0 0"), "line 1: press: no main camera to convert world units to pixels");
}

}  // namespace
