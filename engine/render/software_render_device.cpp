// The CPU rasteriser: axis-aligned textured rectangles with fast paths for opaque copies, and
// triangles by scanline with affine colour and texture interpolation, their mesh's outline
// anti-aliased by coverage. Pixel centres sit at +0.5; edges two triangles share split their
// pixels exactly, so translucent strips have no seams. Every pixel's value depends only on the
// primitive, never on the clip, which is what lets retained frames redraw just changed regions.
#include "engine/render/software_render_device.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "engine/render/pixel_spans.h"
#include "engine/render/texture_data.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

enum class Address { Clamp, WrapPow2, Wrap };

// Texel fetches in 16.16 fixed point; the addressing mode is a template parameter so the inner
// loops carry no per-pixel mode tests.
struct Sampler {
    const uint32_t* px = nullptr;
    int w = 1, h = 1;
    int maskW = 0, maskH = 0;  // w - 1, h - 1 for power-of-two wrapping
    bool opaque = false;       // every texel opaque

    Sampler() = default;
    Sampler(const uint32_t* p, int w_, int h_) : px(p), w(w_), h(h_), maskW(w_ - 1), maskH(h_ - 1) {}
    bool pow2() const { return (w & (w - 1)) == 0 && (h & (h - 1)) == 0; }

    template <Address A>
    inline void Index(int x, int n, int mask, int& i0, int& i1) const {
        if constexpr (A == Address::WrapPow2) {
            i0 = x & mask;
            i1 = (x + 1) & mask;
        } else if constexpr (A == Address::Wrap) {
            i0 = WrapIndex(x, n);
            i1 = i0 + 1 == n ? 0 : i0 + 1;
        } else {
            i0 = ClampIndex(x, n);
            i1 = ClampIndex(x + 1, n);
        }
    }

    template <Address A>
    inline uint32_t Nearest(int s, int t) const {
        int x0, x1, y0, y1;
        Index<A>(s >> 16, w, maskW, x0, x1);
        Index<A>(t >> 16, h, maskH, y0, y1);
        return px[y0 * w + x0];
    }

    template <Address A>
    inline uint32_t Bilinear(int s, int t) const {
        s -= 32768;
        t -= 32768;
        int x0, x1, y0, y1;
        Index<A>(s >> 16, w, maskW, x0, x1);
        Index<A>(t >> 16, h, maskH, y0, y1);
        uint32_t fx = (s >> 8) & 0xff, fy = (t >> 8) & 0xff;
        const uint32_t* r0 = px + y0 * w;
        const uint32_t* r1 = px + y1 * w;
        return Blend4(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
    }

    // The bilinear mix of a 2×2 block (a b / c d) at fractions fx, fy of 256.
    static inline uint32_t Blend4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
        // Four weights summing to exactly 256.
        uint32_t w00 = ((256 - fx) * (256 - fy)) >> 8, w10 = (fx * (256 - fy)) >> 8, w01 = ((256 - fx) * fy) >> 8;
        uint32_t w11 = 256 - w00 - w10 - w01;
#if defined(__SSE2__)
        // Each channel × weight fits 16 bits (255 × 256), and so does the sum of four.
        const __m128i zero = _mm_setzero_si128();
        __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))), zero);
        __m128i bot = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_cvtsi32_si128(static_cast<int>(d))), zero);
        __m128i wt = _mm_set_epi16(w10, w10, w10, w10, w00, w00, w00, w00);
        __m128i wb = _mm_set_epi16(w11, w11, w11, w11, w01, w01, w01, w01);
        __m128i m = _mm_add_epi16(_mm_mullo_epi16(top, wt), _mm_mullo_epi16(bot, wb));
        m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, zero)));
#else
        uint32_t rb = ((a & 0xff00ffu) * w00 + (b & 0xff00ffu) * w10 + (c & 0xff00ffu) * w01 + (d & 0xff00ffu) * w11) >> 8;
        uint32_t ag = ((a >> 8) & 0xff00ffu) * w00 + ((b >> 8) & 0xff00ffu) * w10 + ((c >> 8) & 0xff00ffu) * w01 +
                      ((d >> 8) & 0xff00ffu) * w11;
        return (rb & 0xff00ffu) | (ag & 0xff00ff00u);
