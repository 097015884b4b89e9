// RopeTest: a fresh world on the real content (prefabs, layers), a camera, a private preference
// file, and small builders for boards of pins and ropes, plus pointer helpers in world units.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "cosmetics/vibrations.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/haptics.h"
#include "engine/platform/json.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_loader.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

// Reaches the rope's private state so tests can set up wrapped and docked states exactly.
class PullRopeTestAccess {
public:
    static std::vector<engine::ObjectPtr<engine::Transform>>& FullPinList(PullRope& r) { return r.m_fullPinList; }
    static std::vector<engine::Vec3>& Points(PullRope& r) { return r.m_connectedPoints; }
};

namespace ropetest {

using engine::Json;
using engine::Vec2;
using engine::Vec3;

class RopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineRuntime::Init();
        Reset();
        engine::ProjectSettings::Load();
        dir_ = std::filesystem::temp_directory_path() / ("pinstring_rope_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Preferences::Open((dir_ / "preferences.json").string());
        engine::Preferences::DeleteAll();
        engine::Haptics::ClearRecord();
        Vibrations::ResetForTests();
    }
    void TearDown() override {
        Reset();
        engine::Preferences::Close();
        std::filesystem::remove_all(dir_);
    }
    static void Reset() {
        engine::EngineRuntime::ResetForTests();
        engine::PointerRouter::Reset();
        engine::Physics2D::queriesHitTriggers = true;
        engine::Physics2D::autoSyncTransforms = true;
        engine::Screen::SetSize(1080, 1920);
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Get().Frame();
    }
    static float Seconds(int frames) { return static_cast<float>(frames) / 60.0f; }

    // --- scene building ----------------------------------------------------------------------
    static Json CameraNode() {
        return Json::parse(R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "orthographicSize": 5, "cullingMask": -1025, "eventMask": -3841}]})");
    }
    static Json At(float x, float y) { return Json{{"position", Json::array({x, y, 0})}}; }
    // A board pin from the pin prefab; `dock` puts a dock child at that offset.
    static Json PinNode(const std::string& name, float x, float y) {
        return Json{{"name", name}, {"prefab", "prefabs/pin.json"}, {"transform", At(x, y)}};
    }
    static Json PinWithDock(const std::string& name, float x, float y, float dx, float dy,
                            const std::string& dockName = "Dock", const std::string& dockTag = "Dock") {
        Json pin = PinNode(name, x, y);
        pin["children"] = Json::array({Json{{"name", dockName}, {"prefab", "prefabs/dock.json"}, {"tag", dockTag},
                                            {"transform", At(dx, dy)}}});
        return pin;
    }
    // A rope from the rope prefab with its anchor at (x, y); `fields` override PullRope's.
    static Json RopeNode(const std::string& name, float x, float y, Json fields = Json::object()) {
        Json node{{"name", name}, {"prefab", "prefabs/rope.json"}, {"transform", At(x, y)}};
        if (!fields.empty()) node["components"] = Json{{"PullRope", fields}};
        return node;
    }
    // Loads the objects as a scene; fails the test on content errors.
    engine::Scene* Load(std::vector<Json> objects, bool withCamera = true) {
        Json scene{{"objects", Json::array()}};
        if (withCamera) scene["objects"].push_back(CameraNode());
        for (auto& o : objects) scene["objects"].push_back(o);
        engine::Scene* s = engine::World::Get().CreateScene("rope_test");
        s->isLoaded = true;
        EXPECT_TRUE(engine::SceneLoader::LoadJsonInto(s, "rope_test.json", scene));
        return s;
    }

    static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
    static PullRope* Rope(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<PullRope>() : nullptr;
    }
    static Pin* PinAt(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<Pin>() : nullptr;
    }
    static engine::Transform* Handle(PullRope* rope) { return rope->m_handle->transform(); }

    // --- pointer, in world units of the main camera ------------------------------------------
    static Vec2 Pixel(float x, float y) {
        Vec3 p = engine::Camera::main()->WorldToScreenPoint(Vec3(x, y, 0));
        return {p.x, p.y};
    }
    static void Press(float x, float y) {
        engine::Input::QueuePointerDown(Pixel(x, y));
        Frames(1);
    }
    // Moves the finger so that the rope heads for (x, y): ropes aim half a unit above the finger.
    static void AimAt(float x, float y) {
        engine::Input::QueuePointerMove(Pixel(x, y - 0.5f));
        Frames(1);
    }
    // Aims along a straight line in small steps, one a frame.
    static void AimAlong(Vec2 from, Vec2 to, float step = 0.04f) {
        int n = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(from, to) / step)));
        for (int i = 1; i <= n; ++i) {
            Vec2 p = Vec2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n));
            AimAt(p.x, p.y);
        }
    }
    static void Release() {
        engine::Input::QueuePointerUp(engine::Vec2(engine::Input::mousePosition()));
        Frames(1);
    }

    static size_t HapticCount(engine::HapticTypes type) {
        size_t n = 0;
        for (auto& r : engine::Haptics::Record())
            if (r.type == type) ++n;
        return n;
    }

    std::filesystem::path dir_;
    engine::CaptureSink log_;
};

}  // namespace ropetest
