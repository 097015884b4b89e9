// Renderer: base of everything drawn in the world. Sorted by sortingOrder, then depth (larger z
// is farther and drawn first), then creation order. The object's layer is tested against the
// camera's culling mask.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/asset_fields.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"

namespace engine {

// What a renderer needs to draw: the device and the camera's world-to-pixel mapping.
struct RenderView {
    RenderDevice* device = nullptr;
    Vec2 cameraPosition;      // world point at the centre of the target
    float pixelsPerUnit = 100;  // target pixels per world unit
    float width = 0, height = 0;
    // Scratch buffers reused across renderers and frames.
    std::vector<Vertex>* vertices = nullptr;
    std::vector<int>* indices = nullptr;

    Vec2 WorldToPixel(Vec3 w) const {
        return {(w.x - cameraPosition.x) * pixelsPerUnit + width * 0.5f,
                (w.y - cameraPosition.y) * pixelsPerUnit + height * 0.5f};
    }
    // The world rectangle the view shows.
    Rect worldBounds() const;
};

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    int sortingOrder = 0;

    // The shared material (may be null: drawn with the renderer's own colours only).
    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own material: the first call copies the shared one (or makes a plain one),
    // and the renderer uses the copy from then on.
    Material* material();
    // Makes `material` this renderer's own (no copy is made on the next material()).
    void SetMaterial(MaterialPtr material);
    // The material drawn with: the instance when there is one, else the shared one (may be null).
    const Material* activeMaterial() const { return sharedMaterial_.get(); }
    bool hasMaterialInstance() const { return ownsInstance_; }

    // Depth for sorting: world z of the object (larger = farther).
    virtual float depth() const;
    uint64_t creationIndex() const { return creationIndex_; }
    // Whether the renderer draws at all this frame (enabled, active, has something to draw).
    virtual bool isVisible() const { return isActiveAndEnabled(); }
    virtual void Draw(const RenderView& view) = 0;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    // Enabled renderers of active objects, unsorted (the render system sorts).
    static const std::vector<Renderer*>& active();

protected:
    // The tint and the added colour of the active material (white / black without one).
    Color MaterialTint() const;
    Color MaterialEmission() const;
    Texture MaterialTexture() const;

private:
    MaterialPtr sharedMaterial_;
    bool ownsInstance_ = false;
    uint64_t creationIndex_;
    bool registered_ = false;
};

}  // namespace engine