#endif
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

    inline uint32_t Tint(uint32_t p) const {
        if (!tinted) return p;
        uint32_t r = ((p & 0xff) * fr) >> 8, g = (((p >> 8) & 0xff) * fg) >> 8;
        uint32_t b = (((p >> 16) & 0xff) * fb) >> 8, a = ((p >> 24) * fa) >> 8;
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    // Premultiplied "over" two channels at a time: floor(d·(256−a)/256) + s never carries
    // between channels while s ≤ a, which tinting a premultiplied pixel keeps.
    inline void Put(uint32_t* d, uint32_t p) const { Blend(d, Tint(p)); }

    // A pixel only partly covered by an anti-aliased edge: `cover` of 256.
    inline void PutCovered(uint32_t* d, uint32_t p, uint32_t cover) const {
        p = Tint(p);
        if (cover < 256) {
            uint32_t rb = (((p & 0xff00ffu) * cover) >> 8) & 0xff00ffu;
            uint32_t ag = (((p >> 8) & 0xff00ffu) * cover) & 0xff00ff00u;
            p = rb | ag;
        }
        Blend(d, p);
    }

    // Blends an already tinted premultiplied pixel.
    inline void Blend(uint32_t* d, uint32_t p) const {
        if (added || additive) {
            PutGeneral(d, p);
            return;
        }
        uint32_t sa = p >> 24;
        if (sa == 255) {
            *d = p;
            return;
        }
        if (sa == 0) return;
        uint32_t q = *d, ia = 256 - sa;
        uint32_t rb = (((q & 0xff00ffu) * ia) >> 8) & 0xff00ffu;
        uint32_t ag = (((q >> 8) & 0xff00ffu) * ia) & 0xff00ff00u;
        *d = p + (rb | ag);
    }

    // With an added colour (emission) or additive blending: channel by channel, saturating.
    void PutGeneral(uint32_t* d, uint32_t p) const {
        int sr = p & 0xff, sg = (p >> 8) & 0xff, sb = (p >> 16) & 0xff, sa = p >> 24;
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


using spans::Column;

void BuildColumns(int s, int ds, int count, int width, std::vector<Column>& out, int& colMin, int& colMax) {
    out.resize(static_cast<size_t>(count));
    colMin = width;
    colMax = 0;
    for (int k = 0; k < count; ++k, s += ds) {
        int sx = s - 32768;
        Column& c = out[static_cast<size_t>(k)];
        c.i0 = ClampIndex(sx >> 16, width);
        c.i1 = ClampIndex((sx >> 16) + 1, width);
        c.f = (sx >> 8) & 0xff;
        colMin = std::min({colMin, c.i0, c.i1});
        colMax = std::max({colMax, c.i0, c.i1});
    }
}

// One span of a triangle with a constant colour, specialised by sampling and addressing.
using SpanFn = void (*)(uint32_t* d, int n, int s, int t, int ds, int dt, const Sampler& smp, const Shade& shade);

inline spans::Tint TintOf(const Shade& shade) {
    return {static_cast<uint32_t>(shade.fr), static_cast<uint32_t>(shade.fg), static_cast<uint32_t>(shade.fb),
            static_cast<uint32_t>(shade.fa)};
}

template <bool Textured, bool Linear, Address A>
void Span(uint32_t* d, int n, int s, int t, int ds, int dt, const Sampler& sampler, const Shade& shading) {
    // Local copies: stores through `d` could otherwise alias their fields and force reloads.
    const Sampler smp = sampler;
    const Shade shade = shading;
    if constexpr (!Textured) {
        if (!shade.added && !shade.additive) {
            spans::BlendConstant(d, n, shade.Tint(kWhite));
            return;
        }
    }
    if constexpr (Textured && !Linear && A != Address::Wrap) {
        if (!shade.added && !shade.additive && ds == 65536 && dt == 0) {
            // Texels one to one along a texel row (art tiled at its own size): the row's runs
            // are blended as they are, or copied when opaque and untinted.
            const spans::Tint tint = TintOf(shade);
            const bool copy = smp.opaque && tint.identity();
            int y0, y1, x0, x1;
            smp.Index<A>(t >> 16, smp.h, smp.maskH, y0, y1);
            smp.Index<A>(s >> 16, smp.w, smp.maskW, x0, x1);
            const uint32_t* row = smp.px + static_cast<size_t>(y0) * smp.w;
            const bool inside = A == Address::WrapPow2 || ((s >> 16) >= 0 && (s >> 16) + n <= smp.w);
            if (inside) {
                for (int at = 0; at < n;) {
                    const int len = std::min(n - at, smp.w - x0);
                    if (copy) std::memcpy(d + at, row + x0, sizeof(uint32_t) * static_cast<size_t>(len));
                    else spans::BlendSpan(d + at, row + x0, len, tint);
                    at += len;
                    x0 = 0;
                }
                return;
            }
        }
    }
    if constexpr (Textured && !Linear) {
        if (!shade.added && !shade.additive) {
            // Texels fetched a run at a time, then tinted and blended four by four; opaque and
            // untinted, they are the pixels.
            const spans::Tint tint = TintOf(shade);
            if (smp.opaque && tint.identity()) {
                for (int i = 0; i < n; ++i, s += ds, t += dt) d[i] = smp.Nearest<A>(s, t);
                return;
            }
            uint32_t run[64];
            for (int at = 0; at < n; at += 64) {
                const int count = std::min(64, n - at);
                for (int i = 0; i < count; ++i, s += ds, t += dt) run[i] = smp.Nearest<A>(s, t);
                spans::BlendSpan(d + at, run, count, tint);
            }
            return;
        }
    }
    for (int i = 0; i < n; ++i, s += ds, t += dt) {
        uint32_t p = kWhite;
        if constexpr (Textured) p = Linear ? smp.Bilinear<A>(s, t) : smp.Nearest<A>(s, t);
        shade.Put(d + i, p);
    }
}

// Wrapping without a division per pixel: coordinates are brought into the texture once, then
// stepped and folded back by one period (steps are shorter than the texture).
template <bool Linear>
void SpanWrap(uint32_t* d, int n, int s, int t, int ds, int dt, const Sampler& sampler, const Shade& shading) {
    const Sampler smp = sampler;
    const Shade shade = shading;
    const int W = smp.w << 16, H = smp.h << 16;
    if (std::abs(ds) >= W || std::abs(dt) >= H) {
        Span<true, Linear, Address::Wrap>(d, n, s, t, ds, dt, sampler, shading);
        return;
    }
    if constexpr (Linear) {
        s -= 32768;
        t -= 32768;
    }
    s %= W;
    if (s < 0) s += W;
    t %= H;
    if (t < 0) t += H;
    // A plain blend: texels gathered a run at a time and blended four by four (or, opaque and
    // untinted, stored as they are), as Span does.
    const bool plain = !shade.added && !shade.additive;
    const spans::Tint tint = TintOf(shade);
    const bool store = plain && !Linear && smp.opaque && tint.identity();
    uint32_t run[64];
    for (int i = 0; i < n; ++i) {
        int x0 = s >> 16, y0 = t >> 16;
        uint32_t p;
        if constexpr (Linear) {
            int x1 = x0 + 1 == smp.w ? 0 : x0 + 1, y1 = y0 + 1 == smp.h ? 0 : y0 + 1;
            const uint32_t* r0 = smp.px + y0 * smp.w;
            const uint32_t* r1 = smp.px + y1 * smp.w;
            p = Sampler::Blend4(r0[x0], r0[x1], r1[x0], r1[x1], (s >> 8) & 0xff, (t >> 8) & 0xff);
        } else {
            p = smp.px[y0 * smp.w + x0];
        }
        if (store) {
            d[i] = p;
        } else if (plain) {
            run[i & 63] = p;
            if ((i & 63) == 63 || i == n - 1) {
                const int count = (i & 63) + 1;
                spans::BlendSpan(d + i + 1 - count, run, count, tint);
            }
        } else {
            shade.Put(d + i, p);
        }
        s += ds;
        if (s >= W) s -= W;
        else if (s < 0) s += W;
        t += dt;
        if (t >= H) t -= H;
        else if (t < 0) t += H;
    }
}

// Filtered spans along which the texture row does not change (art mapped without rotation, as
// the board is): the two texel rows are mixed and tinted once per texel column, each pixel then
// only mixes two neighbours of that.
template <Address A>
void SpanFlatRow(uint32_t* d, int n, int s, int t, int ds, int, const Sampler& sampler, const Shade& shading) {
    const Sampler smp = sampler;
    const Shade shade = shading;
    t -= 32768;
    s -= 32768;
    int y0, y1;
    smp.Index<A>(t >> 16, smp.h, smp.maskH, y0, y1);
    const uint32_t fy = (t >> 8) & 0xff;
    const uint32_t* r0 = smp.px + y0 * smp.w;
    const uint32_t* r1 = smp.px + y1 * smp.w;
    if constexpr (A == Address::Clamp) {
        if (!shade.added && !shade.additive && n >= 8) {
            // The texel columns the span reaches, mixed between the two rows and tinted once
            // (as below), then each pixel mixes two neighbours of that, four pixels at a time.
            const int64_t end = static_cast<int64_t>(s) + static_cast<int64_t>(n - 1) * ds;
            const int first = static_cast<int>(std::min<int64_t>(s, end) >> 16);
            const int last = static_cast<int>(std::max<int64_t>(s, end) >> 16) + 1;
            const int lo = ClampIndex(first, smp.w), hi = ClampIndex(last, smp.w);
            thread_local std::vector<uint32_t> mixed;
            thread_local std::vector<Column> cols;
            mixed.resize(static_cast<size_t>(hi - lo + 1));
            cols.resize(static_cast<size_t>(n));
            spans::MixRows(r0 + lo, r1 + lo, fy, mixed.data(), hi - lo + 1);
            if (shade.tinted)
                for (uint32_t& m : mixed) m = shade.Tint(m);
            for (int i = 0; i < n; ++i, s += ds) {
                const int xi = s >> 16;
                cols[static_cast<size_t>(i)] = {ClampIndex(xi, smp.w) - lo, ClampIndex(xi + 1, smp.w) - lo,
                                                static_cast<uint32_t>((s >> 8) & 0xff)};
            }
            spans::MixColumns(d, n, mixed.data(), cols.data(), spans::Tint{}, true);
            return;
        }
    }
    int column = INT_MIN;
    uint32_t left = 0, right = 0;
    bool opaque = false;  // both neighbours opaque and a plain blend: the mix is stored as it is
    const bool plain = !shade.added && !shade.additive;
    for (int i = 0; i < n; ++i, s += ds) {
        int xi = s >> 16;
        if (xi != column) {
            int x0, x1;
            smp.Index<A>(xi, smp.w, smp.maskW, x0, x1);
            // Tinted once per texel column rather than once per pixel.
            left = xi == column + 1 ? right : shade.Tint(Lerp2(r0[x0], r1[x0], fy));
            right = shade.Tint(Lerp2(r0[x1], r1[x1], fy));
            column = xi;
            opaque = plain && (left >> 24) == 255 && (right >> 24) == 255;
        }
        uint32_t p = Lerp2(left, right, (s >> 8) & 0xff);
        if (opaque) d[i] = p;
        else shade.Blend(d + i, p);
    }
}

// An upright rectangle of pixels whose texel column follows x alone and texel row y alone (a
// rectangle drawn with DrawTexture, or a quad of an upright mesh), in plain "over" blending.
// The texel columns are the same on every row, so they are worked out once. A row mixed from
// two texel rows that are each one colour over the columns reached is one colour, filled or
// blended as that constant (the stretched middle of a nine-slice, a gradient's rows); a row
// whose mixed texels are those of the row before is the row before blended again (art stretched
// upwards). Pixels are exactly those of mixing every pixel's texels.
struct RectRows {
    uint32_t* pixels = nullptr;  // row 0 of the target
    int stride = 0;
    const TextureData* tex = nullptr;  // null: a flat colour (white, tinted)
    bool bilinear = true;
    // Where the tint applies: to the mixed texels before the horizontal mix (as the triangle
    // spans do), or to each pixel after it (as DrawTexture does). Rounding differs by a level.
    bool tintTexels = false;
    spans::Tint tint;
    bool opaqueStore = false;  // every result is opaque: stored without blending
    // Texel coordinates in 16.16 of the centre of column x0 and its step; of a row's centre.
    int s = 0, ds = 0;

    template <class RowT>
    void Draw(int x0, int x1, int y0, int y1, RowT rowT) const {
        const int n = x1 - x0;
        if (n <= 0 || y0 >= y1) return;
        if (!tex) {
            const uint32_t p = TintConst(kWhite);
            for (int y = y0; y < y1; ++y) Constant(Row(y) + x0, n, p);
            return;
        }
        if (bilinear) Filtered(x0, x1, y0, y1, rowT);
        else Nearest(x0, x1, y0, y1, rowT);
    }

private:
    uint32_t* Row(int y) const { return pixels + static_cast<size_t>(y) * stride; }
    uint32_t TintConst(uint32_t p) const {
        if (tint.identity()) return p;
        uint32_t r = ((p & 0xff) * tint.r) >> 8, g = (((p >> 8) & 0xff) * tint.g) >> 8;
        uint32_t b = (((p >> 16) & 0xff) * tint.b) >> 8, a = ((p >> 24) * tint.a) >> 8;
        return r | (g << 8) | (b << 16) | (a << 24);
    }
    static void Constant(uint32_t* d, int n, uint32_t p) {
        if ((p >> 24) == 255) std::fill_n(d, n, p);
        else spans::BlendConstant(d, n, p);
    }

    template <class RowT>
    void Nearest(int x0, int x1, int y0, int y1, RowT rowT) const {
        const int n = x1 - x0, w = tex->width, h = tex->height;
        const uint32_t* px = tex->pixels.data();
        const bool contiguous = ds == 65536 && (s >> 16) >= 0 && (s >> 16) + n <= w;
        thread_local std::vector<int> index;
        thread_local std::vector<uint32_t> run;
        if (!contiguous) {
            index.resize(static_cast<size_t>(n));
            int at = s;
            for (int i = 0; i < n; ++i, at += ds) index[static_cast<size_t>(i)] = ClampIndex(at >> 16, w);
            run.resize(static_cast<size_t>(n));
        }
        const bool copy = tex->opaque && tint.identity();
        int lastRow = -1;
        for (int y = y0; y < y1; ++y) {
            const int ty = ClampIndex(rowT(y) >> 16, h);
            const uint32_t* row = px + static_cast<size_t>(ty) * w;
            uint32_t* d = Row(y) + x0;
            const uint32_t* src = row + (s >> 16);
            if (!contiguous) {
                if (ty != lastRow)
                    for (int i = 0; i < n; ++i) run[static_cast<size_t>(i)] = row[index[static_cast<size_t>(i)]];
                lastRow = ty;
                src = run.data();
            }
            if (copy) std::memcpy(d, src, sizeof(uint32_t) * static_cast<size_t>(n));
            else spans::BlendSpan(d, src, n, tint);
        }
    }

    template <class RowT>
    void Filtered(int x0, int x1, int y0, int y1, RowT rowT) const {
        const int n = x1 - x0, w = tex->width, h = tex->height;
        const uint32_t* px = tex->pixels.data();
        thread_local std::vector<Column> cols;
        thread_local std::vector<uint32_t> mixed, previous, tinted, out;
        // Per texel row: whether its texels over the columns reached are one colour (-1: not
        // looked at yet), and that colour. Two such rows mix to one colour at any weight.
        thread_local std::vector<int8_t> flat;
        thread_local std::vector<uint32_t> flatValue;
        int lo = 0, hi = -1;
        BuildColumns(s, ds, n, w, cols, lo, hi);
        const int count = hi - lo + 1;
        mixed.resize(static_cast<size_t>(count));
        previous.resize(static_cast<size_t>(count));
        for (Column& c : cols) {
            c.i0 -= lo;
            c.i1 -= lo;
        }
        const spans::Tint perPixel = tintTexels ? spans::Tint{} : tint;
        flat.assign(static_cast<size_t>(h), -1);
        flatValue.resize(static_cast<size_t>(h));
        auto rowFlat = [&](int ty) {
            int8_t& known = flat[static_cast<size_t>(ty)];
            if (known < 0) {
                const uint32_t* r = px + static_cast<size_t>(ty) * w + lo;
                int i = 1;
                while (i < count && r[i] == r[0]) ++i;
                known = i == count ? 1 : 0;
                flatValue[static_cast<size_t>(ty)] = r[0];
            }
            return known == 1;
        };
        // Rows worth remembering: more than one target row to a texel row (checked by the step
        // between the first two rows), and not many more texels than pixels to compare.
        const bool remember = y1 - y0 > 1 && std::abs(rowT(y0 + 1) - rowT(y0)) < 65536 && count <= 2 * n;
        if (remember) out.resize(static_cast<size_t>(n));
        enum class Kind { None, Constant, Row } kind = Kind::None;
        uint32_t constant = 0;
        int key0 = -1, key1 = -1;
        uint32_t keyF = 0;
        for (int y = y0; y < y1; ++y) {
            const int tt = rowT(y) - 32768;
            const int ty0 = ClampIndex(tt >> 16, h), ty1 = ClampIndex((tt >> 16) + 1, h);
            const uint32_t fy = (tt >> 8) & 0xff;
            uint32_t* d = Row(y) + x0;
            if (kind != Kind::None && ty0 == key0 && ty1 == key1 && fy == keyF) {
                // The same texel rows mixed alike: the same pixels as the row before.
            } else {
                const uint32_t* r0 = px + static_cast<size_t>(ty0) * w + lo;
                const uint32_t* r1 = px + static_cast<size_t>(ty1) * w + lo;
                if (remember && kind != Kind::None) std::swap(mixed, previous);
                key0 = ty0;
                key1 = ty1;
                keyF = fy;
                if (rowFlat(ty0) && rowFlat(ty1)) {
                    // Two rows of one colour each: the mix is one colour too (as MixRows makes it).
                    const uint32_t a = flatValue[static_cast<size_t>(ty0)], b = flatValue[static_cast<size_t>(ty1)];
                    kind = Kind::Constant;
                    constant = TintConst(Lerp2(a, b, fy));
                    Constant(d, n, constant);
                    continue;
                }
                // Compared before tinting: the tint is the same for every texel.
                spans::MixRows(r0, r1, fy, mixed.data(), count);
                const bool same = remember && kind == Kind::Row &&
                                  std::memcmp(mixed.data(), previous.data(), sizeof(uint32_t) * count) == 0;
                if (same) {
                    // kind stays Row: `out` holds these pixels.
                } else {
                    const uint32_t* src = mixed.data();
                    if (tintTexels && !tint.identity()) {
                        tinted.resize(static_cast<size_t>(count));
                        spans::TintSpan(tinted.data(), mixed.data(), count, tint);
                        src = tinted.data();
                    }
                    if (remember) {
                        kind = Kind::Row;
                        spans::MixColumns(out.data(), n, src, cols.data(), perPixel, false);
                    } else {
                        kind = Kind::None;
                        spans::MixColumns(d, n, src, cols.data(), perPixel, !opaqueStore);
                        continue;
                    }
                }
            }
            if (kind == Kind::Constant) Constant(d, n, constant);
            else if (opaqueStore) std::memcpy(d, out.data(), sizeof(uint32_t) * static_cast<size_t>(n));
            else spans::BlendSpan(d, out.data(), n, spans::Tint{});
        }
    }
};

SpanFn PickSpan(bool textured, bool linear, Address a) {
    if (!textured) return &Span<false, false, Address::Clamp>;
    switch (a) {
        case Address::Clamp: return linear ? &Span<true, true, Address::Clamp> : &Span<true, false, Address::Clamp>;
        case Address::WrapPow2:
            return linear ? &Span<true, true, Address::WrapPow2> : &Span<true, false, Address::WrapPow2>;
        case Address::Wrap: return linear ? &SpanWrap<true> : &SpanWrap<false>;
    }
    return &Span<false, false, Address::Clamp>;
}

}  // namespace

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height) { Resize(width, height); }

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    return std::make_unique<SoftwareRenderDevice>(width, height);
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

