// The CPU rasteriser: axis-aligned textured rectangles with fast paths for opaque copies, and
// triangles by scanline with affine colour and texture interpolation. Pixel centres sit at +0.5;
// spans are half-open, so triangles sharing an edge never draw a pixel twice (no seams in
// translucent strips).
#include "engine/render/software_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/texture_data.h"

namespace engine {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;

inline int Fix16(float v) {
    // Texel coordinates are clamped to a range that cannot overflow 16.16 fixed point.
    v = std::clamp(v, -30000.0f, 30000.0f);
    return static_cast<int>(std::lround(v * 65536.0f));
}

inline int WrapIndex(int i, int n) {
    if ((n & (n - 1)) == 0) return i & (n - 1);
    i %= n;
    return i < 0 ? i + n : i;
}
inline int ClampIndex(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = (((a & 0xff00ffu) * (256 - f) + (b & 0xff00ffu) * f) >> 8) & 0xff00ffu;
    uint32_t ag = ((((a >> 8) & 0xff00ffu) * (256 - f) + ((b >> 8) & 0xff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

struct Sampler {
    const uint32_t* px = nullptr;
    int w = 1, h = 1;
    bool wrap = false;

    uint32_t Nearest(int s, int t) const {
        int x = s >> 16, y = t >> 16;
        if (wrap) {
            x = WrapIndex(x, w);
            y = WrapIndex(y, h);
        } else {
            x = ClampIndex(x, w);
            y = ClampIndex(y, h);
        }
        return px[y * w + x];
    }
    uint32_t Bilinear(int s, int t) const {
        s -= 32768;
        t -= 32768;
        int x0 = s >> 16, y0 = t >> 16;
        uint32_t fx = (s >> 8) & 0xff, fy = (t >> 8) & 0xff;
        int x1 = x0 + 1, y1 = y0 + 1;
        if (wrap) {
            x0 = WrapIndex(x0, w);
            x1 = WrapIndex(x1, w);
            y0 = WrapIndex(y0, h);
            y1 = WrapIndex(y1, h);
        } else {
            x0 = ClampIndex(x0, w);
            x1 = ClampIndex(x1, w);
            y0 = ClampIndex(y0, h);
            y1 = ClampIndex(y1, h);
        }
        const uint32_t* r0 = px + y0 * w;
        const uint32_t* r1 = px + y1 * w;
        return Lerp2(Lerp2(r0[x0], r0[x1], fx), Lerp2(r1[x0], r1[x1], fx), fy);
    }
};

// How sampled pixels become target pixels: tint (0..256 per channel, premultiplied by its own
// alpha), an added colour (emission) and the blend.
struct Shade {
    int fr = 256, fg = 256, fb = 256, fa = 256;
    int ar = 0, ag = 0, ab = 0;  // added colour 0..255
    bool tinted = false, added = false, additive = false;

    void SetTint(float r, float g, float b, float a) {
        a = std::clamp(a, 0.0f, 1.0f);
        fr = static_cast<int>(std::clamp(r, 0.0f, 1.0f) * a * 256.0f + 0.5f);
        fg = static_cast<int>(std::clamp(g, 0.0f, 1.0f) * a * 256.0f + 0.5f);
        fb = static_cast<int>(std::clamp(b, 0.0f, 1.0f) * a * 256.0f + 0.5f);
        fa = static_cast<int>(a * 256.0f + 0.5f);
        tinted = fr != 256 || fg != 256 || fb != 256 || fa != 256;
    }
    void SetAdd(Color c) {
        ar = static_cast<int>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        ag = static_cast<int>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        ab = static_cast<int>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        added = ar || ag || ab;
    }

    inline void Put(uint32_t* d, uint32_t p) const {
        int sr = p & 0xff, sg = (p >> 8) & 0xff, sb = (p >> 16) & 0xff, sa = p >> 24;
        if (tinted) {
            sr = (sr * fr) >> 8;
            sg = (sg * fg) >> 8;
            sb = (sb * fb) >> 8;
            sa = (sa * fa) >> 8;
        }
        if (sa == 0 && !additive) return;
        if (added) {
            sr = std::min(255, sr + ((ar * sa + 127) / 255));
            sg = std::min(255, sg + ((ag * sa + 127) / 255));
            sb = std::min(255, sb + ((ab * sa + 127) / 255));
        }
        uint32_t q = *d;
        int dr = q & 0xff, dg = (q >> 8) & 0xff, db = (q >> 16) & 0xff, da = q >> 24;
        if (additive) {
            dr = std::min(255, dr + sr);
            dg = std::min(255, dg + sg);
            db = std::min(255, db + sb);
            da = std::min(255, da + sa);
        } else if (sa == 255) {
            dr = sr;
            dg = sg;
            db = sb;
            da = 255;
        } else {
            int ia = 256 - sa;
            dr = std::min(255, sr + ((dr * ia) >> 8));
            dg = std::min(255, sg + ((dg * ia) >> 8));
            db = std::min(255, sb + ((db * ia) >> 8));
            da = std::min(255, sa + ((da * ia) >> 8));
        }
        *d = static_cast<uint32_t>(dr) | (static_cast<uint32_t>(dg) << 8) | (static_cast<uint32_t>(db) << 16) |
             (static_cast<uint32_t>(da) << 24);
    }
};

}  // namespace

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height) { Resize(width, height); }

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    return std::make_unique<SoftwareRenderDevice>(width, height);
}

void SoftwareRenderDevice::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0xff000000u);
    clipStack_.clear();
    clip_ = {0, 0, width_, height_};
}

