// Fuzzes the build list (content/scenes.json): any bytes give a list or logged errors.
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::SceneManager::LoadBuildListFromText("scenes.json", fuzz::Text(data, size));
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    for (int i = -1; i <= count && i < 64; ++i) (void)engine::SceneManager::ScenePathByBuildIndex(i);
    (void)engine::SceneManager::bootScene();
    (void)engine::SceneManager::BuildIndexByName("level1");
    return 0;
}
