// Materials: colour properties, the main texture and its offset; shared assets loaded from JSON.
#include "engine/render/material.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

// Keeps a material's named colours in a small list and fills its fields from JSON assets. Loading
// by path goes through one process-wide map guarded by this mutex, so requests for the same path
// share one Material until the cache is cleared. A failed load is logged and leaves a default
// material, which is cached like a good one. The field codec writes a material as its path and
// reads it back through the same cache.
std::mutex g_mutex;
// The map is built on first call, so it does not depend on the order of static initialisation.
// Callers hold g_mutex while they use the returned reference.
std::map<std::string, std::shared_ptr<Material>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>> m;
    return m;
}

}  // namespace

Material::Material() { colors_.emplace_back("_Color", Color::white()); }

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto m = std::make_shared<Material>(source);
    m->isInstance = true;
    if (m->name.find(" (Instance)") == std::string::npos) m->name += " (Instance)";
    return m;
}

// Replaces in place or appends, so a name occurs at most once and colors() keeps the order of
// first setting.
void Material::SetColor(const std::string& property, Color c) {
    for (auto& [name, value] : colors_)
        if (name == property) {
            value = c;
            return;
        }
    colors_.emplace_back(property, c);
}

Color Material::GetColor(const std::string& property) const {
    for (auto& [name, value] : colors_)
        if (name == property) return value;
    return property == "_Color" ? Color::white() : Color::black();
}

// The two texture names are reported as present even when no texture is set.
bool Material::HasProperty(const std::string& property) const {
    for (auto& entry : colors_)
        if (entry.first == property) return true;
    return property == "mainTexture" || property == "_MainTex";
}

Color Material::emission() const {
    for (auto& [name, value] : colors_)
        if (name == "_EmissionColor") return value;
    return Color::black();
}

// Keys that are absent leave their fields as they were. On failure the fields read before the bad
// value stay changed, which is why Load starts again from a fresh Material.
bool Material::LoadJson(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a material is a JSON object";
        return false;
    }
    try {
        if (j.contains("name")) name = j.at("name").get<std::string>();
        if (j.contains("color")) SetColor(j.at("color").get<Color>());
        if (j.contains("mainTextureOffset")) mainTextureOffset = j.at("mainTextureOffset").get<Vec2>();
        if (j.contains("mainTextureScale")) mainTextureScale = j.at("mainTextureScale").get<Vec2>();
        if (j.contains("colors")) {
            const Json& colors = j.at("colors");
            if (!colors.is_object()) {
                error = "\"colors\" must be an object of named colours";
                return false;
            }
            // Runs after "color", so a "_Color" entry in this object overrides it.
            for (auto it = colors.begin(); it != colors.end(); ++it) SetColor(it.key(), it.value().get<Color>());
        }
        if (j.contains("mainTexture") && !j.at("mainTexture").is_null()) {
            int size = j.value("mainTextureSize", 128);
            mainTexture = Assets::LoadTexture(j.at("mainTexture").get<std::string>(), size);
            std::string filter = j.value("filter", std::string("bilinear"));
            if (filter == "point") mainTexture.SetFilterMode(FilterMode::Point);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

// The lock is released while the file is read and parsed, so a slow load does not hold up lookups
// of other paths.
std::shared_ptr<Material> Material::Load(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = Cache().find(path);
        if (it != Cache().end()) return it->second;
    }
    auto m = std::make_shared<Material>();
    m->path = path;
    m->name = path;
    std::string text, error;
    Json j;
    if (!Content::ReadText(path, text, error)) {
        Log::Error("Cannot load material '" + path + "': " + error);
    } else if (!ParseJson(text, j, error) || !m->LoadJson(j, error)) {
        Log::Error("Cannot load material '" + path + "': " + error);
        *m = Material();
        // The assignment above cleared these two along with any half-loaded fields.
        m->path = path;
        m->name = path;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // If another thread cached this path meanwhile, emplace keeps that entry and both callers get
    // the same object.
    auto [it, inserted] = Cache().emplace(path, m);
    return it->second;
}

// Materials still held elsewhere live on; the next Load of their path builds a separate object.
void Material::ClearCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Cache().clear();
}

void FieldCodec<std::shared_ptr<Material>, void>::Load(const FieldJson& j, std::shared_ptr<Material>& v, FieldVisitor&) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a material path or null");
    std::string path = j.get<std::string>();
    v = path.empty() ? nullptr : Material::Load(path);
}

FieldJson FieldCodec<std::shared_ptr<Material>, void>::Dump(const std::shared_ptr<Material>& v, FieldVisitor&) {
    if (!v) return nullptr;
    return v->path;
}

}  // namespace engine
