// LevelUIData: the parts of one level slot of a grid cell (the tappable button, the picture, the
// VIP and advert markers, the number label and the lock marker).
#pragma once

#include <array>

#include "engine/core/object_ptr.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

struct LevelUIData {
    engine::ObjectPtr<engine::Button> button;       // hidden when the slot has no level
    engine::ObjectPtr<engine::Image> illustration;  // shown only for a completed level
    engine::ObjectPtr<engine::Image> vip;           // the level is a VIP level
    engine::ObjectPtr<engine::Image> ad;            // the level requires an advert
    engine::ObjectPtr<engine::Text> number;         // shown for a playable level still to play
    engine::ObjectPtr<engine::Image> locked;        // the cell's group is not playable

    void VisitFields(engine::FieldVisitor& v);
};

// A cell has exactly two slots; content must list both.
template <>
struct engine::FieldCodec<std::array<LevelUIData, 2>, void> {
    static void Load(const FieldJson& j, std::array<LevelUIData, 2>& v, FieldVisitor& visitor);
    static FieldJson Dump(std::array<LevelUIData, 2>& v, FieldVisitor& visitor);
};
