// Material: how a renderer colours its shape — a main colour, named colour properties
// ("_EmissionColor" shows as a colour added on top), a main texture with offset and scale.
// Materials are shared assets (Material::Load caches by path); a renderer's material() makes a
// private copy on first use, so changing it leaves the shared asset alone.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class Material {
public:
    Material();
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    // "materials/rope.json" from content, shared and cached. A missing or broken file logs an
    // error naming it and gives a plain white material (named after the path), never null.
    // File: {"name", "color", "mainTexture": "art/rope.svg", "mainTextureSize": px,
    //        "mainTextureOffset": [x,y], "mainTextureScale": [x,y], "colors": {"_EmissionColor": c}}
    static std::shared_ptr<Material> Load(const std::string& path);
    // A new material copied from another (instances).
    static std::shared_ptr<Material> Instantiate(const Material& source);
    static void ClearCache();

    std::string name;
    // The content path it was loaded from ("" for materials made in code); instances keep it.
    std::string path;
    Texture mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    // True for the copy a renderer made of a shared material.
    bool isInstance = false;

    // The main colour (property "_Color").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // Named colour properties. Setting one the material lacks adds it; reading one it lacks
    // gives black (white for "_Color").
    void SetColor(const std::string& property, Color c);
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    // The colour added on top of the shaded result ("_EmissionColor", black when absent).
    Color emission() const;
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

    bool LoadJson(const Json& json, std::string& error);

private:
    std::vector<std::pair<std::string, Color>> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

// In content a material is its path: "materials/rope.json" (null = none).
template <>
struct FieldCodec<std::shared_ptr<Material>, void> {
    static void Load(const FieldJson& j, std::shared_ptr<Material>& v, FieldVisitor&);
    static FieldJson Dump(const std::shared_ptr<Material>& v, FieldVisitor&);
};

}  // namespace engine
