// PixelSpans: the inner loops of the rasteriser's rectangles and flat fills, on premultiplied
// pixels (0xAABBGGRR): mixing two texel rows, mixing neighbouring texels along a row, tinting and
// blending "over". Each has a plain version (`scalar::`) and the one the rasteriser calls, which
// processes four pixels at a time with SSE2 where the compiler targets it (every x86-64 build)
// and is the plain version elsewhere (the WebAssembly build). Both give the same pixels.
#pragma once

#include <cstdint>

namespace engine::spans {

// The two texel columns and the weight (of 256) of the right one, for each target column.
struct Column {
    int i0, i1;
    uint32_t f;
};

// Per-channel factors of 256 (premultiplied by the tint's own alpha); identity = all 256.
struct Tint {
    uint32_t r = 256, g = 256, b = 256, a = 256;
    bool identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

// out[c] = r0[c] · (256 − f) / 256 + r1[c] · f / 256 per channel, rounded down.
void MixRows(const uint32_t* r0, const uint32_t* r1, uint32_t f, uint32_t* out, int n);
// Pixel i is the mix of src[cols[i].i0] and src[cols[i].i1], tinted, then stored (`blend` false:
// the caller knows every result is opaque) or blended over d[i].
void MixColumns(uint32_t* d, int n, const uint32_t* src, const Column* cols, const Tint& tint, bool blend);
// src[i], tinted, blended over d[i].
void BlendSpan(uint32_t* d, const uint32_t* src, int n, const Tint& tint);
// One premultiplied colour blended over n pixels.
void BlendConstant(uint32_t* d, int n, uint32_t p);
// out[i] = src[i] tinted (each channel · factor / 256, rounded down).
void TintSpan(uint32_t* out, const uint32_t* src, int n, const Tint& tint);

namespace scalar {
void MixRows(const uint32_t* r0, const uint32_t* r1, uint32_t f, uint32_t* out, int n);
void MixColumns(uint32_t* d, int n, const uint32_t* src, const Column* cols, const Tint& tint, bool blend);
void BlendSpan(uint32_t* d, const uint32_t* src, int n, const Tint& tint);
void BlendConstant(uint32_t* d, int n, uint32_t p);
void TintSpan(uint32_t* out, const uint32_t* src, int n, const Tint& tint);
}  // namespace scalar

}  // namespace engine::spans
