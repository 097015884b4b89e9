// Fuzzes scene loading: any bytes as a scene file end in objects or logged errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"
#include "engine/platform/json.h"
#include "engine/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        engine::Log::SetEchoToStderr(false);
        engine::EngineRuntime::Init();
        return true;
    }();
    (void)once;
    engine::EngineRuntime::ResetForTests();
    engine::Log::ClearHistory();
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Json j;
    std::string error;
    if (!engine::ParseJson(text, j, error, 1 << 20)) return 0;
    engine::Scene* scene = engine::World::Get().CreateScene("fuzz");
    scene->isLoaded = true;
    engine::SceneLoader::LoadJsonInto(scene, "fuzz.json", j);
    return 0;
}
