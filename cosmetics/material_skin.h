// MaterialSkin: a catalog of material skins (rope strings, board blocks), loaded from a content
// file and shared read-only. GetSkin(-1) picks one at random.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/field_visitor.h"

class MaterialSkin {
public:
    struct SkinData {
        engine::MaterialPtr material;    // the rope line's material, or the board block's
        int price = 0;                   // completed levels needed to unlock
        engine::Color skinColor = engine::Color::white();   // skin button's board and pin pictures
        engine::Color shadowColor = engine::Color::white(); // board: block shadow and shape background
        engine::Color ropeShadow = engine::Color::white();
        engine::Color floorGlow = engine::Color::white();
        engine::Color topShadow = engine::Color::white();   // board: top shadow
        engine::Sprite background;       // board: the level background picture
        engine::Sprite image;            // the skin button's string picture
        void VisitFields(engine::FieldVisitor& v);
    };

    // Loads a catalog file ({"m_skins": [SkinData, ...]}), cached by path. Null, with the error
    // logged, when the file is missing or malformed.
    static std::shared_ptr<MaterialSkin> Load(const std::string& contentPath);
    static void ClearCache();

    const std::vector<SkinData>& Skins() const { return m_skins; }
    int count() const { return static_cast<int>(m_skins.size()); }
    // A copy of skin `index`; -1 picks one uniformly at random. An index outside the catalog (a
    // stale stored choice after the catalog shrank) gives skin 0 with a warning; an empty catalog
    // gives a default record (no material).
    SkinData GetSkin(int index) const;

    void VisitFields(engine::FieldVisitor& v);

    // The content path it was loaded from ("" when built in code).
    std::string path;
    std::vector<SkinData> m_skins;
};

// In content a catalog is its path: "catalogs/string_skins.json" (null = none).
template <>
struct engine::FieldCodec<std::shared_ptr<MaterialSkin>, void> {
    static void Load(const FieldJson& j, std::shared_ptr<MaterialSkin>& v, FieldVisitor&);
    static FieldJson Dump(const std::shared_ptr<MaterialSkin>& v, FieldVisitor&);
};
