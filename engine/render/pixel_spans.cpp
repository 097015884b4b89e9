// PixelSpans: plain loops, and their SSE2 forms. In 16-bit lanes every product of a channel and
// a weight of 256 fits (255 × 256), and so does the sum of two weighted channels whose weights
// add up to 256, so the vector forms round exactly as the plain ones do.
#include "engine/render/pixel_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::spans {
namespace {

// Mixes, tints and blends rows of packed 32-bit pixels: small per-pixel helpers first, then the
// plain loops in `scalar`, then SSE2 loops that must round the same way. A vector loop takes
// groups of four and hands the last zero to three pixels to its scalar twin, so any difference in
// rounding would show at the end of a span. Weights run from 0 to 256 and products are shifted
// down by 8. The plain mix and blend handle two channels in one multiply, masking with 0xff00ff so
// that each product has 16 bits of room. Pixels are mixed first, then tinted, then blended over
// the target.
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = (((a & 0xff00ffu) * (256 - f) + (b & 0xff00ffu) * f) >> 8) & 0xff00ffu;
    uint32_t ag = ((((a >> 8) & 0xff00ffu) * (256 - f) + ((b >> 8) & 0xff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

// Channels are taken one by one because each has its own factor. A factor of 256 returns the
// channel unchanged, and 128 turns 200 into 100.
inline uint32_t TintPixel(uint32_t p, const Tint& t) {
    uint32_t r = ((p & 0xff) * t.r) >> 8, g = (((p >> 8) & 0xff) * t.g) >> 8;
    uint32_t b = (((p >> 16) & 0xff) * t.b) >> 8, a = ((p >> 24) * t.a) >> 8;
    return r | (g << 8) | (b << 16) | (a << 24);
}

// "Over" for premultiplied pixels: d · (256 − a) / 256 + p per channel.
inline uint32_t Over(uint32_t q, uint32_t p) {
    uint32_t sa = p >> 24;
    if (sa == 255) return p;
    // Returning q matches the formula only for premultiplied pixels, where zero alpha means zero
    // colour too; Over4 has no such branch and adds p regardless.
    if (sa == 0) return q;
    uint32_t ia = 256 - sa;
    uint32_t rb = (((q & 0xff00ffu) * ia) >> 8) & 0xff00ffu;
    uint32_t ag = (((q >> 8) & 0xff00ffu) * ia) & 0xff00ff00u;
    // No carry crosses channels as long as each channel of p is at most its alpha: the scaled
    // target is at most 255 − sa. With alpha 128, a target of 255 becomes 127, and 128 + 127 =
    // 255.
    return p + (rb | ag);
}

#if defined(__SSE2__)
// Two pixels per register half: 16-bit lanes r g b a r g b a.
inline __m128i Lo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// (a · (256 − f) + b · f) >> 8 in each lane; wf holds f, wi holds 256 − f.
inline __m128i Mix16(__m128i a, __m128i b, __m128i wi, __m128i wf) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wi), _mm_mullo_epi16(b, wf)), 8);
}

// Four pixels over four: the inverse alpha of each source pixel spread over its lanes.
inline __m128i Over4(__m128i q, __m128i p) {
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i plo = Lo(p), phi = Hi(p);
    // Alpha of each pixel into all four of its lanes.
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(plo, 0xff), 0xff);
    // Selector 0xff picks lane 3, the alpha, four times. Each shuffle instruction touches just one
    // half of the register, so it takes two to cover both pixels.
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(phi, 0xff), 0xff);
    __m128i qlo = _mm_srli_epi16(_mm_mullo_epi16(Lo(q), _mm_sub_epi16(k256, alo)), 8);
    __m128i qhi = _mm_srli_epi16(_mm_mullo_epi16(Hi(q), _mm_sub_epi16(k256, ahi)), 8);
    // The byte add wraps instead of clamping, so it relies on the same premultiplied bound as the
    // scalar sum.
    return _mm_add_epi8(p, _mm_packus_epi16(qlo, qhi));
}

inline __m128i Tint4(__m128i p, __m128i factors) {
    __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo(p), factors), 8);
    __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi(p), factors), 8);
    return _mm_packus_epi16(lo, hi);
}

inline __m128i TintFactors(const Tint& t) {
    // The arguments go from the highest lane to the lowest, so listing a, b, g, r puts r in lane
    // 0, matching the order Lo and Hi produce.
    return _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.b), static_cast<short>(t.g),
                         static_cast<short>(t.r), static_cast<short>(t.a), static_cast<short>(t.b),
                         static_cast<short>(t.g), static_cast<short>(t.r));
}
#endif

}  // namespace

