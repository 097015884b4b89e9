// Renderer base: the registry of drawable renderers, materials shared or per renderer, sorting keys.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Holds plain pointers and owns nothing: a renderer must leave in OnDisable or its destructor
// before its memory goes. As a local static it exists by the first call, whatever the order of
// static initialisation.
std::vector<Renderer*>& Active() {
    static std::vector<Renderer*> v;
    return v;
}
// The last sort key, distinct for each renderer, so ties in order and depth still sort the same
// way each frame.
uint64_t g_nextCreation = 1;

}  // namespace

Rect RenderView::worldBounds() const {
    // For example, 800x600 pixels at 100 pixels per unit show 8x6 world units; a camera at (0, 0)
    // gives {-4, -3, 8, 6}.
    float w = width / pixelsPerUnit, h = height / pixelsPerUnit;
    return {cameraPosition.x - w * 0.5f, cameraPosition.y - h * 0.5f, w, h};
}

Renderer::Renderer() : creationIndex_(g_nextCreation++) {}

Renderer::~Renderer() {
    if (registered_) {
        auto& v = Active();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

const std::vector<Renderer*>& Renderer::active() { return Active(); }

void Renderer::OnEnable() {
    // The flag keeps a repeated enable from listing the renderer twice, which would draw it twice.
    if (!registered_) {
        Active().push_back(this);
        registered_ = true;
    }
}

void Renderer::OnDisable() {
    if (registered_) {
        auto& v = Active();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        registered_ = false;
    }
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    sharedMaterial_ = std::move(material);
    ownsInstance_ = false;
}

Material* Renderer::material() {
    if (!ownsInstance_) {
        sharedMaterial_ = sharedMaterial_ ? Material::Instantiate(*sharedMaterial_) : Material::Instantiate(Material());
        ownsInstance_ = true;
    }
    return sharedMaterial_.get();
}

void Renderer::SetMaterial(MaterialPtr material) {
    sharedMaterial_ = std::move(material);
    // Null counts as not owned, so the next material() makes a plain material instead of returning
    // null.
    ownsInstance_ = sharedMaterial_ != nullptr;
}

float Renderer::depth() const { return transform() ? transform()->position().z : 0.0f; }

Color Renderer::MaterialTint() const { return sharedMaterial_ ? sharedMaterial_->color() : Color::white(); }

Color Renderer::MaterialEmission() const {
    if (!sharedMaterial_) return Color::clear();
    Color e = sharedMaterial_->emission();
    return {e.r, e.g, e.b, 1};
}

Texture Renderer::MaterialTexture() const { return sharedMaterial_ ? sharedMaterial_->mainTexture : Texture(); }

void Renderer::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("sortingOrder", sortingOrder);
    if (v.loading()) {
        MaterialPtr m = sharedMaterial_;
        v.Field("material", m);
        // An unchanged material skips the setter, which would clear ownsInstance_ and make
        // material() copy the renderer's own instance again.
        if (m != sharedMaterial_) SetSharedMaterial(m);
    } else {
        v.Field("material", sharedMaterial_);
    }
}

}  // namespace engine
