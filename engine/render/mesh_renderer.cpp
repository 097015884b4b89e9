// MeshRenderer: flat quads, rounded rectangles and discs, filled as fans in the object's plane.
#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/scene/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::BuildOutline(std::vector<Vec2>& out) const {
    out.clear();
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    if (hx <= 0 || hy <= 0) return;
    switch (shape) {
        case MeshShape::Quad:
            out = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            break;
        case MeshShape::RoundedRect: {
            float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hy));
            if (r <= 0) {
                out = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
                break;
            }
            int segs = std::max(1, cornerSegments);
            // Corner centres counter-clockwise from bottom-right, each sweeping a quarter turn.
            const Vec2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
            for (int c = 0; c < 4; ++c) {
                float start = -kPi * 0.5f + c * kPi * 0.5f;
                for (int k = 0; k <= segs; ++k) {
                    float a = start + (kPi * 0.5f) * k / segs;
                    out.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * r);
                }
            }
            break;
        }
        case MeshShape::Circle: {
            int segs = std::max(8, cornerSegments * 6);
            for (int k = 0; k < segs; ++k) {
                float a = 2 * kPi * k / segs;
                out.push_back({std::cos(a) * hx, std::sin(a) * hy});
            }
            break;
        }
    }
}

void MeshRenderer::Draw(const RenderView& view) {
    thread_local std::vector<Vec2> outline;
    BuildOutline(outline);
    if (outline.size() < 3) return;
    Transform* t = transform();
    Color tint = color * MaterialTint();
    Texture tex = MaterialTexture();
    const Material* m = activeMaterial();
    Vec2 offset = m ? m->mainTextureOffset : Vec2{0, 0};
    Vec2 scale = m ? m->mainTextureScale : Vec2{1, 1};
    RenderDevice& d = *view.device;
    d.SetAddColor(MaterialEmission());

    if (shape == MeshShape::Quad) {
        Vec2 c[4];
        for (int i = 0; i < 4; ++i) c[i] = view.WorldToPixel(t->TransformPoint(outline[static_cast<size_t>(i)]));
        Rect uv{offset.x, offset.y, scale.x, scale.y};
        bool axisAligned = std::abs(c[0].y - c[1].y) < 0.01f && std::abs(c[0].x - c[3].x) < 0.01f &&
                           c[1].x > c[0].x && c[3].y > c[0].y;
        if (axisAligned && uv.x >= 0 && uv.y >= 0 && uv.x + uv.width <= 1 && uv.y + uv.height <= 1) {
            d.DrawTexture(tex, Rect{c[0].x, c[0].y, c[1].x - c[0].x, c[3].y - c[0].y}, uv, tint);
        } else {
            d.DrawQuad(tex, c, uv, tint);
        }
        d.SetAddColor(Color::clear());
        return;
    }

    std::vector<Vertex> ownV;
    std::vector<int> ownI;
    std::vector<Vertex>& v = view.vertices ? *view.vertices : ownV;
    std::vector<int>& idx = view.indices ? *view.indices : ownI;
    v.clear();
    idx.clear();
    Color32 c(tint);
    auto uvOf = [&](Vec2 local) {
        return Vec2{(local.x / size.x + 0.5f) * scale.x + offset.x, (local.y / size.y + 0.5f) * scale.y + offset.y};
    };
    for (Vec2 p : outline) v.push_back({view.WorldToPixel(t->TransformPoint(p)), c, uvOf(p)});
    // The outline is convex: zig-zag down its two sides from the top vertex to the bottom one.
    // Each triangle then spans a few rows of the screen and its whole width, where a fan from
    // the centre would cut it into slivers, each paying a row's set-up for a few pixels.
    int n = static_cast<int>(outline.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (v[static_cast<size_t>(i)].position.y > v[static_cast<size_t>(top)].position.y) top = i;
    auto y = [&](int i) { return v[static_cast<size_t>(i)].position.y; };
    // a walks one side, b the other; whichever side's next vertex is higher goes next.
    int a = top, b = top;
    for (;;) {
        if (a != b && (a + 1) % n == b) break;  // the two sides met
        int na = (a + 1) % n, pb = (b + n - 1) % n;
        if (na == pb) {
            if (a != b) idx.insert(idx.end(), {a, na, b});
            break;
        }
        if (a == b) {
            idx.insert(idx.end(), {a, na, pb});
            a = na;
            b = pb;
        } else if (y(na) >= y(pb)) {
            idx.insert(idx.end(), {a, na, b});
            a = na;
        } else {
            idx.insert(idx.end(), {a, pb, b});
            b = pb;
        }
    }
    d.DrawTriangles(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()), true);
    d.SetAddColor(Color::clear());
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("shape", shape);
    v.Field("size", size);
    v.Field("cornerRadius", cornerRadius);
    v.Field("cornerSegments", cornerSegments);
    v.Field("color", color);
}

}  // namespace engine
