// The engine set up as the player runs it, drawing into an off-screen software target: what the
// benchmarks that play real scenes share.
#pragma once

#include <memory>

#include "app/player_options.h"
#include "app/services_setup.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"

namespace bench {

// A fresh world with the build list and the project's settings loaded, the services set up once a
// process (without adverts), and a cached-drawing software target of the given size as the render
// device. The caller keeps the device alive while it draws and clears the render device after.
inline std::unique_ptr<engine::SoftwareRenderDevice> StartGameWorld(int width, int height) {
    engine::EngineRuntime::Init();
    engine::EngineRuntime::ResetForTests();
    static bool servicesUp = false;
    if (!servicesUp) {
        app::PlayerOptions options;
        options.ads = "off";
        app::SetUpServices(options);
        servicesUp = true;
    }
    engine::ProjectSettings::Load();
    engine::SceneManager::LoadBuildList();
    engine::Screen::SetSize(width, height);
    auto device = std::make_unique<engine::SoftwareRenderDevice>(width, height);
    engine::RenderSystem::SetDevice(device.get());
    engine::RenderSystem::SetEnabled(true);
    engine::RenderSystem::SetCachedDrawing(true);
    return device;
}

}  // namespace bench