void SoftwareRenderDevice::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0xff000000u);
    clearPending_ = false;
    clipStack_.clear();
    clip_ = {0, 0, width_, height_};
    // Nothing drawn before is worth keeping at another size.
    pendingWhole_ = true;
    havePrevious_ = false;
    layerCount_ = 0;
    layer_.clear();
    layerEntries_.clear();
    layerStale_.clear();
    baseCount_ = 0;
    baseRows_ = 0;
    unseenFramePending_ = false;
    baseIntact_ = false;
    base_.clear();
    baseEntries_.clear();
    if (recording_) current_.Reset();
}

void SoftwareRenderDevice::SetRetained(bool retained) {
    if (retained == retained_) return;
    if (recording_) EndFrame();
    retained_ = retained;
    baseOnly_ = false;
    baseRows_ = 0;
    unseenFramePending_ = false;
    havePrevious_ = false;
    layerCount_ = 0;
    layer_.clear();
    layer_.shrink_to_fit();
    layerEntries_.clear();
    layerStale_.clear();
    baseCount_ = 0;
    baseIntact_ = false;
    base_.clear();
    base_.shrink_to_fit();
    baseEntries_.clear();
    previous_.Reset();
    current_.Reset();
}

void SoftwareRenderDevice::BeginFrame() {
    if (recording_) EndFrame();
    RenderDevice::BeginFrame();
    clipStack_.clear();
    clip_ = {0, 0, width_, height_};
    if (retained_) {
        recording_ = true;
        current_.Reset();
        current_.clear = clearValue_;
        cacheLimit_ = INT_MAX;
        baseLimit_ = INT_MAX;
    }
}

void SoftwareRenderDevice::MarkCacheLimit() {
    if (recording_ && cacheLimit_ == INT_MAX) cacheLimit_ = static_cast<int>(current_.commands.size());
}

void SoftwareRenderDevice::MarkBaseLimit() {
    if (recording_ && baseLimit_ == INT_MAX) baseLimit_ = static_cast<int>(current_.commands.size());
}

bool SoftwareRenderDevice::BuildBaseOnly() {
    if (!retained_) return false;
    baseOnly_ = true;
    return true;
}

void SoftwareRenderDevice::Clear(Color color) {
    clearValue_ = PackPremultiplied(Color32(color));
    if (recording_) {
        // A clear in the middle of a frame would wipe what came before; the frame starts with it.
        current_.Reset();
        current_.clear = clearValue_;
        cacheLimit_ = INT_MAX;
        baseLimit_ = INT_MAX;
        return;
    }
    clearPending_ = true;
}

bool SoftwareRenderDevice::TakeChangedRegions(std::vector<PixelRect>& out) {
    if (recording_) EndFrame();
    bool whole = pendingWhole_;
    if (!whole) out.insert(out.end(), pending_.begin(), pending_.end());
    pendingWhole_ = false;
    pending_.clear();
    return whole;
}

void SoftwareRenderDevice::ClearNow() {
    pendingWhole_ = true;
    havePrevious_ = false;
    std::fill(pixels_.begin(), pixels_.end(), clearValue_);
    clearPending_ = false;
}

SoftwareRenderDevice::IRect SoftwareRenderDevice::Intersect(IRect a, IRect b) const {
    IRect o{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (o.empty()) return IRect{};
    return o;
}

namespace {

// A 64-bit hash of a command's bytes (word at a time; collisions would show as a missed redraw,
// so the mix is strong enough to make them vanishingly rare).
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            Word(w);
            b += 8;
            n -= 8;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, b, n);
        Word(tail ^ (static_cast<uint64_t>(n) << 56));
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

}  // namespace

bool SoftwareRenderDevice::Record(Command& c) {
    c.clip = clip_;
    c.bounds = Intersect(c.bounds, clip_);
    if (c.bounds.empty()) return false;
    c.add = addColor_;
    c.blend = blendMode_;
    Hasher h;
    h.Value(c.triangles);
    h.Value(c.bounds);
    h.Value(c.clip);
    const TextureData* tex = c.texture.data();
    h.Value(tex);
    h.Value(tex ? static_cast<int>(tex->filter) : -1);
    h.Value(c.add);
    h.Value(c.blend);
    if (c.triangles) {
        h.Value(c.wrap);
        h.Bytes(current_.vertices.data() + c.firstVertex, sizeof(Vertex) * static_cast<size_t>(c.vertexCount));
        h.Bytes(current_.indices.data() + c.firstIndex, sizeof(int) * static_cast<size_t>(c.indexCount));
    } else {
        h.Value(c.dst);
        h.Value(c.uv);
        h.Value(c.tint);
    }
    c.hash = h.h;
    current_.commands.push_back(std::move(c));
    return true;
}

void SoftwareRenderDevice::DrawTexture(const Texture& texture, Rect dst, Rect uv, Color tint) {
    if (!recording_) {
        // Drawn outside a retained frame: the next one cannot trust the last frame's pixels.
        pendingWhole_ = true;
        havePrevious_ = false;
        DrawTextureNow(texture, dst, uv, tint);
        return;
    }
    if (dst.width <= 0 || dst.height <= 0) return;
    if (tint.a <= 0 && blendMode_ != BlendMode::Additive) return;
    Command c;
    c.texture = texture;
    c.dst = dst;
    c.uv = uv;
    c.tint = tint;
    c.bounds = ToInternal(dst);
    Record(c);
}

void SoftwareRenderDevice::DrawTriangles(const Texture& texture, const Vertex* v, int vertexCount, const int* indices,
                                         int indexCount, bool wrapUV) {
    if (!recording_) {
        // Drawn outside a retained frame: the next one cannot trust the last frame's pixels.
        pendingWhole_ = true;
        havePrevious_ = false;
        DrawTrianglesNow(texture, v, vertexCount, indices, indexCount, wrapUV);
        return;
    }
    if (!v || !indices || vertexCount <= 0 || indexCount < 3) return;
    Command c;
    c.triangles = true;
    c.texture = texture;
    c.wrap = wrapUV;
    c.firstVertex = static_cast<int>(current_.vertices.size());
    c.vertexCount = vertexCount;
    c.firstIndex = static_cast<int>(current_.indices.size());
    c.indexCount = indexCount;
    current_.vertices.insert(current_.vertices.end(), v, v + vertexCount);
    current_.indices.insert(current_.indices.end(), indices, indices + indexCount);
    // Without a texture the coordinates draw nothing: kept as zero, a mesh whose coordinates
    // alone changed is the same drawing.
    if (!texture.valid())
        for (int i = 0; i < vertexCount; ++i) current_.vertices[static_cast<size_t>(c.firstVertex + i)].uv = Vec2{0, 0};
    c.bounds = MeshPixels(v, vertexCount);
    if (!Record(c)) {
        // Wholly clipped away: its geometry is not kept either.
        current_.vertices.resize(static_cast<size_t>(c.firstVertex));
        current_.indices.resize(static_cast<size_t>(c.firstIndex));
    }
}