void SoftwareRenderDevice::BeginFrame() {
    RenderDevice::BeginFrame();
    clipStack_.clear();
    clip_ = {0, 0, width_, height_};
}

void SoftwareRenderDevice::Clear(Color color) {
    uint32_t p = PackPremultiplied(Color32(color));
    std::fill(pixels_.begin(), pixels_.end(), p);
}

SoftwareRenderDevice::IRect SoftwareRenderDevice::ToInternal(Rect r) const {
    // Device rects are bottom-left based; a pixel is covered when its centre is inside.
    IRect o;
    o.x0 = static_cast<int>(std::ceil(r.x - 0.5f));
    o.x1 = static_cast<int>(std::ceil(r.x + r.width - 0.5f));
    float top = height_ - (r.y + r.height), bottom = height_ - r.y;
    o.y0 = static_cast<int>(std::ceil(top - 0.5f));
    o.y1 = static_cast<int>(std::ceil(bottom - 0.5f));
    return o;
}

void SoftwareRenderDevice::PushClipRect(Rect rect) {
    clipStack_.push_back(clip_);
    IRect r = ToInternal(rect);
    clip_.x0 = std::max(clip_.x0, r.x0);
    clip_.y0 = std::max(clip_.y0, r.y0);
    clip_.x1 = std::min(clip_.x1, r.x1);
    clip_.y1 = std::min(clip_.y1, r.y1);
    if (clip_.x1 < clip_.x0) clip_.x1 = clip_.x0;
    if (clip_.y1 < clip_.y0) clip_.y1 = clip_.y0;
}

void SoftwareRenderDevice::PopClipRect() {
    if (clipStack_.empty()) return;  // unbalanced pops leave the whole target
    clip_ = clipStack_.back();
    clipStack_.pop_back();
}

Rect SoftwareRenderDevice::clipRect() const {
    return Rect{static_cast<float>(clip_.x0), static_cast<float>(height_ - clip_.y1),
                static_cast<float>(clip_.x1 - clip_.x0), static_cast<float>(clip_.y1 - clip_.y0)};
}

void SoftwareRenderDevice::FillRect(Rect rect, Color color) { DrawTexture(Texture(), rect, Rect{0, 0, 1, 1}, color); }

void SoftwareRenderDevice::DrawRectOutline(Rect r, Color color, float t) {
    t = std::max(0.0f, std::min({t, r.width * 0.5f, r.height * 0.5f}));
    if (t <= 0) return;
    FillRect({r.x, r.y, r.width, t}, color);
    FillRect({r.x, r.y + r.height - t, r.width, t}, color);
    FillRect({r.x, r.y + t, t, r.height - 2 * t}, color);
    FillRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, color);
}

