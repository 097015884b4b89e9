// Image: geometry for the current rectangle and drawing it in screen pixels.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/message_table.h"
#include "engine/core/transform.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_device.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Draws a sprite or a plain colour in a UI rectangle and tells layout groups the size it prefers.
// BuildMeshIn picks the geometry for the image type in local units; BuildMesh offers that for the
// current rectangle, and Draw rebuilds it into mesh_ on each visible draw. Draw then asks the
// sprite for a texture that suits the size on screen, and sends either one upright rectangle or
// triangles moved to screen pixels. nativeSize is the common base for aspect, borders, tiles and
// preferred sizes.
ENGINE_REGISTER_COMPONENT(Image);

namespace {
// Accepts only an unrotated transform: a quarter turn fails too, though its edges are still
// upright. Mirrored or zero scales also fail, as the rectangle path needs a positive width and
// height.
bool IsAxisAligned(const Transform* t) {
    Quat q = t->rotation();
    Vec3 s = t->lossyScale();
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f && s.x > 0 &&
           s.y > 0;
}
}  // namespace

// A sprite 200 pixels wide at 50 pixels per unit is 400 canvas units wide; at 100 it is 200. A
// pixelsPerUnit of zero or less counts as 100.
Vec2 Image::nativeSize() const {
    if (!sprite.valid()) return {0, 0};
    float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
    return {sprite.rect.width * 100 / ppu, sprite.rect.height * 100 / ppu};
}

void Image::SetNativeSize() {
    if (!sprite.valid()) return;
    RectTransform* rt = rectTransform();
    Vec2 n = nativeSize();
    // With both anchors at one point, sizeDelta is the whole size. Between stretched anchors it
    // would only be added to the span they cover.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(n);
}

void Image::BuildMesh(UiMesh& out) const {
    BuildMeshIn(rectTransform()->rect(), out);
}

// The rectangle comes by value, since preserving the aspect may replace it. Colour is not set
// here; Draw applies it.
void Image::BuildMeshIn(Rect r, UiMesh& out) const {
    out.Clear();
    RectTransform* rt = rectTransform();
    Rect uv = sprite.valid() ? sprite.uvRect() : Rect{0, 0, 1, 1};
    Vec2 native = nativeSize();
    float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    switch (type) {
        case ImageType::Sliced:
            // Without borders there is nothing to slice, so the image stretches like a Simple one.
            if (sprite.valid() && sprite.border.any()) {
                // Turns border pixels into local units: a sprite 64 pixels wide with native width
                // 128 gives 2, and a multiplier of 2 brings it to 1, so a 10 pixel border is 10
                // units. The factor from the width serves the height too, because nativeSize
                // scales both alike.
                float toLocal =
                    (native.x > 0 && sprite.rect.width > 0 ? native.x / sprite.rect.width : 1) /
                    multiplier;
                Borders b{sprite.border.left * toLocal, sprite.border.bottom * toLocal,
                          sprite.border.right * toLocal, sprite.border.top * toLocal};
                // The same borders as fractions of the sprite's own rectangle, not scaled by the
                // multiplier: 10 of 64 pixels is 0.15625.
                Borders ub{sprite.border.left / sprite.rect.width,
                           sprite.border.bottom / sprite.rect.height,
                           sprite.border.right / sprite.rect.width,
                           sprite.border.top / sprite.rect.height};
                ImageGeometry::Sliced(r, uv, b, ub, fillCenter, out);
                return;
            }
            ImageGeometry::Simple(r, uv, out);
            return;
        case ImageType::Tiled:
            if (sprite.valid()) {
                ImageGeometry::Tiled(r, uv, native / multiplier, out);
                return;
            }
            ImageGeometry::Simple(r, uv, out);
            return;
        case ImageType::Filled:
            // Fitted before the fill is cut, so fillAmount is a share of the visible picture and
            // not of the whole rectangle.
            if (preserveAspect && sprite.valid())
                r = ImageGeometry::PreserveAspect(r, native, rt->pivot());
            ImageGeometry::Filled(r, uv, fillMethod, fillOrigin, fillAmount, fillClockwise, out);
            return;
        case ImageType::Simple:
        default:
            if (preserveAspect && sprite.valid())
                r = ImageGeometry::PreserveAspect(r, native, rt->pivot());
            ImageGeometry::Simple(r, uv, out);
            return;
    }
}

// Vector art keeping its shape is rasterised a step above the size it is drawn at; within 2% of
// its raster it is drawn at the raster's own size on whole pixels (about its centre), one texel a
// pixel, rather than resampled.
Rect Image::OneTexelAPixel(Rect dst, const Texture& texture) {
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    if (w <= 0 || h <= 0 || dst.width <= 0 || dst.height <= 0) return dst;
    if (std::abs(dst.width - w) > 0.02f * w || std::abs(dst.height - h) > 0.02f * h) return dst;
    const float cx = dst.x + dst.width * 0.5f, cy = dst.y + dst.height * 0.5f;
    return Rect{std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), w, h};
}

