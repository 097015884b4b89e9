// The window's pointer: mouse events drive it as a mouse, one finger's touch events as a finger,
// and the copies SDL makes of each (a touch as mouse events, a mouse press as touch events) are
// not taken a second time. Runs on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/player_backend.h"
#include "app/player_options.h"
#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::PointerKind;
using engine::Vec2;

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
        Input::Reset();
        backend_ = app::PlayerBackend::CreateWindow();
        ASSERT_TRUE(backend_);
        app::PlayerOptions options;
        options.windowWidth = 200;
        options.windowHeight = 400;
        std::string error;
        ASSERT_TRUE(backend_->Open(options, error)) << error;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (backend_) backend_->Close();
        Input::Reset();
    }
    // Pushes the events, lets the window take them and a frame read them.
    void Frame() {
        backend_->PumpEvents();
        Input::BeginFrame();
    }
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    std::unique_ptr<app::PlayerBackend> backend_;
};

TEST_F(WindowInputTest, AFingerWorksThePointerAsTouchAndItsMouseCopiesAreDropped) {
    // A touch a quarter across and a quarter down the window, with the mouse press SDL makes of it.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 150, 350, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::pointerKind(), PointerKind::Touch);
    EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(50, 300)) << "pixels from the bottom left";
    // A second finger is ignored while the first is down.
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(100, 200));
    Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the other finger's lift ends nothing";
    Finger(SDL_FINGERUP, 7, 0.5f, 0.75f);
    Mouse(SDL_MOUSEBUTTONUP, 100, 300, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(100, 100));
}

TEST_F(WindowInputTest, TheMouseWorksThePointerAsAMouseAndItsTouchCopiesAreDropped) {
    Mouse(SDL_MOUSEMOTION, 20, 40);
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 40);
    Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::pointerKind(), PointerKind::Mouse);
    EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(20, 360));
    Finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the copy's lift is not the mouse's";
    Mouse(SDL_MOUSEBUTTONUP, 30, 50);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

}  // namespace