void SoftwareRenderDevice::Execute(const CommandList& list, int from, int to, IRect region) {
    IRect savedClip = clip_;
    Color savedAdd = addColor_;
    BlendMode savedBlend = blendMode_;
    for (int i = from; i < to; ++i) {
        const Command& c = list.commands[static_cast<size_t>(i)];
        if (Intersect(c.bounds, region).empty()) continue;
        clip_ = Intersect(c.clip, region);
        addColor_ = c.add;
        blendMode_ = c.blend;
        if (c.triangles)
            DrawTrianglesNow(c.texture, list.vertices.data() + c.firstVertex, c.vertexCount,
                             list.indices.data() + c.firstIndex, c.indexCount, c.wrap);
        else
            DrawTextureNow(c.texture, c.dst, c.uv, c.tint);
    }
    clip_ = savedClip;
    addColor_ = savedAdd;
    blendMode_ = savedBlend;
}

SoftwareRenderDevice::IRect SoftwareRenderDevice::MeshPixels(const Vertex* v, int count) const {
    Vec2 lo, hi;
    VertexExtent(v, count, lo, hi);
    // Anti-aliased outlines reach half a pixel out: one and a half covers it with room.
    auto clampi = [](float f) { return static_cast<int>(std::clamp(f, -1e8f, 1e8f)); };
    return {clampi(std::floor(lo.x - 1.5f)), clampi(std::floor(height_ - hi.y - 1.5f)), clampi(std::ceil(hi.x + 1.5f)),
            clampi(std::ceil(height_ - lo.y + 1.5f))};
}

bool SoftwareRenderDevice::StartsOpaqueOver(const CommandList& list, int from, int to, IRect r) const {
    for (int i = from; i < to; ++i) {
        const Command& c = list.commands[static_cast<size_t>(i)];
        if (Intersect(c.bounds, r).empty()) continue;
        // A rectangle in plain blending at full alpha, flat or of opaque texels: every pixel it
        // covers (its bounds, clip included) is replaced.
        if (c.triangles || c.blend != BlendMode::Alpha || c.add.r > 0 || c.add.g > 0 || c.add.b > 0 || c.tint.a < 1.0f)
            return false;
        const TextureData* tex = c.texture.data();
        if (tex && (tex->pixels.empty() || !tex->opaque)) return false;
        return c.bounds.x0 <= r.x0 && c.bounds.y0 <= r.y0 && c.bounds.x1 >= r.x1 && c.bounds.y1 >= r.y1;
    }
    return false;
}

void SoftwareRenderDevice::Fill(std::vector<uint32_t>& target, IRect r, uint32_t value) {
    for (int y = r.y0; y < r.y1; ++y) std::fill_n(&target[static_cast<size_t>(y) * width_ + r.x0], r.x1 - r.x0, value);
}

void SoftwareRenderDevice::CopyRect(const std::vector<uint32_t>& from, std::vector<uint32_t>& to, IRect r) {
    for (int y = r.y0; y < r.y1; ++y) {
        size_t at = static_cast<size_t>(y) * width_ + r.x0;
        std::memcpy(&to[at], &from[at], sizeof(uint32_t) * static_cast<size_t>(r.x1 - r.x0));
    }
}

void SoftwareRenderDevice::Diff(const std::vector<LayerEntry>& a, const CommandList& b, int bCount,
                                std::vector<IRect>& out, std::vector<int>* ages, const std::vector<int>* aAges,
                                const CommandList* aList) {
    // A pixel is unchanged when the commands touching it are the same, in the same order. So
    // commands of b are matched to equal ones of a in increasing order; the bounds of whatever
    // is left unmatched on either side are the changed regions.
    thread_local std::vector<std::pair<uint64_t, int>> keyed;
    thread_local std::vector<char> matched;
    thread_local std::vector<int> bMatch;
    keyed.clear();
    for (size_t j = 0; j < a.size(); ++j) keyed.push_back({a[j].hash, static_cast<int>(j)});
    std::sort(keyed.begin(), keyed.end());
    matched.assign(a.size(), 0);
    bMatch.assign(static_cast<size_t>(std::max(0, bCount)), -1);
    int last = -1;
    for (int i = 0; i < bCount; ++i) {
        const Command& c = b.commands[static_cast<size_t>(i)];
        auto it = std::lower_bound(keyed.begin(), keyed.end(), std::make_pair(c.hash, last + 1));
        if (it != keyed.end() && it->first == c.hash) {
            last = it->second;
            matched[static_cast<size_t>(last)] = 1;
            bMatch[static_cast<size_t>(i)] = last;
            if (ages) (*ages)[static_cast<size_t>(i)] = (aAges ? (*aAges)[static_cast<size_t>(last)] : 0) + 1;
        } else if (ages) {
            (*ages)[static_cast<size_t>(i)] = 0;
        }
    }
    // Within each gap between matched commands, an unmatched mesh of b and one of a drawing the
    // same mesh, in the same order, are one mesh changed in place.
    int aFrom = 0;  // the gap's first index in a
    for (int i = 0; i < bCount;) {
        if (bMatch[static_cast<size_t>(i)] >= 0) {
            aFrom = bMatch[static_cast<size_t>(i)] + 1;
            ++i;
            continue;
        }
        int gapEnd = i;
        while (gapEnd < bCount && bMatch[static_cast<size_t>(gapEnd)] < 0) ++gapEnd;
        const int aTo = gapEnd < bCount ? bMatch[static_cast<size_t>(gapEnd)] : static_cast<int>(a.size());
        int j = aFrom;
        for (; i < gapEnd; ++i) {
            const Command& c = b.commands[static_cast<size_t>(i)];
            if (aList && c.triangles) {
                int k = j;
                while (k < aTo && (matched[static_cast<size_t>(k)] ||
                                   !SameMesh(*aList, aList->commands[static_cast<size_t>(k)], b, c)))
                    ++k;
                if (k < aTo) {
                    MeshChanges(*aList, aList->commands[static_cast<size_t>(k)], b, c, out);
                    matched[static_cast<size_t>(k)] = 1;
                    j = k + 1;
                    continue;
                }
            }
            out.push_back(c.bounds);
        }
        aFrom = aTo;
    }
    for (size_t j = 0; j < a.size(); ++j)
        if (!matched[j]) out.push_back(a[j].bounds);
}

bool SoftwareRenderDevice::SameMesh(const CommandList& xl, const Command& x, const CommandList& yl, const Command& y) {
    const TextureData* tx = x.texture.data();
    const TextureData* ty = y.texture.data();
    if (!x.triangles || !y.triangles || tx != ty || (tx && tx->filter != ty->filter) || x.wrap != y.wrap ||
        x.blend != y.blend || !(x.add == y.add) || x.vertexCount != y.vertexCount || x.indexCount != y.indexCount ||
        std::memcmp(&x.clip, &y.clip, sizeof x.clip) != 0)
        return false;
    return std::memcmp(xl.indices.data() + x.firstIndex, yl.indices.data() + y.firstIndex,
                       sizeof(int) * static_cast<size_t>(x.indexCount)) == 0;
}

void SoftwareRenderDevice::MeshChanges(const CommandList& xl, const Command& x, const CommandList& yl,
                                       const Command& y, std::vector<IRect>& out) const {
    const Vertex* vx = xl.vertices.data() + x.firstVertex;
    const Vertex* vy = yl.vertices.data() + y.firstVertex;
    const int* idx = yl.indices.data() + y.firstIndex;
    const int nv = y.vertexCount, triangles = y.indexCount / 3;
    auto whole = [&] {
        out.push_back(x.bounds);
        out.push_back(y.bounds);
    };
    for (int t = 0; t < triangles * 3; ++t)
        if (idx[t] < 0 || idx[t] >= nv) return whole();
    thread_local std::vector<char> moved, hit;
    thread_local std::vector<uint64_t> points;
    moved.assign(static_cast<size_t>(nv), 0);
    for (int v = 0; v < nv; ++v) moved[static_cast<size_t>(v)] = std::memcmp(&vx[v], &vy[v], sizeof(Vertex)) != 0;
    // Points are compared as the rasteriser matches shared edges (to 1/64 of a pixel).
    auto key = [](Vec2 p) {
        auto q = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(std::clamp(c, -1e7f, 1e7f) * 64.0f))); };
        return (static_cast<uint64_t>(q(p.x)) << 32) | q(p.y);
    };
    hit.assign(static_cast<size_t>(triangles), 0);
    points.clear();
    int changed = 0;
    for (int t = 0; t < triangles; ++t) {
        const int* tri = idx + t * 3;
        if (!moved[static_cast<size_t>(tri[0])] && !moved[static_cast<size_t>(tri[1])] && !moved[static_cast<size_t>(tri[2])])
            continue;
        hit[static_cast<size_t>(t)] = 1;
        ++changed;
        for (int k = 0; k < 3; ++k) {
            points.push_back(key(vx[tri[k]].position));
            points.push_back(key(vy[tri[k]].position));
        }
    }
    if (changed == 0) return;  // the same drawing
    std::sort(points.begin(), points.end());
    auto shared = [&](Vec2 p) { return std::binary_search(points.begin(), points.end(), key(p)); };
    for (int t = 0; t < triangles; ++t) {
        if (hit[static_cast<size_t>(t)]) continue;
        const int* tri = idx + t * 3;
        for (int k = 0; k < 3 && !hit[static_cast<size_t>(t)]; ++k)
            if (shared(vy[tri[k]].position)) {
                hit[static_cast<size_t>(t)] = 1;
                ++changed;
            }
    }
    if (changed * 2 > triangles) return whole();
    // Each triangle's pixels before and after, as DrawTriangles bounds a mesh.
    auto boundsOf = [&](const Vertex* v, const int* tri) {
        const Vertex corners[3] = {v[tri[0]], v[tri[1]], v[tri[2]]};
        return Intersect(MeshPixels(corners, 3), y.clip);
    };
    for (int t = 0; t < triangles; ++t) {
        if (!hit[static_cast<size_t>(t)]) continue;
        out.push_back(boundsOf(vx, idx + t * 3));
        out.push_back(boundsOf(vy, idx + t * 3));
    }
}

