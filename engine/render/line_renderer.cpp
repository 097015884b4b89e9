// LineRenderer: positions, widths and colours along the line, texture coordinates by mode and
// material offset, and the strip submitted to the device.
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/assets.h"
#include "engine/scene/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // The last point is copied out before the resize, since a reference into the vector could
    // dangle once it reallocates. With points A, B and count 4 the line becomes A, B, B, B.
    Vec3 fill = positions_.empty() ? Vec3{} : positions_.back();
    positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    // An index equal to positionCount() is rejected too: writing never grows the line, so
    // SetPositionCount or SetPositions has to come first.
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds (positionCount " +
                   std::to_string(positionCount()) + ")");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3{};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& positions) { positions_ = positions; }

void LineRenderer::SetPositions(const Vec3* positions, int count) {
    // A negative count gives an empty range and so clears the line. The source must not point into
    // positions_ itself, which assign does not allow.
    positions_.assign(positions, positions + std::max(0, count));
}

int LineRenderer::GetPositions(std::vector<Vec3>& out) const {
    // The caller sizes `out` beforehand; an empty vector receives nothing and the result is 0.
    int n = std::min(static_cast<int>(out.size()), positionCount());
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = positions_[static_cast<size_t>(i)];
    return n;
}

// For example, widths 2 and 4 with multiplier 0.5 give 1.5 at t = 0.5.
float LineRenderer::WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier; }

void LineRenderer::BuildGeometry(const RenderView& view, std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    const int n = positionCount();
    if (n < 2) return;
    const Transform* t = transform();
    // The scratch buffer keeps its capacity between frames. Because this const method writes to
    // it, two threads must not build the same line at once.
    scratch_.resize(static_cast<size_t>(n));
    // World points and the running length in world units.
    float total = 0;
    Vec3 prev{};
    for (int i = 0; i < n; ++i) {
        Vec3 w = useWorldSpace || !t ? positions_[static_cast<size_t>(i)] : t->TransformPoint(positions_[static_cast<size_t>(i)]);
        // Length ignores z and is taken before projection, so zooming does not change how often a
        // tiled texture repeats.
        if (i > 0) total += Vec2::Distance(Vec2(w), Vec2(prev));
        scratch_[static_cast<size_t>(i)].position = view.WorldToPixel(w);
        scratch_[static_cast<size_t>(i)].u = total;  // distance for now
        prev = w;
    }
    const Material* m = activeMaterial();
    Vec2 offset = m ? m->mainTextureOffset : Vec2{0, 0};
    Vec2 scale = m ? m->mainTextureScale : Vec2{1, 1};
    for (int i = 0; i < n; ++i) {
        LinePoint& p = scratch_[static_cast<size_t>(i)];
        float dist = p.u;
        // Points at distances 0, 3 and 4 get fractions 0, 0.75 and 1. When all points coincide the
        // index stands in for distance, avoiding a division by zero.
        float f = total > 0 ? dist / total : static_cast<float>(i) / (n - 1);
        p.width = WidthAt(f) * view.pixelsPerUnit;
        p.color = Color32(Color::Lerp(startColor, endColor, f));
        float u = textureMode == LineTextureMode::Tile ? dist : f;
        p.u = u * scale.x + offset.x;
    }
    // The strip is appended, so the v adjustment below must start here and leave the caller's
    // earlier vertices alone.
    size_t firstVertex = vertices.size();
    LineStripOptions options;
    options.capSegments = std::max(0, numCapVertices);
    LineStrip::Build(scratch_, options, vertices, indices);
    if (scale.y != 1 || offset.y != 0)
        for (size_t i = firstVertex; i < vertices.size(); ++i) vertices[i].uv.y = vertices[i].uv.y * scale.y + offset.y;
}

Texture LineRenderer::TextureForWidth(const RenderView& view) const {
    Texture tex = MaterialTexture();
    const std::string& name = tex.name();
    if (!tex.valid() || tex.isPlaceholder() || name.size() < 4 || name.compare(name.size() - 4, 4, ".svg") != 0)
        return tex;
    // SVG art is rasterised so the texture's height matches the line's width on screen.
    const Material* m = activeMaterial();
    // A v scale of 2 repeats the art twice across the line, so each copy needs half the pixels. A
    // scale near zero counts as 1 to keep the division finite.
    float scaleV = m && std::abs(m->mainTextureScale.y) > 1e-3f ? std::abs(m->mainTextureScale.y) : 1.0f;
    float widthPx = std::max(startWidth, endWidth) * widthMultiplier * view.pixelsPerUnit / scaleV;
    if (widthPx < 1 || tex.height() <= 0) return tex;
    float aspect = static_cast<float>(tex.width()) / tex.height();
    // Less a rounding error, as Sprite::TextureForPixels does.
    constexpr float kExact = 1.0f - 1e-5f;
    int longer = static_cast<int>(std::ceil(widthPx * std::max(1.0f, aspect) * kExact));
    if (aspect < 1) longer = static_cast<int>(std::ceil(widthPx * kExact));
    Texture sized = Assets::LoadTexture(name, std::clamp(longer, 4, 2048));
    return sized.valid() && !sized.isPlaceholder() ? sized : tex;
}

void LineRenderer::Draw(const RenderView& view) {
    std::vector<Vertex> ownV;
    std::vector<int> ownI;
    std::vector<Vertex>& v = view.vertices ? *view.vertices : ownV;
    std::vector<int>& idx = view.indices ? *view.indices : ownI;
    v.clear();
    idx.clear();
    BuildGeometry(view, v, idx);
    // Also reached with two or more points when they all fall on one pixel position, as LineStrip
    // drops repeats.
    if (idx.empty()) return;
    Color tint = MaterialTint();
    if (tint != Color::white()) {
        for (Vertex& p : v) p.color = Color32(Color(p.color) * tint);
    }
    RenderDevice& d = *view.device;
    d.SetAddColor(MaterialEmission());
    d.DrawTriangles(TextureForWidth(view), v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                    true);
    // The add colour is device state that outlasts the call; left set, it would tint whatever is
    // drawn next.
    d.SetAddColor(Color::clear());
}

// These strings are the keys used in content, so renaming one stops existing content from setting
// that field.
void LineRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("useWorldSpace", useWorldSpace);
    v.Field("positions", positions_);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("widthMultiplier", widthMultiplier);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("textureMode", textureMode);
    v.Field("numCapVertices", numCapVertices);
}

}  // namespace engine
