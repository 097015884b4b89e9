// PrefabSkin: catalog loading and skin lookup.
#include "cosmetics/prefab_skin.h"

#include "cosmetics/skin_catalog.h"

// Loads a catalog of template skins and returns single records from it by value, so a caller
// changing its record leaves the shared catalog as it was. Caching, index choice and the JSON
// conversion are left to skin_catalog, keyed on this catalog type. The field names here must match
// the keys in the content file.
void PrefabSkin::SkinData::VisitFields(engine::FieldVisitor& v) {
    v.Field("visualTemplate", visualTemplate);
    v.Field("price", price);
    v.Field("color", color);
}

void PrefabSkin::VisitFields(engine::FieldVisitor& v) { v.Field("m_skins", m_skins); }

std::shared_ptr<PrefabSkin> PrefabSkin::Load(const std::string& contentPath) {
    return skin_catalog::Load<PrefabSkin>(contentPath);
}

void PrefabSkin::ClearCache() { skin_catalog::Cache<PrefabSkin>().clear(); }

PrefabSkin::SkinData PrefabSkin::GetSkin(int index) const {
    // PickIndex settles random and out-of-range requests first; a negative answer gives a default
    // record in place of an invalid access.
    int i = skin_catalog::PickIndex(index, count(), path);
    return i < 0 ? SkinData{} : m_skins[static_cast<size_t>(i)];
}

void engine::FieldCodec<std::shared_ptr<PrefabSkin>, void>::Load(const FieldJson& j, std::shared_ptr<PrefabSkin>& v,
                                                                  FieldVisitor&) {
    skin_catalog::LoadField(j, v);
}

engine::FieldJson engine::FieldCodec<std::shared_ptr<PrefabSkin>, void>::Dump(const std::shared_ptr<PrefabSkin>& v,
                                                                                FieldVisitor&) {
    return skin_catalog::DumpField(v);
}
