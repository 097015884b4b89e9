// UiTest: a fresh world on a 1080 × 1920 screen with small builders for canvases and controls,
// and pointer helpers in screen pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace uitest {

using engine::Vec2;

// The builders stack: ButtonAt calls ImageAt, which calls MakeRect, so a button, its image and its
// rectangle share one object. The pointer helpers queue one event and then run one frame, so the
// line after a call already sees what the event caused.
class UiTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        engine::UiSystem::ResetState();
        engine::PointerRouter::Reset();
        // The router asks the UI system through this hook whether a point belongs to the UI. The
        // lambda captures nothing, so it holds no pointer to the fixture after the test ends.
        engine::PointerRouter::SetUiClaimHook(
            [](Vec2 p) { return engine::UiSystem::ClaimsPointer(p); });
    }
    // RenderSystem was given only a raw pointer, so it is cleared before the device is destroyed.
    // In a test that never called Device() the reset has nothing to free.
    void TearDown() override {
        engine::RenderSystem::SetDevice(nullptr);
        device.reset();
        engine::UiSystem::ResetState();
        EngineTest::TearDown();
        // Restores the size for the next test in the process, in case this one changed it.
        engine::Screen::SetSize(1080, 1920);
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A rectangle under `parent` (by default anchored at the parent's centre).
    static engine::RectTransform* MakeRect(const std::string& name, engine::Component* parent,
                                           Vec2 anchoredPosition = {}, Vec2 size = {100, 100},
                                           Vec2 anchorMin = {0.5f, 0.5f},
                                           Vec2 anchorMax = {0.5f, 0.5f},
                                           Vec2 pivot = {0.5f, 0.5f}) {
        // A null `parent` passes a null transform, so the rectangle is created without a parent.
        auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }
    static engine::Image* ImageAt(const std::string& name, engine::Component* parent, Vec2 pos,
                                  Vec2 size, engine::Color color = engine::Color::white()) {
        auto* img = MakeRect(name, parent, pos, size)->gameObject()->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    // A button with its image; counts its clicks in `clicks`.
    engine::Button* ButtonAt(const std::string& name, engine::Component* parent, Vec2 pos,
                             Vec2 size, int* clicks) {
        auto* img = ImageAt(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<engine::Button>();
        b->colors.fadeDuration = 0;
        // The listener copies the pointer, not the count, so the int must live as long as the
        // button can be clicked. With null `clicks` no listener is added.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // The screen pixel at a canvas position (canvas without scaler: pixels from the centre).
    static Vec2 Centre() { return {540, 960}; }

    void Press(Vec2 p) {
        engine::Input::QueuePointerDown(p);
        Frames(1);
    }
    void Move(Vec2 p) {
        engine::Input::QueuePointerMove(p);
        Frames(1);
    }
    void Release(Vec2 p) {
        engine::Input::QueuePointerUp(p);
        Frames(1);
    }
    // Down and up fall in two separate frames at the same point.
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    // Press, move in `steps` frames by `delta` in total, release (or not).
    void Drag(Vec2 from, Vec2 delta, int steps, bool release = true) {
        Press(from);
        // Each position is measured from the start, so rounding does not add up and the last move
        // lands on from + delta. With delta (0, 300) and 5 steps the offsets are 60, 120, 180, 240
        // and 300, and the whole drag takes 7 frames with press and release. With 0 steps the loop
        // is skipped and nothing is divided by zero.
        for (int i = 1; i <= steps; ++i)
            Move(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
        if (release) Release(from + delta);
    }

    // An off-screen target the frames draw into.
    engine::RenderDevice& Device(int w = 1080, int h = 1920) {
        // The returned reference is valid until the next Device() call or TearDown, as both
        // destroy this device.
        device = engine::RenderDevice::CreateOffscreen(w, h);
        engine::RenderSystem::SetDevice(device.get());
        return *device;
    }

    std::unique_ptr<engine::RenderDevice> device;
};

}  // namespace uitest
