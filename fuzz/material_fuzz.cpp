// Fuzzes material files: any JSON gives a material or an error naming the problem.
#include "engine/platform/json.h"
#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::Json j;
    std::string error;
    if (!engine::ParseJson(fuzz::Text(data, size), j, error, 1 << 20)) return 0;
    engine::Material material;
    material.LoadJson(j, error);
    (void)material.color();
    (void)material.emission();
    // The same through the cached loader, as content names it.
    fuzz::WriteContent("materials/fuzz.json", fuzz::Text(data, size));
    engine::Material::ClearCache();
    (void)engine::Material::Load("materials/fuzz.json");
    engine::Material::ClearCache();
    return 0;
}