Texture Image::ScreenTexture() const {
    if (!sprite.valid()) return {};
    // Vector art is rasterised near the size it covers on screen; nine-slices and tiles at the
    // sprite's own size in screen pixels, so borders stay crisp.
    float scale = transform()->lossyScale().x;
    float pixels;
    if (type == ImageType::Sliced || type == ImageType::Tiled) {
        Vec2 n = nativeSize();
        pixels = std::max(n.x, n.y) * scale / std::max(pixelsPerUnitMultiplier, 0.01f);
    } else {
        Rect r = rectTransform()->syncedRect();
        // Art stretched over its rectangle (a backdrop filling a screen of another shape) is
        // rasterised stretched to it; art keeping its shape at the size it is drawn, not the
        // size of the rectangle it is fitted in.
        if (type == ImageType::Simple || type == ImageType::Filled) {
            if (!preserveAspect) return sprite.TextureForSize(r.width * scale, r.height * scale);
            r = ImageGeometry::PreserveAspect(r, nativeSize(), rectTransform()->pivot());
        }
        pixels = std::max(r.width, r.height) * scale;
    }
    return sprite.TextureForPixels(std::max(1.0f, pixels));
}

void Image::Draw(RenderDevice& device, float alpha) {
    Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    BuildMeshIn(rectTransform()->syncedRect(), mesh_);
    if (mesh_.empty()) return;
    Transform* t = transform();

    Texture texture = ScreenTexture();

    if (mesh_.vertices.size() == 4 && type != ImageType::Tiled && IsAxisAligned(t)) {
        Vec3 a =
            t->TransformPoint(Vec3{mesh_.vertices[0].position.x, mesh_.vertices[0].position.y, 0});
        Vec3 b =
            t->TransformPoint(Vec3{mesh_.vertices[2].position.x, mesh_.vertices[2].position.y, 0});
        Rect dst{a.x, a.y, b.x - a.x, b.y - a.y};
        Vec2 uv0 = mesh_.vertices[0].uv, uv1 = mesh_.vertices[2].uv;
        if (type == ImageType::Simple && preserveAspect && sprite.isVector()) dst = OneTexelAPixel(dst, texture);
        if (texture.valid()) {
            device.DrawTexture(texture, dst, Rect{uv0.x, uv0.y, uv1.x - uv0.x, uv1.y - uv0.y}, c);
        } else {
            device.FillRect(dst, c);
        }
        return;
    }
    Color32 vc(c);
    // An upright mesh (nine-slice, fill) lands on whole pixels: its pieces then meet on pixel
    // boundaries, where no fill rule can leave a seam between them.
    const bool snap = IsAxisAligned(t);
    for (auto& v : mesh_.vertices) {
        Vec3 p = t->TransformPoint(Vec3{v.position.x, v.position.y, 0});
        v.position = snap ? Vec2{std::round(p.x), std::round(p.y)} : Vec2{p.x, p.y};
        v.color = vc;
    }
    device.DrawTriangles(texture, mesh_.vertices.data(), static_cast<int>(mesh_.vertices.size()),
                         mesh_.indices.data(), static_cast<int>(mesh_.indices.size()),
                         type == ImageType::Tiled);
}

// A sliced image asks only for room for its borders, as the middle can shrink to nothing: 10 and
// 10 pixels at 2 units each with multiplier 2 give 20. Without a sprite the answer is 0, which is
// an opinion, unlike the interface's -1.
float Image::preferredWidth() const {
    if (!sprite.valid()) return 0;
    if (type == ImageType::Sliced) {
        Vec2 n = nativeSize();
        float toLocal = sprite.rect.width > 0 ? n.x / sprite.rect.width : 1;
        return (sprite.border.left + sprite.border.right) * toLocal /
               std::max(pixelsPerUnitMultiplier, 0.01f);
    }
    return nativeSize().x;
}

// Follows the same rule as the width, with the bottom and top borders and a factor taken from the
// height.
float Image::preferredHeight() const {
    if (!sprite.valid()) return 0;
    if (type == ImageType::Sliced) {
        Vec2 n = nativeSize();
        float toLocal = sprite.rect.height > 0 ? n.y / sprite.rect.height : 1;
        return (sprite.border.bottom + sprite.border.top) * toLocal /
               std::max(pixelsPerUnitMultiplier, 0.01f);
    }
    return nativeSize().y;
}

void Image::SetFillAmount(const std::string& value) {
    // Text that does not start with a number reads as 0 and empties a Filled image; "3" is held to
    // 1.
    fillAmount = std::clamp(std::strtof(value.c_str(), nullptr), 0.0f, 1.0f);
}

void Image::RegisterMessages(MessageTable& t) {
    // Content refers to the method by this string, so renaming it would break existing bindings.
    t.Add("SetFillAmount", &Image::SetFillAmount, MessageVisibility::Public);
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("sprite", sprite);
    // "type" names the component in content, so the image type is written "imageType".
    v.Field("imageType", type);
    v.Field("preserveAspect", preserveAspect);
    v.Field("fillCenter", fillCenter);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
    v.Field("fillClockwise", fillClockwise);
    v.Field("fillOrigin", fillOrigin);
    v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

}  // namespace engine