void SoftwareRenderDevice::MergeRects(std::vector<IRect>& rects, long screenArea) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const IRect& r) { return r.empty(); }), rects.end());
    auto unite = [](IRect a, IRect b) {
        return IRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    // Most of the drawing changed (the camera moved, a skin changed): one region around it all,
    // without paying for pairwise merging of hundreds.
    long total = 0;
    for (const IRect& r : rects) total += r.area();
    if (rects.size() > 48 || total > screenArea / 2) {
        IRect all = rects.empty() ? IRect{} : rects.front();
        for (const IRect& r : rects) all = unite(all, r);
        rects.assign(rects.empty() ? 0 : 1, all);
        return;
    }
    // Two regions become one when that redraws little more than both (each region costs a pass
    // over the commands above the layer), and never more than a few dozen are kept.
    constexpr size_t kMaxRects = 24;
    bool merged = true;
    while (merged && rects.size() > 1) {
        merged = false;
        long bestWaste = LONG_MAX;
        size_t bi = 0, bj = 0;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long waste = unite(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bi = i;
                    bj = j;
                }
            }
        if (bestWaste <= 4096 || rects.size() > kMaxRects || bestWaste < screenArea / 256) {
            rects[bi] = unite(rects[bi], rects[bj]);
            rects.erase(rects.begin() + static_cast<long>(bj));
            merged = true;
        }
    }
}

int SoftwareRenderDevice::LayerPrefixLength() const {
    if (layerCount_ <= 0 || layerClear_ != current_.clear || layer_.size() != pixels_.size()) return -1;
    const int n = static_cast<int>(current_.commands.size());
    int same = 0;
    while (same < layerCount_ && same < n &&
           current_.commands[static_cast<size_t>(same)].hash == layerEntries_[static_cast<size_t>(same)].hash)
        ++same;
    return same;
}

bool SoftwareRenderDevice::LayerHoldsPrefix() const { return layerCount_ > 0 && LayerPrefixLength() == layerCount_; }

void SoftwareRenderDevice::DropLayer() {
    layerCount_ = 0;
    layerStale_.clear();
}

void SoftwareRenderDevice::RepairLayerRegion(IRect r) {
    // The layer's commands are this frame's leading ones: drawn again in `r` from the base when
    // it holds what lies under them, else from the clear colour up.
    r = Intersect(r, IRect{0, 0, width_, height_});
    if (r.empty() || layerCount_ <= 0) return;
    layerRedrawn_ += r.area();
    int from = 0;
    if (BaseHolds(layerCount_)) {
        CopyRect(base_, layer_, r);
        from = baseCount_;
    } else if (!StartsOpaqueOver(current_, 0, layerCount_, r)) {
        Fill(layer_, r, layerClear_);
    }
    std::swap(pixels_, layer_);
    Execute(current_, from, layerCount_, r);
    std::swap(pixels_, layer_);
}

void SoftwareRenderDevice::RepairLayerIn(IRect r) {
    if (layerStale_.empty()) return;
    thread_local std::vector<IRect> left;
    left.clear();
    for (const IRect& st : layerStale_) {
        const IRect c = Intersect(st, r);
        if (c.empty()) {
            left.push_back(st);
            continue;
        }
        RepairLayerRegion(c);
        // What is left of it outside `r`: the bands above and below, then beside.
        if (st.y0 < c.y0) left.push_back({st.x0, st.y0, st.x1, c.y0});
        if (c.y1 < st.y1) left.push_back({st.x0, c.y1, st.x1, st.y1});
        if (st.x0 < c.x0) left.push_back({st.x0, c.y0, c.x0, c.y1});
        if (c.x1 < st.x1) left.push_back({c.x1, c.y0, st.x1, c.y1});
    }
    layerStale_.swap(left);
    if (layerStale_.size() > 64) RepairLayerEverywhere();
}

void SoftwareRenderDevice::RepairLayerEverywhere() {
    for (const IRect& st : layerStale_) RepairLayerRegion(st);
    layerStale_.clear();
}

void SoftwareRenderDevice::UpdateLayer(int target) {
    const IRect whole{0, 0, width_, height_};
    const long screenArea = whole.area();
    int same = LayerPrefixLength();
    if (same < 0) {
        DropLayer();
        same = 0;
    }
    auto keep = [&](int count) {
        layerEntries_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            layerEntries_[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                                     current_.commands[static_cast<size_t>(i)].bounds};
        layerCount_ = count;
        layerClear_ = current_.clear;
    };
    if (same == layerCount_) {
        if (target <= layerCount_) return;  // still a prefix of this frame: keep it
        // Grows over commands that have settled.
        if (layerCount_ == 0 && baseCount_ > 0 && target <= baseCount_) return;  // the base serves
        if (layerCount_ == 0) {
            layer_.resize(pixels_.size());
            layerStale_.clear();
            if (!BaseHolds(target)) ++layerRebuilds_;
            keep(target);
            RepairLayerRegion(whole);
            return;
        }
        RepairLayerEverywhere();
        for (int i = layerCount_; i < target; ++i) layerRedrawn_ += current_.commands[static_cast<size_t>(i)].bounds.area();
        std::swap(pixels_, layer_);
        Execute(current_, layerCount_, target, whole);
        std::swap(pixels_, layer_);
        keep(target);
        return;
    }
    if (baseCount_ > 0 && target <= baseCount_) {
        // Nothing above the base stays: the base serves as the layer.
        DropLayer();
        return;
    }
    // Something inside the layer changed: the layer now holds this frame's leading commands,
    // except where its drawing differs from theirs. Those regions are repaired when a changed
    // region reaches them (a rope picked up repairs its own pixels, not those of every command
    // drawn after it), or all at once before the layer grows again.
    std::vector<IRect> regions;
    Diff(layerEntries_, current_, target, regions, nullptr, nullptr);
    layerStale_.insert(layerStale_.end(), regions.begin(), regions.end());
    MergeRects(layerStale_, screenArea);
    long area = 0;
    for (const IRect& r : layerStale_) area += r.area();
    if (area * 2 > screenArea && !BaseHolds(target)) ++layerRebuilds_;
    keep(target);
}

bool SoftwareRenderDevice::UpdateBase(int limit, int settled) {
    if (limit <= 0) {
        baseCount_ = 0;
        return false;
    }
    bool valid = baseCount_ == limit && baseClear_ == current_.clear && base_.size() == pixels_.size();
    for (int i = 0; valid && i < limit; ++i)
        valid = current_.commands[static_cast<size_t>(i)].hash == baseEntries_[static_cast<size_t>(i)].hash;
    if (valid) return true;
    baseCount_ = 0;
    if (settled < limit) return false;  // still changing: drawn with the rest until it settles
    const IRect whole{0, 0, width_, height_};
    // The base drawn before holds these commands but where its own differ (the board hidden,
    // its frame gone): drawn again there only, unless that is nearly all of it.
    std::vector<IRect> regions;
    if (baseIntact_ && baseClear_ == current_.clear && base_.size() == pixels_.size()) {
        Diff(baseEntries_, current_, limit, regions, nullptr, nullptr);
        MergeRects(regions, whole.area());
        long area = 0;
        for (IRect& r : regions) {
            r = Intersect(r, whole);
            area += r.area();
        }
        if (area * 10 > whole.area() * 9) regions.assign(1, whole);
    } else {
        regions.assign(1, whole);
    }
    const bool rebuilt = regions.size() == 1 && regions[0].area() == whole.area();
    base_.resize(pixels_.size());
    for (const IRect& r : regions) {
        if (r.empty()) continue;
        if (!StartsOpaqueOver(current_, 0, limit, r)) Fill(base_, r, current_.clear);
        std::swap(pixels_, base_);
        Execute(current_, 0, limit, r);
        std::swap(pixels_, base_);
    }
    baseEntries_.resize(static_cast<size_t>(limit));
    for (int i = 0; i < limit; ++i)
        baseEntries_[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                                current_.commands[static_cast<size_t>(i)].bounds};
    baseCount_ = limit;
    baseClear_ = current_.clear;
    baseIntact_ = true;
    if (rebuilt) ++baseRebuilds_;
    return true;
}

void SoftwareRenderDevice::BuildBaseBand(int limit) {
    auto sameCommands = [&] {
        if (static_cast<int>(baseEntries_.size()) != limit || baseClear_ != current_.clear ||
            base_.size() != pixels_.size())
            return false;
        for (int i = 0; i < limit; ++i)
            if (current_.commands[static_cast<size_t>(i)].hash != baseEntries_[static_cast<size_t>(i)].hash)
                return false;
        return true;
    };
    if (limit <= 0) {
        baseCount_ = 0;
        baseRows_ = 0;
        return;
    }
    if (baseCount_ == limit && sameCommands()) return;  // the base already holds this frame's
    if (baseRows_ > 0 && !sameCommands()) baseRows_ = 0;  // the base changed while being built
    if (baseRows_ == 0) {
        // A base built ahead is a new screen's: the layer kept of the screen before cannot serve
        // it, so it is let go now rather than when the new screen's layer is made (one
        // full-screen buffer less while the new screen's art is being prepared).
        layerCount_ = 0;
        std::vector<uint32_t>().swap(layer_);
        layerEntries_.clear();
        baseCount_ = 0;
        baseIntact_ = false;
        base_.resize(pixels_.size());
        baseEntries_.resize(static_cast<size_t>(limit));
        for (int i = 0; i < limit; ++i)
            baseEntries_[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                                    current_.commands[static_cast<size_t>(i)].bounds};
        baseClear_ = current_.clear;
    }
    const int rows = (height_ + kBaseBands - 1) / kBaseBands;
    const IRect band{0, baseRows_, width_, std::min(height_, baseRows_ + rows)};
    if (!StartsOpaqueOver(current_, 0, limit, band)) Fill(base_, band, current_.clear);
    std::swap(pixels_, base_);
    Execute(current_, 0, limit, band);
    std::swap(pixels_, base_);
    baseRows_ = band.y1;
    if (baseRows_ >= height_) {
        baseRows_ = 0;
        baseCount_ = limit;
        baseIntact_ = true;
        ++baseRebuilds_;
        unseenFramePending_ = true;
    }
}

bool SoftwareRenderDevice::basePending() const { return baseRows_ > 0 || unseenFramePending_; }

