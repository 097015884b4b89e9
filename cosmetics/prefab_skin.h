// PrefabSkin: a catalog of object-template skins (pin visuals), loaded from a content file and
// shared read-only. GetSkin(-1) picks one at random.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/prefab.h"

class PrefabSkin {
public:
    struct SkinData {
        engine::PrefabRef visualTemplate;  // the pin's visual, copied under every pin
        int price = 0;                     // completed levels needed to unlock
        engine::Color color = engine::Color::white();  // skin button's board and pin pictures
        void VisitFields(engine::FieldVisitor& v);
    };

    static std::shared_ptr<PrefabSkin> Load(const std::string& contentPath);
    static void ClearCache();

    const std::vector<SkinData>& Skins() const { return m_skins; }
    int count() const { return static_cast<int>(m_skins.size()); }
    // As MaterialSkin::GetSkin: -1 is random, out of range gives skin 0 with a warning.
    SkinData GetSkin(int index) const;

    void VisitFields(engine::FieldVisitor& v);

    std::string path;
    std::vector<SkinData> m_skins;
};

template <>
struct engine::FieldCodec<std::shared_ptr<PrefabSkin>, void> {
    static void Load(const FieldJson& j, std::shared_ptr<PrefabSkin>& v, FieldVisitor&);
    static FieldJson Dump(const std::shared_ptr<PrefabSkin>& v, FieldVisitor&);
};