void SoftwareRenderDevice::DrawTexture(const Texture& texture, Rect dst, Rect uv, Color tint) {
    if (dst.width <= 0 || dst.height <= 0) return;
    IRect r = ToInternal(dst);
    int x0 = std::max(r.x0, clip_.x0), x1 = std::min(r.x1, clip_.x1);
    int y0 = std::max(r.y0, clip_.y0), y1 = std::min(r.y1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) return;
    ++stats_.drawCalls;
    stats_.triangles += 2;

    Shade shade;
    shade.SetTint(tint.r, tint.g, tint.b, tint.a);
    shade.SetAdd(addColor_);
    shade.additive = blendMode_ == BlendMode::Additive;
    if (shade.fa == 0 && !shade.additive) return;

    const TextureData* tex = texture.data();
    if (!tex || tex->pixels.empty()) {
        // A flat colour: one sample for the whole rectangle.
        if (!shade.tinted && !shade.added && !shade.additive) {
            for (int y = y0; y < y1; ++y) std::fill_n(&pixels_[static_cast<size_t>(y) * width_ + x0], x1 - x0, kWhite);
            return;
        }
        for (int y = y0; y < y1; ++y) {
            uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
            for (int x = x0; x < x1; ++x) shade.Put(d + x, kWhite);
        }
        return;
    }

    Sampler smp{tex->pixels.data(), tex->width, tex->height, false};
    const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
    // Texel coordinates of pixel centres: s grows with x; t (rows from the top) shrinks as the
    // device y grows.
    float dsdx = uv.width * W / dst.width;
    float dtdy = uv.height * H / dst.height;  // per internal row downwards
    float s0 = uv.x * W + (x0 + 0.5f - dst.x) * dsdx;
    // internal row y has device centre height_ - (y + 0.5)
    auto tAt = [&](int y) {
        float deviceY = height_ - (y + 0.5f);
        return (1.0f - uv.y) * H - (deviceY - dst.y) * dtdy;
    };
    bool nearest = tex->filter == FilterMode::Point ||
                   (std::abs(std::abs(dsdx) - 1.0f) < 0.02f && std::abs(std::abs(dtdy) - 1.0f) < 0.02f);
    int ds = Fix16(dsdx), s0f = Fix16(s0);

    bool plainCopy = tex->opaque && !shade.tinted && !shade.added && !shade.additive;
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
        int tf = Fix16(tAt(y));
        int s = s0f;
        if (nearest) {
            int ty = ClampIndex(tf >> 16, tex->height);
            const uint32_t* row = smp.px + static_cast<size_t>(ty) * tex->width;
            if (plainCopy && ds == 65536 && (s >> 16) >= 0 && ((s >> 16) + (x1 - x0)) <= tex->width) {
                std::memcpy(d + x0, row + (s >> 16), sizeof(uint32_t) * (x1 - x0));
                continue;
            }
            if (plainCopy) {
                for (int x = x0; x < x1; ++x, s += ds) d[x] = row[ClampIndex(s >> 16, tex->width)];
            } else {
                for (int x = x0; x < x1; ++x, s += ds) shade.Put(d + x, row[ClampIndex(s >> 16, tex->width)]);
            }
        } else if (plainCopy) {
            for (int x = x0; x < x1; ++x, s += ds) d[x] = smp.Bilinear(s, tf);
        } else {
            for (int x = x0; x < x1; ++x, s += ds) shade.Put(d + x, smp.Bilinear(s, tf));
        }
    }
}

void SoftwareRenderDevice::DrawTriangles(const Texture& texture, const Vertex* v, int vertexCount, const int* indices,
                                         int indexCount, bool wrapUV) {
    if (!v || !indices || vertexCount <= 0) return;
    const TextureData* tex = texture.data();
    if (tex && tex->pixels.empty()) tex = nullptr;
    const float W = tex ? static_cast<float>(tex->width) : 1.0f, H = tex ? static_cast<float>(tex->height) : 1.0f;
    bool bilinear = tex && tex->filter == FilterMode::Bilinear;
    ++stats_.drawCalls;
    auto corner = [&](const Vertex& p) {
        Corner c;
        c.x = p.position.x;
        c.y = height_ - p.position.y;
        c.r = p.color.r / 255.0f;
        c.g = p.color.g / 255.0f;
        c.b = p.color.b / 255.0f;
        c.a = p.color.a / 255.0f;
        c.s = p.uv.x * W;
        c.t = (1.0f - p.uv.y) * H;
        return c;
    };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        RasterTriangle(tex, corner(v[a]), corner(v[b]), corner(v[c]), wrapUV, bilinear);
    }
}

