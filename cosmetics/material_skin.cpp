// MaterialSkin: catalog loading and skin lookup.
#include "cosmetics/material_skin.h"

#include "cosmetics/skin_catalog.h"
#include "engine/render/asset_fields.h"

// Turns a content file into a shared catalog of skins and hands out copies of single records.
// Loading, caching, index choice and the JSON form of a catalog field all go through skin_catalog,
// while the code here supplies the record type and its field names. Those names are the keys in
// the content file, so renaming one breaks existing catalogs.
void MaterialSkin::SkinData::VisitFields(engine::FieldVisitor& v) {
    v.Field("material", material);
    v.Field("price", price);
    v.Field("skinColor", skinColor);
    v.Field("shadowColor", shadowColor);
    v.Field("ropeShadow", ropeShadow);
    v.Field("floorGlow", floorGlow);
    v.Field("topShadow", topShadow);
    v.Field("background", background);
    v.Field("image", image);
}

void MaterialSkin::VisitFields(engine::FieldVisitor& v) { v.Field("m_skins", m_skins); }

std::shared_ptr<MaterialSkin> MaterialSkin::Load(const std::string& contentPath) {
    return skin_catalog::Load<MaterialSkin>(contentPath);
}

void MaterialSkin::ClearCache() { skin_catalog::Cache<MaterialSkin>().clear(); }

MaterialSkin::SkinData MaterialSkin::GetSkin(int index) const {
    // A negative result means there is no skin to give, so the default record is returned before
    // m_skins is indexed. With three skins, index 2 gives m_skins[2] and a stale 7 gives
    // m_skins[0].
    int i = skin_catalog::PickIndex(index, count(), path);
    return i < 0 ? SkinData{} : m_skins[static_cast<size_t>(i)];
}

void engine::FieldCodec<std::shared_ptr<MaterialSkin>, void>::Load(const FieldJson& j, std::shared_ptr<MaterialSkin>& v,
                                                                    FieldVisitor&) {
    skin_catalog::LoadField(j, v);
}

engine::FieldJson engine::FieldCodec<std::shared_ptr<MaterialSkin>, void>::Dump(const std::shared_ptr<MaterialSkin>& v,
                                                                                  FieldVisitor&) {
    return skin_catalog::DumpField(v);
}
