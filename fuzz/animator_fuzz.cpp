// Fuzzes animator controllers and their clips: a controller that does not read is refused with
// an error; one that does is played through every state and trigger without a crash.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/platform/engine_runtime.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        engine::EngineRuntime::Init();
        return true;
    }();
    (void)once;
    fuzz::Quiet();
    engine::EngineRuntime::ResetForTests();
    engine::Json j;
    std::string error;
    if (!engine::ParseJson(fuzz::Text(data, size), j, error, 1 << 20)) return 0;
    auto* go = engine::GameObject::Create("Animated");
    engine::GameObject::Create("Finger", go->transform());
    auto* animator = go->AddComponent<engine::Animator>();
    if (!animator->SetController(j)) return 0;
    std::vector<std::string> names;
    for (const auto& s : animator->states()) names.push_back(s.name);
    for (const std::string& name : names) {
        animator->Play(name, 0.5f);
        animator->Update(0.25f);
        animator->Update(10.0f);
    }
    if (j.contains("transitions") && j["transitions"].is_array())
        for (const auto& t : j["transitions"])
            if (t.is_object() && t.contains("trigger") && t["trigger"].is_string()) {
                animator->SetTrigger(t["trigger"].get<std::string>());
                animator->Update(0.1f);
            }
    return 0;
}
