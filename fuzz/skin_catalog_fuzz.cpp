// Fuzzes the skin catalogs (pin, string and board skins) as their loader reads them: the first
// byte picks the catalog kind, the rest is the file. Bad fields are errors, and any catalog that
// reads gives a skin for every index asked.
#include "cosmetics/material_skin.h"
#include "cosmetics/prefab_skin.h"
#include "engine/platform/json.h"
#include "engine/render/material.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"
#include "fuzz/fuzz_support.h"

namespace {
template <class Catalog>
void Read(const engine::Json& json) {
    Catalog catalog;
    engine::FieldVisitor visitor(engine::FieldVisitor::Mode::Load, const_cast<engine::Json*>(&json), nullptr);
    catalog.VisitFields(visitor);
    if (!visitor.errors().empty()) return;
    for (int index : {-2, 0, 1, 7, 1000}) (void)catalog.GetSkin(index);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size == 0) return 0;
    engine::Json json;
    std::string error;
    if (!engine::ParseJson(fuzz::Text(data + 1, size - 1), json, error, 1 << 20)) return 0;
    if (data[0] & 1) Read<PrefabSkin>(json);
    else Read<MaterialSkin>(json);
    // Catalog entries name materials and prefabs from the real content: keep the caches small.
    engine::Material::ClearCache();
    engine::Prefab::ClearCache();
    return 0;
}
