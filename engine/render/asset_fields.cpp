// Content forms of sprites, textures and fonts: their paths, optionally with sprite settings.
#include "engine/render/asset_fields.h"

#include "engine/render/assets.h"

namespace engine {

// Turns JSON values into asset handles and back. Loading takes null or an empty string as the
// empty handle and passes other paths to the cached loaders; dumping writes null for an invalid
// handle and otherwise the path, with sprite settings where needed. Sprite settings are applied on
// top of what Assets::LoadSprite returns. JSON of the wrong shape throws, but a missing file does
// not, because the loaders substitute a placeholder or the default font.
void FieldCodec<Sprite, void>::Load(const FieldJson& j, Sprite& v, FieldVisitor&) {
    if (j.is_null()) {
        v = Sprite();
        return;
    }
    if (j.is_string()) {
        std::string path = j.get<std::string>();
        v = path.empty() ? Sprite() : Assets::LoadSprite(path);
        return;
    }
    if (!j.is_object() || !j.contains("path") || !j.at("path").is_string())
        throw std::runtime_error("expected a sprite path or {\"path\": ...}");
    Vec2 pivot = j.contains("pivot") ? j.at("pivot").get<Vec2>() : Vec2{0.5f, 0.5f};
    v = Assets::LoadSprite(j.at("path").get<std::string>(), j.value("pixelSize", 0), pivot);
    if (j.contains("pixelsPerUnit")) {
        // Given for the document's own size; scaled to the raster actually made.
        int w = 0, h = 0;
        float ppu = j.at("pixelsPerUnit").get<float>();
        // A document 64 pixels long, rasterised at 256 with pixelsPerUnit 100, gets 100 * 256 / 64
        // = 400 and still spans 0.64 units. Zero or less keeps the value LoadSprite worked out.
        if (ppu > 0) {
            if (v.isVector() && Assets::NativeSize(v.path, w, h) && std::max(w, h) > 0)
                v.pixelsPerUnit = ppu * std::max(v.texture.width(), v.texture.height()) / std::max(w, h);
            else
                v.pixelsPerUnit = ppu;
        }
    }
    if (j.contains("border")) {
        const FieldJson& b = j.at("border");
        if (!b.is_array() || b.size() != 4) throw std::runtime_error("border must be [left, bottom, right, top]");
        v.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
}

FieldJson FieldCodec<Sprite, void>::Dump(const Sprite& v, FieldVisitor&) {
    if (!v.valid()) return nullptr;
    // A bare path loads back with a centred pivot and no border, so the object form is written
    // only when one of those differs.
    if (v.pivot == Vec2{0.5f, 0.5f} && !v.border.any()) return v.path;
    FieldJson o = FieldJson::object();
    o["path"] = v.path;
    o["pivot"] = v.pivot;
    if (v.border.any()) o["border"] = FieldJson::array({v.border.left, v.border.bottom, v.border.right, v.border.top});
    return o;
}

void FieldCodec<Texture, void>::Load(const FieldJson& j, Texture& v, FieldVisitor&) {
    if (j.is_null()) {
        v = Texture();
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a texture path or null");
    std::string path = j.get<std::string>();
    // An empty path must not reach LoadTexture, which would log an error and return a placeholder.
    v = path.empty() ? Texture() : Assets::LoadTexture(path);
}

FieldJson FieldCodec<Texture, void>::Dump(const Texture& v, FieldVisitor&) {
    if (!v.valid()) return nullptr;
    return v.name();
}

void FieldCodec<Font, void>::Load(const FieldJson& j, Font& v, FieldVisitor&) {
    if (j.is_null()) {
        v = Font();
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a font path or null");
    std::string path = j.get<std::string>();
    // Caught here so that an empty path stays an invalid font instead of becoming the default one.
    v = path.empty() ? Font() : Font::Load(path);
}

FieldJson FieldCodec<Font, void>::Dump(const Font& v, FieldVisitor&) {
    if (!v.valid()) return nullptr;
    return v.path();
}

}  // namespace engine