void SoftwareRenderDevice::DrawWholeKeepingLayers(int baseLimit, int layerLimit, bool fromBase) {
    const IRect whole{0, 0, width_, height_};
    const int n = static_cast<int>(current_.commands.size());
    auto entriesUpTo = [&](std::vector<LayerEntry>& out, int count) {
        out.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            out[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                           current_.commands[static_cast<size_t>(i)].bounds};
    };
    // What is drawn so far becomes a kept buffer (the base, then the layer) when it holds any
    // command.
    auto keep = [&](std::vector<uint32_t>& buffer, std::vector<LayerEntry>& entries, int& count, uint32_t& clear, int limit) {
        count = 0;
        if (limit <= 0) return;
        buffer = pixels_;
        entriesUpTo(entries, limit);
        count = limit;
        clear = current_.clear;
    };
    if (fromBase) {
        CopyRect(base_, pixels_, whole);
    } else {
        if (!StartsOpaqueOver(current_, 0, n, whole)) Fill(pixels_, whole, current_.clear);
        Execute(current_, 0, baseLimit, whole);
        keep(base_, baseEntries_, baseCount_, baseClear_, baseLimit);
        if (baseLimit > 0) baseIntact_ = true;
    }
    Execute(current_, baseLimit, layerLimit, whole);
    layerStale_.clear();
    // A layer ending where the base does would be a second copy of it: the base serves as the
    // layer instead (as UpdateLayer lets it while nothing above the base has settled).
    if (layerLimit == baseLimit && baseCount_ > 0) layerCount_ = 0;
    else keep(layer_, layerEntries_, layerCount_, layerClear_, layerLimit);
    layerRedrawn_ += layerCount_ > 0 ? whole.area() : 0;
    Execute(current_, layerLimit, n, whole);
}

void SoftwareRenderDevice::DrawUnseenOverBase(int baseLimit, int layerLimit) {
    const int n = static_cast<int>(current_.commands.size());
    current_.ages.assign(static_cast<size_t>(n), 0);
    std::vector<LayerEntry> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        entries[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                           current_.commands[static_cast<size_t>(i)].bounds};
    DrawWholeKeepingLayers(baseLimit, layerLimit, true);
    // The target now holds a frame nobody has seen: the next one shown is uploaded whole.
    changed_.assign(1, IRect{0, 0, width_, height_});
    pendingWhole_ = true;
    pending_.clear();
    std::swap(previous_, current_);
    previousEntries_ = std::move(entries);
    havePrevious_ = true;
    current_.Reset();
}

void SoftwareRenderDevice::EndFrame() {
    if (!recording_) return;
    recording_ = false;
    clearPending_ = false;
    const IRect whole{0, 0, width_, height_};
    const int n = static_cast<int>(current_.commands.size());
    layerRedrawn_ = 0;
    if (baseOnly_) {
        // Only a band of the base is drawn, into its own buffer; the frame is not shown, so the
        // target and the previous frame's list stay as they were. Once the base is whole, one
        // more such frame draws over it into the target, unseen, keeping the layer.
        baseOnly_ = false;
        const int limit = baseLimit_ == INT_MAX ? 0 : std::min({baseLimit_, cacheLimit_, n});
        const bool unseen = unseenFramePending_;
        unseenFramePending_ = false;
        BuildBaseBand(limit);
        if (unseen && !unseenFramePending_ && baseRows_ == 0 && limit > 0 && baseCount_ == limit) {
            DrawUnseenOverBase(limit, std::min(cacheLimit_, n));
            return;
        }
        current_.Reset();
        return;
    }
    baseRows_ = 0;  // a base being built in bands starts again after a frame shown
    unseenFramePending_ = false;
    current_.ages.assign(static_cast<size_t>(n), 0);
    std::vector<LayerEntry> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        entries[static_cast<size_t>(i)] = {current_.commands[static_cast<size_t>(i)].hash,
                                           current_.commands[static_cast<size_t>(i)].bounds};

    changed_.clear();
    if (!havePrevious_ || previous_.clear != current_.clear) {
        changed_.push_back(whole);
    } else {
        Diff(previousEntries_, current_, n, changed_, &current_.ages, &previous_.ages, &previous_);
        MergeRects(changed_, whole.area());
    }

    // Commands that have looked the same for this many frames may go into the layer: a rope at
    // rest joins it, one being dragged stays above it.
    constexpr int kSettledFrames = 10;
    const int limit = std::min(cacheLimit_, n);
    int settled = 0;
    while (settled < limit && current_.ages[static_cast<size_t>(settled)] >= kSettledFrames) ++settled;
    const int baseLimit = baseLimit_ == INT_MAX ? 0 : std::min(baseLimit_, limit);
    // The whole frame settled: the layer is the frame itself, copied once it is drawn.
    bool copyFrame = settled == n && n > layerCount_;
    for (IRect& r : changed_) r = Intersect(r, whole);
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(), [](const IRect& r) { return r.empty(); }),
                   changed_.end());
    const bool wholeRedraw = changed_.size() == 1 && changed_[0].x0 == 0 && changed_[0].y0 == 0 &&
                             changed_[0].x1 == width_ && changed_[0].y1 == height_;
    // The base as it stands is this frame's (the same leading commands).
    bool baseMatches = baseLimit > 0 && baseCount_ == baseLimit && baseClear_ == current_.clear &&
                       base_.size() == pixels_.size();
    for (int i = 0; baseMatches && i < baseLimit; ++i)
        baseMatches = current_.commands[static_cast<size_t>(i)].hash == baseEntries_[static_cast<size_t>(i)].hash;
    if (wholeRedraw && !baseMatches && !LayerHoldsPrefix()) {
        // Everything is drawn anyway: the base and the layer are what the drawing passes through
        // at their ends, taken as it goes instead of drawn again later.
        DrawWholeKeepingLayers(baseLimit, copyFrame ? n : limit);
        copyFrame = false;
    } else {
        UpdateBase(baseLimit, settled);
        // The layer keeps the commands it holds that this frame still draws first, settled or
        // not, and grows over those that have settled.
        if (!copyFrame) UpdateLayer(std::max(settled, std::min(limit, LayerPrefixLength())));
        else if (!LayerHoldsPrefix()) DropLayer();
        for (const IRect& r : changed_) {
            if (layerCount_ > 0) {
                if (!StartsOpaqueOver(current_, layerCount_, n, r)) {
                    RepairLayerIn(r);
                    CopyRect(layer_, pixels_, r);
                }
                Execute(current_, layerCount_, n, r);
            } else if (baseCount_ > 0) {
                if (!StartsOpaqueOver(current_, baseCount_, n, r)) CopyRect(base_, pixels_, r);
                Execute(current_, baseCount_, n, r);
            } else {
                if (!StartsOpaqueOver(current_, 0, n, r)) Fill(pixels_, r, current_.clear);
                Execute(current_, 0, n, r);
            }
        }
    }
    if (!pendingWhole_) {
        pending_.insert(pending_.end(), changed_.begin(), changed_.end());
        if (pending_.size() > 64) pendingWhole_ = true;
    }
    if (copyFrame) {
        layer_ = pixels_;
        layerStale_.clear();
        layerEntries_ = entries;
        layerCount_ = n;
        layerClear_ = current_.clear;
    }

    std::swap(previous_, current_);
    previousEntries_ = std::move(entries);
    havePrevious_ = true;
    current_.Reset();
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

void SoftwareRenderDevice::DrawTextureNow(const Texture& texture, Rect dst, Rect uv, Color tint) {
    if (dst.width <= 0 || dst.height <= 0) return;
    IRect r = ToInternal(dst);
    int x0 = std::max(r.x0, clip_.x0), x1 = std::min(r.x1, clip_.x1);
    int y0 = std::max(r.y0, clip_.y0), y1 = std::min(r.y1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) return;
    ++stats_.drawCalls;
    stats_.triangles += 2;
    stats_.pixels += static_cast<long>(x1 - x0) * (y1 - y0);

    Shade shade;
    shade.SetTint(tint.r, tint.g, tint.b, tint.a);
    shade.SetAdd(addColor_);
    shade.additive = blendMode_ == BlendMode::Additive;
    if (shade.fa == 0 && !shade.additive) return;

    const TextureData* tex = texture.data();
    if (!tex || tex->pixels.empty()) {
        FlushClear();
        // A flat colour: one sample for the whole rectangle.
        if (!shade.tinted && !shade.added && !shade.additive) {
            for (int y = y0; y < y1; ++y) std::fill_n(&pixels_[static_cast<size_t>(y) * width_ + x0], x1 - x0, kWhite);
            return;
        }
        if (!shade.added && !shade.additive) {
            const uint32_t p = shade.Tint(kWhite);
            for (int y = y0; y < y1; ++y) spans::BlendConstant(&pixels_[static_cast<size_t>(y) * width_ + x0], x1 - x0, p);
            return;
        }
        for (int y = y0; y < y1; ++y) {
            uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
            for (int x = x0; x < x1; ++x) shade.Put(d + x, kWhite);
        }
        return;
    }

    Sampler smp(tex->pixels.data(), tex->width, tex->height);
    const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
    // Texel coordinates of pixel centres: s grows with x; t (rows from the top) shrinks as the
    // device y grows.
    float dsdx = uv.width * W / dst.width;
    float dtdy = uv.height * H / dst.height;  // per internal row downwards
    // From the unclipped left edge, so a clipped redraw of part of the rectangle samples
    // exactly as the whole one does.
    float s0 = uv.x * W + (r.x0 + 0.5f - dst.x) * dsdx;
    // internal row y has device centre height_ - (y + 0.5)
    auto tAt = [&](int y) {
        float deviceY = height_ - (y + 0.5f);
        return (1.0f - uv.y) * H - (deviceY - dst.y) * dtdy;
    };
    bool nearest = tex->filter == FilterMode::Point ||
                   (std::abs(std::abs(dsdx) - 1.0f) < 0.02f && std::abs(std::abs(dtdy) - 1.0f) < 0.02f);
    int ds = Fix16(dsdx), s0f = Fix16(s0) + (x0 - r.x0) * ds;

    thread_local std::vector<Column> columns;
    thread_local std::vector<uint32_t> blended;
    int colMin = 0, colMax = -1;
    columns.clear();
    if (!nearest) blended.resize(static_cast<size_t>(tex->width));

    bool plainCopy = tex->opaque && !shade.tinted && !shade.added && !shade.additive;
    // Tint and "over" alone (no emission, no additive blending): the vector spans apply.
    const bool plainBlend = !shade.added && !shade.additive;
    const spans::Tint factors = TintOf(shade);
    if (plainCopy && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) clearPending_ = false;  // all covered
    FlushClear();
    if (plainBlend) {
        RectRows rows;
        rows.pixels = pixels_.data();
        rows.stride = width_;
        rows.tex = tex;
        rows.bilinear = !nearest;
        rows.tint = factors;
        rows.opaqueStore = plainCopy;
        rows.s = s0f;
        rows.ds = ds;
        rows.Draw(x0, x1, y0, y1, [&](int y) { return Fix16(tAt(y)); });
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
        int tf = Fix16(tAt(y));
        int s = s0f;
        if (nearest) {
            int ty = ClampIndex(tf >> 16, tex->height);
            const uint32_t* row = smp.px + static_cast<size_t>(ty) * tex->width;
            for (int x = x0; x < x1; ++x, s += ds) shade.Put(d + x, row[ClampIndex(s >> 16, tex->width)]);
        } else {
            // Separable filtering: blend the two texel rows once, then each pixel lerps two
            // neighbours of that blended row.
            if (columns.empty()) BuildColumns(s0f, ds, x1 - x0, tex->width, columns, colMin, colMax);
            int tt = tf - 32768;
            int ty0 = ClampIndex(tt >> 16, tex->height), ty1 = ClampIndex((tt >> 16) + 1, tex->height);
            uint32_t fy = (tt >> 8) & 0xff;
            const uint32_t* r0 = smp.px + static_cast<size_t>(ty0) * tex->width;
            const uint32_t* r1 = smp.px + static_cast<size_t>(ty1) * tex->width;
            if (colMax >= colMin) spans::MixRows(r0 + colMin, r1 + colMin, fy, blended.data() + colMin, colMax - colMin + 1);
            const Column* col = columns.data();
            for (int x = x0; x < x1; ++x, ++col) shade.Put(d + x, Lerp2(blended[col->i0], blended[col->i1], col->f));
        }
    }
}

