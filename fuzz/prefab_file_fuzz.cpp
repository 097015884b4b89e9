// Fuzzes prefab files as content: the input is prefabs/fuzz.json (it may include itself, or
// prefabs/other.json, which is a copy of it), loaded and instantiated as the game does.
#include "engine/core/world.h"
#include "engine/platform/engine_runtime.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        engine::EngineRuntime::Init();
        return true;
    }();
    (void)once;
    fuzz::Quiet();
    engine::EngineRuntime::ResetForTests();  // also forgets cached prefabs
    const std::string text = fuzz::Text(data, size);
    fuzz::WriteContent("prefabs/fuzz.json", text);
    fuzz::WriteContent("prefabs/other.json", text);
    if (auto prefab = engine::Prefab::Load("prefabs/fuzz.json")) {
        engine::Instantiate(*prefab);
        if (engine::World::Get().AllGameObjects().size() > engine::SceneLoader::kMaxObjectsPerLoad + 16) __builtin_trap();
    }
    return 0;
}