namespace scalar {

void MixRows(const uint32_t* r0, const uint32_t* r1, uint32_t f, uint32_t* out, int n) {
    for (int c = 0; c < n; ++c) out[c] = Lerp2(r0[c], r1[c], f);
}

void MixColumns(uint32_t* d, int n, const uint32_t* src, const Column* cols, const Tint& tint, bool blend) {
    // Checked once for the span; skipping the identity tint changes no pixel, since factors of 256
    // return the same channels.
    const bool tinted = !tint.identity();
    for (int i = 0; i < n; ++i) {
        uint32_t p = Lerp2(src[cols[i].i0], src[cols[i].i1], cols[i].f);
        if (tinted) p = TintPixel(p, tint);
        d[i] = blend ? Over(d[i], p) : p;
    }
}

void BlendSpan(uint32_t* d, const uint32_t* src, int n, const Tint& tint) {
    const bool tinted = !tint.identity();
    for (int i = 0; i < n; ++i) d[i] = Over(d[i], tinted ? TintPixel(src[i], tint) : src[i]);
}

void BlendConstant(uint32_t* d, int n, uint32_t p) {
    for (int i = 0; i < n; ++i) d[i] = Over(d[i], p);
}

void TintSpan(uint32_t* out, const uint32_t* src, int n, const Tint& tint) {
    for (int i = 0; i < n; ++i) out[i] = TintPixel(src[i], tint);
}

}  // namespace scalar

#if defined(__SSE2__)

void MixRows(const uint32_t* r0, const uint32_t* r1, uint32_t f, uint32_t* out, int n) {
    // f = 256 is a valid weight: it fits a 16-bit lane and leaves 0 for the other row, giving r1
    // exactly.
    const __m128i wf = _mm_set1_epi16(static_cast<short>(f)), wi = _mm_set1_epi16(static_cast<short>(256 - f));
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c));
        __m128i lo = Mix16(Lo(a), Lo(b), wi, wf), hi = Mix16(Hi(a), Hi(b), wi, wf);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(lo, hi));
    }
    scalar::MixRows(r0 + c, r1 + c, f, out + c, n - c);
}

// One pixel from two neighbouring texels (a at p[0], b at p[1]) and the weight of b: channels
// interleaved a, b in 16-bit lanes, so one multiply-add weighs both. Returns four 32-bit channels.
inline __m128i MixPair(const uint32_t* p, uint32_t f) {
    // Reads eight bytes, p[0] and p[1] together, so the caller must have checked that the second
    // texel is the right-hand neighbour.
    __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    // Shifting by four bytes brings the second texel down beside the first; the unpacks then give
    // a.r, b.r, a.g, b.g and so on, widened to 16 bits.
    __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(q, _mm_srli_si128(q, 4)), _mm_setzero_si128());
    // The low half of each 32-bit lane weighs a, the high half b. With a = 100, b = 200 and f =
    // 64: 100 · 192 + 200 · 64 = 32000, and 32000 >> 8 = 125.
    __m128i w = _mm_set1_epi32(static_cast<int>((f << 16) | (256 - f)));
    return _mm_srli_epi32(_mm_madd_epi16(ab, w), 8);
}

