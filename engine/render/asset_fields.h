// How sprites, textures and fonts appear in content: as their content paths ("art/pin.svg").
// Include this where a component has Sprite/Texture/Font fields in VisitFields.
#pragma once

#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// "art/pin.svg" or {"path": "art/pin.svg", "pivot": [x, y], "pixelsPerUnit": 100,
// "border": [l, b, r, t]}; null or "" = no sprite.
template <>
struct FieldCodec<Sprite, void> {
    static void Load(const FieldJson& j, Sprite& v, FieldVisitor&);
    static FieldJson Dump(const Sprite& v, FieldVisitor&);
};

template <>
struct FieldCodec<Texture, void> {
    static void Load(const FieldJson& j, Texture& v, FieldVisitor&);
    static FieldJson Dump(const Texture& v, FieldVisitor&);
};

template <>
struct FieldCodec<Font, void> {
    static void Load(const FieldJson& j, Font& v, FieldVisitor&);
    static FieldJson Dump(const Font& v, FieldVisitor&);
};

}  // namespace engine