namespace {

// A triangle edge as a line function of pixel centres, positive inside. The two end points are
// taken in a fixed order whichever triangle the edge belongs to, so two triangles sharing an
// edge compute exactly opposite values and split its pixels without a gap or an overlap.
struct EdgeFn {
    float ax, ay, dx, dy;
    float sign;      // +1 or -1: which side of the fixed-order line is inside
    float halfLen;   // half the edge's length: the value one half pixel away from the line
    float invLen;
    bool aa;

    void Set(float x0, float y0, float x1, float y1, float cx, float cy, bool antialiased) {
        if (x0 > x1 || (x0 == x1 && y0 > y1)) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        ax = x0;
        ay = y0;
        dx = x1 - x0;
        dy = y1 - y0;
        sign = dx * (cy - ay) - dy * (cx - ax) > 0 ? 1.0f : -1.0f;
        float len = std::sqrt(dx * dx + dy * dy);
        halfLen = 0.5f * len;
        invLen = len > 0 ? 1.0f / len : 0.0f;
        aa = antialiased;
    }
    inline float At(float x, float y) const { return sign * (dx * (y - ay) - dy * (x - ax)); }
    // A pixel centre on a hard edge belongs to one side only.
    inline bool HardInside(float v) const { return v > 0 || (v == 0 && sign > 0); }
};

}  // namespace

void SoftwareRenderDevice::DrawTrianglesNow(const Texture& texture, const Vertex* v, int vertexCount, const int* indices,
                                            int indexCount, bool wrapUV) {
    if (!v || !indices || vertexCount <= 0) return;
    FlushClear();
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
    auto valid = [&](int i) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) return false;
        Vec2 pa = v[a].position, pb = v[b].position, pc = v[c].position;
        return std::abs((pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y)) >= 1e-6f;
    };

    // Only the outline of the mesh is anti-aliased: an edge two triangles share is inside it,
    // and smoothing it would blend a seam. Edges are matched by position, so fans, strips and
    // caps built from separate vertices at the same points count as joined. Positions are
    // compared to 1/64 of a pixel: pieces laid side by side (nine-slice borders, tiles) reach
    // their shared corners by different sums, which may differ in the last bits.
    struct EdgeKey {
        uint64_t a, b;
        int slot;  // triangle * 3 + edge
        bool operator<(const EdgeKey& o) const { return a != o.a ? a < o.a : (b != o.b ? b < o.b : slot < o.slot); }
    };
    auto key = [](Vec2 p) {
        auto q = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(c * 64.0f))); };
        return (static_cast<uint64_t>(q(p.x)) << 32) | q(p.y);
    };
    thread_local std::vector<EdgeKey> edges;
    thread_local std::vector<uint8_t> outer;  // per triangle: bit k = edge k is on the outline
    int triangles = indexCount / 3;
    edges.clear();
    outer.assign(static_cast<size_t>(std::max(0, triangles)), 0);
    for (int t = 0; t < triangles; ++t) {
        if (!valid(t * 3)) continue;
        for (int k = 0; k < 3; ++k) {
            uint64_t ka = key(v[indices[t * 3 + k]].position), kb = key(v[indices[t * 3 + (k + 1) % 3]].position);
            if (ka > kb) std::swap(ka, kb);
            edges.push_back({ka, kb, t * 3 + k});
        }
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].a == edges[i].a && edges[j].b == edges[i].b) ++j;
        if (j - i == 1) outer[static_cast<size_t>(edges[i].slot / 3)] |= static_cast<uint8_t>(1u << (edges[i].slot % 3));
        i = j;
    }
    // Upright quads (nine-slice cells, image rectangles) go by rows when the shading is a plain
    // blend; clamped texels only, as a wrapped mapping may repeat within the quad.
    const bool quads = !wrapUV && blendMode_ != BlendMode::Additive && addColor_.r <= 0 && addColor_.g <= 0 &&
                       addColor_.b <= 0;
    for (int t = 0; t < triangles; ++t) {
        if (!valid(t * 3)) continue;
        const int* tri = indices + t * 3;
        if (quads && t + 1 < triangles && valid(t * 3 + 3) && DrawUprightQuad(tex, v, tri, tri + 3)) {
            ++t;
            continue;
        }
        RasterTriangle(tex, corner(v[tri[0]]), corner(v[tri[1]]), corner(v[tri[2]]), outer[static_cast<size_t>(t)], wrapUV,
                       bilinear);
    }
}

bool SoftwareRenderDevice::DrawUprightQuad(const TextureData* tex, const Vertex* v, const int* a, const int* b) {
    // The six corners must be those of one upright rectangle on whole pixels, the two triangles
    // meeting along a diagonal. Whole pixels make every edge, anti-aliased or shared, cover
    // exactly the pixels whose centres are inside: the rectangle's.
    const Vertex* corners[6] = {&v[a[0]], &v[a[1]], &v[a[2]], &v[b[0]], &v[b[1]], &v[b[2]]};
    float xs[2] = {corners[0]->position.x, corners[0]->position.x};
    float ys[2] = {corners[0]->position.y, corners[0]->position.y};
    for (const Vertex* c : corners) {
        const float x = c->position.x, y = c->position.y;
        if (!(std::abs(x) < 1e7f && std::abs(y) < 1e7f) || x != std::floor(x) || y != std::floor(y)) return false;
        xs[0] = std::min(xs[0], x);
        xs[1] = std::max(xs[1], x);
        ys[0] = std::min(ys[0], y);
        ys[1] = std::max(ys[1], y);
        if (c->color != corners[0]->color) return false;
    }
    if (!(xs[0] < xs[1] && ys[0] < ys[1])) return false;
    // Texel coordinates follow x alone and y alone: one u per x, one v per y.
    float us[2] = {0, 0}, vs[2] = {0, 0};
    bool haveU[2] = {false, false}, haveV[2] = {false, false};
    unsigned masks[2] = {0, 0};
    for (int i = 0; i < 6; ++i) {
        const Vertex& c = *corners[i];
        const int ix = c.position.x == xs[1] ? 1 : (c.position.x == xs[0] ? 0 : -1);
        const int iy = c.position.y == ys[1] ? 1 : (c.position.y == ys[0] ? 0 : -1);
        if (ix < 0 || iy < 0) return false;
        if (haveU[ix] ? us[ix] != c.uv.x : false) return false;
        if (haveV[iy] ? vs[iy] != c.uv.y : false) return false;
        us[ix] = c.uv.x;
        vs[iy] = c.uv.y;
        haveU[ix] = haveV[iy] = true;
        masks[i / 3] |= 1u << (ix + 2 * iy);
    }
    // Each triangle has three distinct corners (neither is degenerate); together all four, and
    // the two they share are opposite (corners 0 and 3, or 1 and 2).
    const unsigned shared = masks[0] & masks[1];
    if ((masks[0] | masks[1]) != 0xfu || (shared != 0x9u && shared != 0x6u)) return false;

    Shade shade;
    const Color32 col = corners[0]->color;
    shade.SetTint(col.r / 255.0f, col.g / 255.0f, col.b / 255.0f, col.a / 255.0f);
    if (shade.fa == 0) return true;  // nothing shows
    // Target pixels, rows from the top: device y grows upwards.
    const int qx0 = static_cast<int>(xs[0]), qx1 = static_cast<int>(xs[1]);
    const int qy0 = height_ - static_cast<int>(ys[1]), qy1 = height_ - static_cast<int>(ys[0]);
    ++stats_.triangles;
    ++stats_.triangles;
    const int x0 = std::max(qx0, clip_.x0), x1 = std::min(qx1, clip_.x1);
    const int y0 = std::max(qy0, clip_.y0), y1 = std::min(qy1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) return true;
    stats_.pixels += static_cast<long>(x1 - x0) * (y1 - y0);

    RectRows rows;
    rows.pixels = pixels_.data();
    rows.stride = width_;
    rows.tex = tex;
    rows.tintTexels = true;
    rows.tint = TintOf(shade);
    if (!tex) {
        rows.Draw(x0, x1, y0, y1, [](int) { return 0; });
        return true;
    }
    const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
    // As the triangles map them: s from u along x, t (texel rows from the top) from v.
    const float sL = us[0] * W, sR = us[1] * W;
    const float tTop = (1.0f - vs[1]) * H, tBottom = (1.0f - vs[0]) * H;
    const float dsdx = (sR - sL) / (xs[1] - xs[0]);
    const float dtdy = (tBottom - tTop) / static_cast<float>(qy1 - qy0);
    // The triangles' choice of filter: near one texel per pixel the nearest texel.
    rows.bilinear = tex->filter == FilterMode::Bilinear;
    const float kx = std::abs(dsdx), ky = std::abs(dtdy);
    if (kx > 0.75f && kx < 1.34f && ky > 0.75f && ky < 1.34f) rows.bilinear = false;
    // From the quad's own left edge and top row, never the clip's.
    rows.ds = Fix16(dsdx);
    rows.s = Fix16(sL + 0.5f * dsdx) + (x0 - qx0) * rows.ds;
    rows.Draw(x0, x1, y0, y1, [&](int y) { return Fix16(tTop + (static_cast<float>(y - qy0) + 0.5f) * dtdy); });
    return true;
}