void MixColumns(uint32_t* d, int n, const uint32_t* src, const Column* cols, const Tint& tint, bool blend) {
    const bool tinted = !tint.identity();
    const __m128i factors = TintFactors(tint), k256 = _mm_set1_epi16(256);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Column* c = cols + i;
        // All four columns must pass, as the group is computed together. One pair with i0 == i1
        // sends the whole group to the slower path below, which fetches each texel by its own
        // index.
        if (c[0].i1 == c[0].i0 + 1 && c[1].i1 == c[1].i0 + 1 && c[2].i1 == c[2].i0 + 1 && c[3].i1 == c[3].i0 + 1) {
            // Neighbours side by side (all but clamped edges): each pair in one load.
            __m128i lo = _mm_packs_epi32(MixPair(src + c[0].i0, c[0].f), MixPair(src + c[1].i0, c[1].f));
            // The signed pack cannot saturate here, because each 32-bit channel is at most 255.
            __m128i hi = _mm_packs_epi32(MixPair(src + c[2].i0, c[2].f), MixPair(src + c[3].i0, c[3].f));
            if (tinted) {
                // Tinting happens while the lanes are still 16 bits wide, which saves packing and
                // unpacking again; the mix is already shifted down, so rounding matches TintPixel.
                lo = _mm_srli_epi16(_mm_mullo_epi16(lo, factors), 8);
                hi = _mm_srli_epi16(_mm_mullo_epi16(hi, factors), 8);
            }
            __m128i p = _mm_packus_epi16(lo, hi);
            __m128i* at = reinterpret_cast<__m128i*>(d + i);
            _mm_storeu_si128(at, blend ? Over4(_mm_loadu_si128(at), p) : p);
            continue;
        }
        // Column 3 is listed first because the arguments run from high to low; column 0 must end
        // up in the lowest lanes to be stored at d[i].
        __m128i a = _mm_set_epi32(static_cast<int>(src[c[3].i0]), static_cast<int>(src[c[2].i0]),
                                  static_cast<int>(src[c[1].i0]), static_cast<int>(src[c[0].i0]));
        __m128i b = _mm_set_epi32(static_cast<int>(src[c[3].i1]), static_cast<int>(src[c[2].i1]),
                                  static_cast<int>(src[c[1].i1]), static_cast<int>(src[c[0].i1]));
        // Each column has its own weight, repeated over the four channel lanes of its pixel:
        // column 0 in the low half, column 1 in the high half.
        __m128i wflo = _mm_set_epi16(static_cast<short>(c[1].f), static_cast<short>(c[1].f), static_cast<short>(c[1].f),
                                     static_cast<short>(c[1].f), static_cast<short>(c[0].f), static_cast<short>(c[0].f),
                                     static_cast<short>(c[0].f), static_cast<short>(c[0].f));
        __m128i wfhi = _mm_set_epi16(static_cast<short>(c[3].f), static_cast<short>(c[3].f), static_cast<short>(c[3].f),
                                     static_cast<short>(c[3].f), static_cast<short>(c[2].f), static_cast<short>(c[2].f),
                                     static_cast<short>(c[2].f), static_cast<short>(c[2].f));
        __m128i lo = Mix16(Lo(a), Lo(b), _mm_sub_epi16(k256, wflo), wflo);
        __m128i hi = Mix16(Hi(a), Hi(b), _mm_sub_epi16(k256, wfhi), wfhi);
        if (tinted) {
            lo = _mm_srli_epi16(_mm_mullo_epi16(lo, factors), 8);
            hi = _mm_srli_epi16(_mm_mullo_epi16(hi, factors), 8);
        }
        __m128i p = _mm_packus_epi16(lo, hi);
        __m128i* at = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(at, blend ? Over4(_mm_loadu_si128(at), p) : p);
    }
    // src is not advanced along with d and cols, because the column indices count from the start
    // of the row.
    scalar::MixColumns(d + i, n - i, src, cols + i, tint, blend);
}

void BlendSpan(uint32_t* d, const uint32_t* src, int n, const Tint& tint) {
    const bool tinted = !tint.identity();
    const __m128i factors = TintFactors(tint);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (tinted) p = Tint4(p, factors);
        __m128i* at = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(at, Over4(_mm_loadu_si128(at), p));
    }
    scalar::BlendSpan(d + i, src + i, n - i, tint);
}

void BlendConstant(uint32_t* d, int n, uint32_t p) {
    const uint32_t sa = p >> 24;
    if (sa == 0) return;
    // At full alpha nothing of the target remains, so this is a plain fill that need not read d.
    if (sa == 255) {
        for (int i = 0; i < n; ++i) d[i] = p;
        return;
    }
    const __m128i src = _mm_set1_epi32(static_cast<int>(p));
    // One colour means one inverse alpha for the whole span, so it is computed once here rather
    // than per pixel as in Over4.
    const __m128i ia = _mm_set1_epi16(static_cast<short>(256 - sa));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(d + i);
        __m128i q = _mm_loadu_si128(at);
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo(q), ia), 8), hi = _mm_srli_epi16(_mm_mullo_epi16(Hi(q), ia), 8);
        _mm_storeu_si128(at, _mm_add_epi8(src, _mm_packus_epi16(lo, hi)));
    }
    scalar::BlendConstant(d + i, n - i, p);
}

void TintSpan(uint32_t* out, const uint32_t* src, int n, const Tint& tint) {
    const __m128i factors = TintFactors(tint);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         Tint4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), factors));
    // There is no identity shortcut in this function: a tint of all 256 simply copies the pixels.
    scalar::TintSpan(out + i, src + i, n - i, tint);
}

#else

// Without SSE2 the public names forward to the plain loops, so callers need no conditional code of
// their own.
void MixRows(const uint32_t* r0, const uint32_t* r1, uint32_t f, uint32_t* out, int n) {
    scalar::MixRows(r0, r1, f, out, n);
}
void MixColumns(uint32_t* d, int n, const uint32_t* src, const Column* cols, const Tint& tint, bool blend) {
    scalar::MixColumns(d, n, src, cols, tint, blend);
}
void BlendSpan(uint32_t* d, const uint32_t* src, int n, const Tint& tint) { scalar::BlendSpan(d, src, n, tint); }
void BlendConstant(uint32_t* d, int n, uint32_t p) { scalar::BlendConstant(d, n, p); }
void TintSpan(uint32_t* out, const uint32_t* src, int n, const Tint& tint) { scalar::TintSpan(out, src, n, tint); }

#endif

}  // namespace engine::spans
