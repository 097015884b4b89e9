// One frame of a board-like scene at 1080×1920 on the software target: 12 textured ropes of 20
// points moving every frame, 60 pin sprites, the game's wooden board (a rounded rectangle
// tiling a tinted texture) framed as a level frames it, the level's backdrop canvas behind it
// (sky picture, the board's frame panel, its soft glow and the top shade, as the level UI prefab
// lays them out) and 10 text runs; drawn as changed regions over
// the cached layer (cached:1) and drawn whole every frame (cached:0, the rasteriser's own cost
// with anti-aliased edges); and the same frame without drawing (update only).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace {

using namespace engine;

// Moves its rope a little every frame, as a rope being dragged does.
class Wobble : public Behaviour {
    ENGINE_COMPONENT(Wobble)
public:
    int index = 0;
    void Update() override {
        auto* line = GetComponent<LineRenderer>();
        float t = Time::time;
        for (int i = 0; i < line->positionCount(); ++i) {
            float x = -4.5f + 9.0f * i / (line->positionCount() - 1);
            float y = -6.0f + index * 1.1f + 0.4f * std::sin(t * 2 + i * 0.5f + index);
            line->SetPosition(i, {x, y, 0});
        }
        line->material()->mainTextureOffset = {-t, 0};
    }
};

struct BoardScene {
    std::unique_ptr<RenderDevice> device;
    int overlay = 0;

    BoardScene() {
        EngineRuntime::Init();
        EngineRuntime::ResetForTests();
        Screen::SetSize(1080, 1920);
        device = RenderDevice::CreateOffscreen(1080, 1920);
        RenderSystem::SetDevice(device.get());
        RenderSystem::SetEnabled(true);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 9.6f;

        // The game's board: a rounded rectangle tiling the tinted wood texture, as wide as the
        // screen and leaving room for the level's title and buttons above it.
        GameObject* bg = GameObject::Create("Background");
        bg->transform()->SetPosition({0, -0.54f, 10});
        auto* board = bg->AddComponent<MeshRenderer>();
        board->shape = MeshShape::RoundedRect;
        board->size = {10.8f, 13.6f};
        board->cornerRadius = 0.35f;
        board->SetSharedMaterial(Material::Load("materials/board_wood.json"));
        board->sortingOrder = -10;

        // The backdrop canvas a level draws behind its board, from the level UI prefab.
        std::string prefab, error;
        Json ui;
        if (Content::ReadText("prefabs/ui/level_ui.json", prefab, error) && ParseJson(prefab, ui, error)) {
            for (const Json& child : ui["children"]) {
                if (child["name"] != "Backdrop") continue;
                Json backdrop = child;
                for (Json& part : backdrop["children"]) {  // the frame panel keeps its laid-out size
                    Json kept = Json::array();
                    for (const Json& c : part["components"])
                        if (c["type"] != "BoardFrame") kept.push_back(c);
                    part["components"] = kept;
                }
                SceneLoader::LoadJsonInto(World::Get().activeScene(), "backdrop.json", Json{{"objects", Json::array({backdrop})}});
            }
        }

        MaterialPtr rope = Material::Load("materials/demo_rope.json");
        for (int r = 0; r < 12; ++r) {
            GameObject* go = GameObject::Create("Rope");
            auto* line = go->AddComponent<LineRenderer>();
            line->SetSharedMaterial(rope);
            line->textureMode = LineTextureMode::Tile;
            line->startWidth = line->endWidth = 0.25f;
            line->startColor = line->endColor = Color{0.9f, 0.4f, 0.45f, 1};
            line->SetPositionCount(20);
            go->AddComponent<Wobble>()->index = r;
        }
        for (int p = 0; p < 60; ++p) {
            GameObject* go = GameObject::Create("Pin");
            go->transform()->SetPosition({-4.5f + (p % 10) * 1.0f, -7.0f + (p / 10) * 2.6f, 0});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->SetSpritePath("art/pin.svg");
            sr->size = {0.8f, 0.8f};
            sr->sortingOrder = 2;
        }
        // Ten UI text runs (the menu bar, level number, buttons) drawn as an overlay.
        Font font = Font::Default();
        overlay = RenderSystem::AddOverlayPass(
            [font](RenderDevice& d) {
                static const char* kTexts[10] = {"Level 12", "Skins", "Settings", "Hint", "Restart",
                                                 "Coins 250", "Play", "解锁级", "Sound 开", "Music 关"};
                for (int i = 0; i < 10; ++i) d.DrawText(font, 44, kTexts[i], {40.0f + (i % 2) * 540, 1700.0f - i * 60}, Color::white());
            },
            0);
        FrameLoop::Get().Frame();  // rasterise art and text once
        FrameLoop::Get().Frame();
    }
    ~BoardScene() {
        RenderSystem::RemoveOverlayPass(overlay);
        RenderSystem::SetDevice(nullptr);
        RenderSystem::SetEnabled(true);
        EngineRuntime::ResetForTests();
    }
};

void BM_BoardFrame(benchmark::State& state) {
    BoardScene scene;
    RenderSystem::SetCachedDrawing(state.range(0) != 0);
    for (int i = 0; i < 20; ++i) FrameLoop::Get().Frame();  // the board settles into the layer
    for (auto _ : state) FrameLoop::Get().Frame();
    RenderSystem::SetCachedDrawing(true);
    state.counters["drawCalls"] = scene.device->stats().drawCalls;
    state.counters["triangles"] = scene.device->stats().triangles;
    state.counters["pixels"] = static_cast<double>(scene.device->stats().pixels);
}
BENCHMARK(BM_BoardFrame)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardFrameUpdateOnly(benchmark::State& state) {
    BoardScene scene;
    RenderSystem::SetEnabled(false);
    for (auto _ : state) FrameLoop::Get().Frame();
}
BENCHMARK(BM_BoardFrameUpdateOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