void SoftwareRenderDevice::RasterTriangle(const TextureData* tex, const Corner& p0, const Corner& p1,
                                          const Corner& p2, unsigned smoothEdges, bool wrap, bool bilinear) {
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

    const Corner* pts[3] = {&p0, &p1, &p2};
    EdgeFn e[3];
    bool anyAa = false;
    for (int k = 0; k < 3; ++k) {
        const Corner &a = *pts[k], &b = *pts[(k + 1) % 3], &c = *pts[(k + 2) % 3];
        e[k].Set(a.x, a.y, b.x, b.y, c.x, c.y, (smoothEdges >> k) & 1u);
        anyAa = anyAa || e[k].aa;
    }
    // Smoothed edges reach half a pixel out; the box keeps sharp corners from reaching further.
    const float pad = anyAa ? 0.5f : 0.0f;
    float minX = std::min({p0.x, p1.x, p2.x}) - pad, maxX = std::max({p0.x, p1.x, p2.x}) + pad;
    float minY = std::min({p0.y, p1.y, p2.y}) - pad, maxY = std::max({p0.y, p1.y, p2.y}) + pad;
    int boxX0 = static_cast<int>(std::ceil(minX - 0.5f)), boxX1 = static_cast<int>(std::ceil(maxX - 0.5f));
    int yStart = std::max(clip_.y0, static_cast<int>(std::ceil(minY - 0.5f)));
    int yEnd = std::min(clip_.y1, static_cast<int>(std::ceil(maxY - 0.5f)));
    if (yStart >= yEnd || boxX0 >= boxX1) return;

    // Near one texel per pixel (art rasterised for the size it is drawn at), filtering buys
    // little and costs most of the time: sample the nearest texel.
    if (bilinear) {
        float kx = std::sqrt(dsx * dsx + dtx * dtx), ky = std::sqrt(dsy * dsy + dty * dty);
        if (kx > 0.75f && kx < 1.34f && ky > 0.75f && ky < 1.34f) bilinear = false;
    }

    Shade shade;
    shade.SetAdd(addColor_);
    shade.additive = blendMode_ == BlendMode::Additive;
    if (constColor) shade.SetTint(p0.r, p0.g, p0.b, p0.a);
    Sampler smp;
    if (tex) {
        smp = Sampler(tex->pixels.data(), tex->width, tex->height);
        smp.opaque = tex->opaque;
    }
    const Address address = !wrap ? Address::Clamp : smp.pow2() ? Address::WrapPow2 : Address::Wrap;
    SpanFn span = PickSpan(tex != nullptr, bilinear, address);
    // Chosen by the triangle's mapping alone, so every redraw of it samples alike.
    if (tex && bilinear && Fix16(dtx) == 0 && address != Address::Wrap)
        span = address == Address::Clamp ? &SpanFlatRow<Address::Clamp> : &SpanFlatRow<Address::WrapPow2>;
    auto sample = [&](int s, int t) -> uint32_t {
        if (!tex) return kWhite;
        switch (address) {
            case Address::Clamp: return bilinear ? smp.Bilinear<Address::Clamp>(s, t) : smp.Nearest<Address::Clamp>(s, t);
            case Address::WrapPow2:
                return bilinear ? smp.Bilinear<Address::WrapPow2>(s, t) : smp.Nearest<Address::WrapPow2>(s, t);
            case Address::Wrap: return bilinear ? smp.Bilinear<Address::Wrap>(s, t) : smp.Nearest<Address::Wrap>(s, t);
        }
        return kWhite;
    };

    // Each edge as a function of x along a row: its slope and the slope's inverse.
    float slope[3], invSlope[3];
    for (int k = 0; k < 3; ++k) {
        slope[k] = -e[k].sign * e[k].dy;
        invSlope[k] = slope[k] != 0 ? 1.0f / slope[k] : 0.0f;
    }
    for (int y = yStart; y < yEnd; ++y) {
        const float yc = y + 0.5f;
        // Whether the pixel is touched at all.
        auto touched = [&](int x) {
            float xc = x + 0.5f;
            for (const EdgeFn& f : e) {
                float val = f.At(xc, yc);
                if (f.aa ? !(val > -f.halfLen) : !f.HardInside(val)) return false;
            }
            return true;
        };
        // The span from the edge lines, then settled pixel by pixel against the same tests the
        // neighbouring triangle makes, so rounding cannot open a gap or draw a pixel twice.
        auto solve = [&](bool inner, int lo, int hi, int& outLo, int& outHi) {
            float xl = static_cast<float>(lo), xh = static_cast<float>(hi);
            for (int k = 0; k < 3; ++k) {
                const EdgeFn& f = e[k];
                if (inner && !f.aa) continue;
                float limit = f.aa ? (inner ? f.halfLen : -f.halfLen) : 0.0f;
                // f.At(xc, yc) = m * xc + q; the pixel x has xc = x + 0.5.
                float q = f.sign * (f.dx * (yc - f.ay) + f.dy * f.ax);
                if (slope[k] > 0) xl = std::max(xl, (limit - q) * invSlope[k] - 0.5f);
                else if (slope[k] < 0) xh = std::min(xh, (limit - q) * invSlope[k] - 0.5f);
                else if (!(q > limit || (q == limit && (inner || f.aa || f.sign > 0)))) xh = xl - 1;
            }
            if (!(xl < xh) && inner) {
                outLo = outHi = lo;
                return;
            }
            int a = std::clamp(static_cast<int>(std::floor(xl)) + 1, lo, hi);
            int b = std::clamp(static_cast<int>(std::ceil(xh)), lo, hi);
            if (!(xl < xh)) {
                // Empty by the lines, yet a pixel centre on a hard edge belongs to one side:
                // where the span closes at such a pixel (the tip of a triangle on a shared
                // diagonal) the tests below decide, as they do for the neighbour.
                if (std::isnan(xl) || std::isnan(xh)) {
                    outLo = outHi = lo;
                    return;
                }
                b = a;
            }
            if (inner) {
                // Wholly covered pixels need no exact edge: one either side is left to the
                // per-pixel coverage, which finds them covered all the same.
                outLo = std::min(a + 1, b);
                outHi = std::max(outLo, b - 1);
                return;
            }
            while (a < b && !touched(a)) ++a;
            while (a > lo && touched(a - 1)) --a;
            while (b > a && !touched(b - 1)) --b;
            while (b < hi && touched(b)) ++b;
            outLo = a;
            outHi = b;
        };
        int lo, hi;
        solve(false, boxX0, boxX1, lo, hi);
        if (lo >= hi) continue;
        int fullLo = lo, fullHi = hi;
        if (anyAa) {
            solve(true, lo, hi, fullLo, fullHi);
            if (fullLo >= fullHi) fullLo = fullHi = hi;
        }
        int xs = std::max(clip_.x0, lo), xe = std::min(clip_.x1, hi);
        if (xs >= xe) continue;

        // Texel coordinates start from the unclipped span, so a clipped redraw of part of the
        // triangle samples exactly as a whole one does.
        float ox = lo + 0.5f - p0.x, oy = yc - p0.y;
        uint32_t* d = &pixels_[static_cast<size_t>(y) * width_];
        int s0 = 0, t0 = 0, ds = 0, dt = 0;
        if (tex) {
            s0 = Fix16(p0.s + dsx * ox + dsy * oy);
            t0 = Fix16(p0.t + dtx * ox + dty * oy);
            ds = Fix16(dsx);
            dt = Fix16(dtx);
        }
        auto coverage = [&](int x) -> uint32_t {
            float xc = x + 0.5f, c = 1.0f;
            for (const EdgeFn& f : e)
                if (f.aa) c *= std::clamp(0.5f + f.At(xc, yc) * f.invLen, 0.0f, 1.0f);
            return static_cast<uint32_t>(c * 256.0f + 0.5f);
        };
        stats_.pixels += xe - xs;
        if (constColor) {
            int a = std::clamp(fullLo, xs, xe), b = std::clamp(fullHi, xs, xe);
            for (int x = xs; x < a; ++x)
                shade.PutCovered(d + x, sample(s0 + (x - lo) * ds, t0 + (x - lo) * dt), coverage(x));
            if (a < b) span(d + a, b - a, s0 + (a - lo) * ds, t0 + (a - lo) * dt, ds, dt, smp, shade);
            for (int x = std::max(a, b); x < xe; ++x)
                shade.PutCovered(d + x, sample(s0 + (x - lo) * ds, t0 + (x - lo) * dt), coverage(x));
        } else {
            float r0 = p0.r + drx * ox + dry * oy, g0 = p0.g + dgx * ox + dgy * oy;
            float b0 = p0.b + dbx * ox + dby * oy, a0 = p0.a + dax * ox + day * oy;
            for (int x = xs; x < xe; ++x) {
                float k = static_cast<float>(x - lo);
                shade.SetTint(r0 + drx * k, g0 + dgx * k, b0 + dbx * k, a0 + dax * k);
                uint32_t cover = x >= fullLo && x < fullHi ? 256u : coverage(x);
                shade.PutCovered(d + x, sample(s0 + (x - lo) * ds, t0 + (x - lo) * dt), cover);
            }
        }
    }
}

std::vector<Color32> SoftwareRenderDevice::ReadPixels() {
    if (recording_) EndFrame();
    FlushClear();
    std::vector<Color32> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) out[i] = UnpackPremultiplied(pixels_[i]);
    return out;
}

Color32 SoftwareRenderDevice::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
    if (recording_) EndFrame();
    FlushClear();
    return UnpackPremultiplied(pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x]);
}

}  // namespace engine