void SoftwareRenderDevice::RasterTriangle(const TextureData* tex, const Corner& p0, const Corner& p1,
                                          const Corner& p2, bool wrap, bool bilinear) {
    float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (std::abs(det) < 1e-6f) return;
    ++stats_.triangles;

    // Gradients of an attribute over the triangle's plane.
    auto grad = [&](float a0, float a1, float a2, float& dx, float& dy) {
        dx = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) / det;
        dy = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) / det;
    };
    float drx, dry, dgx, dgy, dbx, dby, dax, day, dsx, dsy, dtx, dty;
    grad(p0.r, p1.r, p2.r, drx, dry);
    grad(p0.g, p1.g, p2.g, dgx, dgy);
    grad(p0.b, p1.b, p2.b, dbx, dby);
    grad(p0.a, p1.a, p2.a, dax, day);
    grad(p0.s, p1.s, p2.s, dsx, dsy);
    grad(p0.t, p1.t, p2.t, dtx, dty);
    bool constColor = p0.r == p1.r && p1.r == p2.r && p0.g == p1.g && p1.g == p2.g && p0.b == p1.b &&
                      p1.b == p2.b && p0.a == p1.a && p1.a == p2.a;

    // Sort by y for the scanline walk.
    const Corner* v[3] = {&p0, &p1, &p2};
    std::sort(v, v + 3, [](const Corner* a, const Corner* b) { return a->y < b->y; });
    const Corner &top = *v[0], &mid = *v[1], &bot = *v[2];

    int yStart = std::max(clip_.y0, static_cast<int>(std::ceil(top.y - 0.5f)));
    int yEnd = std::min(clip_.y1, static_cast<int>(std::ceil(bot.y - 0.5f)));
    if (yStart >= yEnd) return;

    Shade shade;
    shade.SetAdd(addColor_);
    shade.additive = blendMode_ == BlendMode::Additive;
    if (constColor) shade.SetTint(p0.r, p0.g, p0.b, p0.a);
    Sampler smp;
    if (tex) smp = Sampler{tex->pixels.data(), tex->width, tex->height, wrap};

    auto edgeX = [](const Corner& a, const Corner& b, float y) {
        float dy = b.y - a.y;
        if (std::abs(dy) < 1e-12f) return a.x;
        return a.x + (b.x - a.x) * (y - a.y) / dy;
    };

    for (int y = yStart; y < yEnd; ++y) {
        float yc = y + 0.5f;
        float xa = edgeX(top, bot, yc);
        float xb = yc < mid.y ? edgeX(top, mid, yc) : edgeX(mid, bot, yc);
        if (xa > xb) std::swap(xa, xb);
        int xs = std::max(clip_.x0, static_cast<int>(std::ceil(xa - 0.5f)));
        int xe = std::min(clip_.x1, static_cast<int>(std::ceil(xb - 0.5f)));
        if (xs >= xe) continue;
        float ox = xs + 0.5f - p0.x, oy = yc - p0.y;
        uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
        int s = 0, t = 0, ds = 0, dt = 0;
        if (tex) {
            s = Fix16(p0.s + dsx * ox + dsy * oy);
            t = Fix16(p0.t + dtx * ox + dty * oy);
            ds = Fix16(dsx);
            dt = Fix16(dtx);
        }
        if (constColor) {
            if (!tex) {
                for (int x = xs; x < xe; ++x) shade.Put(d + x, kWhite);
            } else if (bilinear) {
                for (int x = xs; x < xe; ++x, s += ds, t += dt) shade.Put(d + x, smp.Bilinear(s, t));
            } else {
                for (int x = xs; x < xe; ++x, s += ds, t += dt) shade.Put(d + x, smp.Nearest(s, t));
            }
        } else {
            float r = p0.r + drx * ox + dry * oy, g = p0.g + dgx * ox + dgy * oy;
            float b = p0.b + dbx * ox + dby * oy, a = p0.a + dax * ox + day * oy;
            for (int x = xs; x < xe; ++x, s += ds, t += dt, r += drx, g += dgx, b += dbx, a += dax) {
                shade.SetTint(r, g, b, a);
                uint32_t p = !tex ? kWhite : (bilinear ? smp.Bilinear(s, t) : smp.Nearest(s, t));
                shade.Put(d + x, p);
            }
        }
    }
}

std::vector<Color32> SoftwareRenderDevice::ReadPixels() {
    std::vector<Color32> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) out[i] = UnpackPremultiplied(pixels_[i]);
    return out;
}

Color32 SoftwareRenderDevice::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
    return UnpackPremultiplied(pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x]);
}

}  // namespace engine
