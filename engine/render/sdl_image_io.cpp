// Image files through SDL2_image: PNG out (screenshots), PNG and SVG in (art).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/raster_cache.h"
#include "engine/render/texture_data.h"

namespace engine {
namespace {

// Converts any SDL surface to a texture (straight RGBA in memory order R, G, B, A).
Texture FromSurface(SDL_Surface* surface, const std::string& name, std::string& error) {
    // SDL_PIXELFORMAT_RGBA32 names byte order rather than a packed integer layout, so each pixel
    // can be read as a Color32 on little- and big-endian machines alike. The conversion makes a
    // second surface, which is freed here; the caller still owns the one it passed in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = SDL_GetError();
        return Texture();
    }
    auto d = std::make_shared<TextureData>();
    d->width = rgba->w;
    d->height = rgba->h;
    d->name = name;
    d->pixels.resize(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may end in padding, so they are stepped by pitch, which counts bytes. The
        // destination has no padding and is indexed by width alone.
        const auto* row = static_cast<const Color32*>(static_cast<const void*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch));
        for (int x = 0; x < rgba->w; ++x) d->pixels[static_cast<size_t>(y) * rgba->w + x] = PackPremultiplied(row[x]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Has to follow the pixel loop: the software renderer copies texels without blending when this
    // flag is set.
    d->ComputeOpaque();
    return Texture(std::move(d));
}

// Zero stands for "unknown", and SvgSize then turns to the viewBox. std::stof stops at the first
// character that is not part of the number, so "540.5pt" gives 540.5 with no unit conversion; it
// throws on text without a number or out of range, which also ends as 0.
float ParseLength(const std::string& v) {
    // "540", "540px", "540.5pt": the number is what counts; percentages are unknown sizes.
    if (v.empty() || v.back() == '%') return 0;
    try {
        return std::stof(v);
    } catch (...) {
        return 0;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The value of `name="..."` (or '...') in an element's start tag; the name must follow white
// space, so "stroke-width" is not "width". Empty when absent.
std::string SvgAttribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // Testing for position 0 first keeps tag[at - 1] in range.
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // A longer name that merely begins with this one is dropped here, and the search goes on
        // to the next match.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value stops at either quote, as the markup allows neither inside it unescaped.
        size_t close = tag.find_first_of("\"'", i + 1);
        if (close == std::string_view::npos) return "";
        return std::string(tag.substr(i + 1, close - i - 1));
    }
    return "";
}

// Reads the size from the text of the first svg start tag, without rasterising. Width and height
// are written only on success, and are then at least 1.
bool SvgSize(const std::string& bytes, int& width, int& height) {
    size_t start = bytes.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = bytes.find('>', start);
    if (end == std::string::npos) return false;
    std::string_view tag(bytes.data() + start, end - start);
    auto attr = [&](std::string_view name) { return SvgAttribute(tag, name); };
    float w = ParseLength(attr("width")), h = ParseLength(attr("height"));
    if (w <= 0 || h <= 0) {
        std::string vb = attr("viewBox");
        // The viewBox numbers may be separated by commas, but sscanf's %f skips only white space.
        std::replace(vb.begin(), vb.end(), ',', ' ');
        float x, y, vw = 0, vh = 0;
        if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4 && vw > 0 && vh > 0) {
            // A side that is known is kept, and the other follows the viewBox's proportions: width
            // 200 with viewBox "0 0 400 100" gives height 200 * 100 / 400 = 50. With neither
            // known, the size is 400 by 100.
            if (w > 0) h = w * vh / vw;
            else if (h > 0) w = h * vw / vh;
            else {
                w = vw;
                h = vh;
            }
        }
    }
    if (w <= 0 || h <= 0) return false;
    // A size such as 0.3 rounds to 0, so it is raised to one pixel.
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
    return true;
}

// A document cut short (a truncated download, a full disk) still parses as far as it goes and
// would draw part of the art: it must end with the root's closing tag, or be a single empty
// root element. Trailing white space and comments are allowed.
bool SvgIsComplete(const std::string& bytes) {
    size_t end = bytes.size();
    for (;;) {
        while (end > 0 && IsSpace(bytes[end - 1])) --end;
        if (end >= 3 && bytes.compare(end - 3, 3, "-->") == 0) {
            size_t open = bytes.rfind("<!--", end - 3);
            if (open == std::string::npos) return false;
            end = open;
            continue;
        }
        break;
    }
    if (end == 0 || bytes[end - 1] != '>') return false;
    size_t lt = bytes.rfind('<', end - 1);
    if (lt == std::string::npos) return false;
    std::string_view last(bytes.data() + lt, end - lt);
    if (last.substr(0, 5) == "</svg") {
        std::string_view rest = last.substr(5, last.size() - 6);
        return std::all_of(rest.begin(), rest.end(), IsSpace);
    }
    // <svg ... /> with nothing inside.
    return last.substr(0, 4) == "<svg" && last.size() >= 6 && last[last.size() - 2] == '/' &&
           bytes.find('<', bytes.find("<svg") + 1) == std::string::npos;
}

// The raster a document gets when its longer side is `pixels` (0: the document's own size): the
// longer side exactly that, the shorter one in the document's proportion.
bool SvgRasterSize(const std::string& bytes, int pixels, int& width, int& height, std::string& error) {
    int w = 0, h = 0;
    if (!SvgSize(bytes, w, h)) {
        error = "not an SVG document with a size";
        return false;
    }
    if (!SvgIsComplete(bytes)) {
        error = "the document is cut short (it does not end with </svg>)";
        return false;
    }
    if (pixels > 0) {
        // Multiplied before dividing, so an exact half (100 * 92 / 160 = 57.5) rounds up.
        const auto scaled = [&](int side) {
            return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * pixels / std::max(w, h))));
        };
        if (w >= h) {
            h = scaled(h);
            w = pixels;
        } else {
            w = scaled(w);
            h = pixels;
        }
    }
    // Guard against absurd documents (a 100000-pixel raster would take gigabytes).
    if (static_cast<long long>(w) * h > 8192LL * 8192LL) {
        error = "SVG raster too large";
        return false;
    }
    width = w;
    height = h;
    return true;
}

// Lays `surface` (the rasteriser's output for rows [row0, row0 + rows) of `t`) into those rows of
// `t`, premultiplied: a short raster is padded by repeating its last row or column, a long one cut.
// False when the surface cannot be read. `opaque` is cleared on the first pixel that is not.
bool LayRows(SDL_Surface* surface, TextureData& t, int row0, int rows, bool& opaque, std::string& error) {
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
    }
    SDL_LockSurface(rgba);
    const int copied = std::min(t.width, rgba->w);
    for (int y = 0; y < rows; ++y) {
        const auto* row = static_cast<const Color32*>(static_cast<const void*>(
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(std::min(y, rgba->h - 1)) * rgba->pitch));
        uint32_t* out = t.pixels.data() + static_cast<size_t>(row0 + y) * t.width;
        uint32_t alpha = 0xff;
        for (int x = 0; x < copied; ++x) {
            out[x] = PackPremultiplied(row[x]);
            alpha &= row[x].a;
        }
        std::fill(out + copied, out + t.width, out[copied - 1]);
        if (alpha != 0xff) opaque = false;
    }
    SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);
    return true;
}

SDL_Surface* RasteriseDocument(const std::string& doc, int width, int height, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!s) {
        error = IMG_GetError();
        if (error.empty()) error = "cannot decode";
    }
    return s;
}

// The most threads one raster is split over, and how many helpers all rasters hold now.
std::atomic<int> g_rasterThreads{0};  // 0: the machine's cores, up to kMaxRasterThreads
std::atomic<int> g_helpersBusy{0};
[[maybe_unused]] constexpr int kMaxRasterThreads = 8;
constexpr long kMinBandPixels = 128L * 1024;

int RasterThreads() {
    int n = g_rasterThreads.load();
    if (n > 0) return n;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxRasterThreads);
#endif
}

// A document's user space as the rasteriser maps it: the root's viewBox (or its size) and the rest
// of the root's attributes. False for roots whose mapping is not a plain scale (a viewBox of
// another shape than the size, lengths in units other than pixels): those are not split.
struct DocumentSpace {
    float x = 0, y = 0, width = 0, height = 0;
    std::string otherAttributes;  // the root's attributes but its size and viewBox, as written
    size_t rootEnd = 0;           // just past the root's start tag
};

bool ReadDocumentSpace(const std::string& bytes, DocumentSpace& space) {
    const size_t start = bytes.find("<svg");
    if (start == std::string::npos) return false;
    const size_t end = bytes.find('>', start);
    if (end == std::string::npos || bytes[end - 1] == '/') return false;
    std::string width, height, viewBox;
    for (size_t i = start + 4; i < end;) {
        while (i < end && IsSpace(bytes[i])) ++i;
        if (i >= end) break;
        const size_t nameStart = i;
        while (i < end && !IsSpace(bytes[i]) && bytes[i] != '=') ++i;
        const std::string name = bytes.substr(nameStart, i - nameStart);
        while (i < end && IsSpace(bytes[i])) ++i;
        if (i >= end || bytes[i] != '=') return false;
        ++i;
        while (i < end && IsSpace(bytes[i])) ++i;
        if (i >= end || (bytes[i] != '"' && bytes[i] != '\'')) return false;
        const size_t close = bytes.find(bytes[i], i + 1);
        if (close == std::string::npos || close > end) return false;
        const std::string value = bytes.substr(i + 1, close - i - 1);
        if (name == "width") width = value;
        else if (name == "height") height = value;
        else if (name == "viewBox") viewBox = value;
        else if (name != "preserveAspectRatio") space.otherAttributes.append(" ").append(bytes, nameStart, close + 1 - nameStart);
        i = close + 1;
    }
    auto plain = [](const std::string& v) {
        return v.empty() || v.find_first_not_of("0123456789.+-eE") == std::string::npos ||
               (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0);
    };
    if (!plain(width) || !plain(height)) return false;
    const float w = ParseLength(width), h = ParseLength(height);
    if (!viewBox.empty()) {
        std::replace(viewBox.begin(), viewBox.end(), ',', ' ');
        if (std::sscanf(viewBox.c_str(), "%f %f %f %f", &space.x, &space.y, &space.width, &space.height) != 4) return false;
        if (space.width <= 0 || space.height <= 0) return false;
        // Only a viewBox of the document's own shape maps by one scale with no alignment.
        if (w > 0 && h > 0 && std::abs(w / h - space.width / space.height) > 1e-4f * (w / h)) return false;
    } else {
        if (w <= 0 || h <= 0) return false;
        space.width = w;
        space.height = h;
    }
    space.rootEnd = end + 1;
    return true;
}

// Rasterises the whole document into `t` (rows [0, t.height)).
bool RasteriseWhole(const std::string& bytes, TextureData& t, bool& opaque, std::string& error) {
    constexpr int kSlack = 2;  // pixels of disagreement taken as rounding, not as another image
    // The side told is the document's longer one (at one pixel both sides are 1).
    int docW = 0, docH = 0;
    const bool wide = !SvgSize(bytes, docW, docH) || docW >= docH;
    SDL_Surface* s = RasteriseDocument(bytes, wide ? t.width : 0, wide ? 0 : t.height, error);
    if (!s) return false;
    bool ok = s->w >= 1 && s->h >= 1 && std::abs(s->w - t.width) <= kSlack && std::abs(s->h - t.height) <= kSlack;
    if (!ok)
        error = "rasterised at " + std::to_string(s->w) + "x" + std::to_string(s->h) + " instead of " +
                std::to_string(t.width) + "x" + std::to_string(t.height);
    ok = ok && LayRows(s, t, 0, t.height, opaque, error);
    SDL_FreeSurface(s);
    return ok;
}

// Rasterises rows [row0, row1) of `t` from a document of their own: the same art, its viewBox
// cut to the band at the scale of the whole raster.
bool RasteriseBand(const std::string& bytes, const DocumentSpace& space, TextureData& t, int row0, int row1,
                   bool& opaque, std::string& error) {
    const double docW = space.width, docH = space.height;
    // Pixels per user unit of the whole raster: its longer side is the one the size was told by.
    const double scale = docW >= docH ? t.width / docW : t.height / docH;
    const double bandW = t.width / scale, bandH = (row1 - row0) / scale, top = space.y + row0 / scale;
    char root[256];
    std::snprintf(root, sizeof root, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\">", bandW, bandH,
                  static_cast<double>(space.x), top, bandW, bandH);
    std::string doc;
    doc.reserve(bytes.size() + sizeof root);
    doc.append("<svg").append(space.otherAttributes).append(root).append(bytes, space.rootEnd, std::string::npos);
    SDL_Surface* s = RasteriseDocument(doc, t.width, 0, error);
    if (!s) return false;
    bool ok = s->w >= 1 && s->h >= 1 && std::abs(s->w - t.width) <= 2 && std::abs(s->h - (row1 - row0)) <= 2;
    if (!ok) error = "band rasterised at " + std::to_string(s->w) + "x" + std::to_string(s->h);
    ok = ok && LayRows(s, t, row0, row1 - row0, opaque, error);
    SDL_FreeSurface(s);
    return ok;
}

// Rasterises the document into `t`, whose size was promised already. The rasteriser is told only
// the longer side and works out the other itself; its rounding may leave either side a pixel or
// two off the size promised, so the raster is laid into the promised size from its top-left
// corner, a short side padded by repeating its last row or column and a long one cut. A large
// raster is split into bands of rows rasterised side by side on helper threads, as many as are
// free; a band that fails has the whole raster made again in one piece.
bool RasteriseSvgInto(const std::string& bytes, TextureData& t, std::string& error) {
    t.pixels.assign(static_cast<size_t>(t.width) * t.height, 0);
    int bands = static_cast<int>(std::min<long>(RasterThreads(), static_cast<long>(t.width) * t.height / kMinBandPixels));
    bands = std::min(bands, t.height);
    int helpers = 0;
    if (bands > 1) {
        // Helpers beyond the free cores would only take turns with the others; but a raster that
        // comes while others hold them still gets half as many, or the largest art, started
        // last, would be made alone while the small art finishes.
        const int limit = RasterThreads() - 1;
        for (int busy = g_helpersBusy.load();;) {
            helpers = std::clamp(std::min(bands - 1, std::max(limit - busy, limit / 2)), 0, bands - 1);
            if (helpers == 0) break;
            if (g_helpersBusy.compare_exchange_weak(busy, busy + helpers)) break;
        }
    }
    DocumentSpace space;
    if (helpers == 0 || !ReadDocumentSpace(bytes, space)) {
        if (helpers > 0) g_helpersBusy.fetch_sub(helpers);
        bool opaque = true;
        if (!RasteriseWhole(bytes, t, opaque, error)) return false;
        t.opaque = opaque;
        return true;
    }
    bands = helpers + 1;
    struct Band {
        bool ok = false, opaque = true;
        std::string error;
    };
    std::vector<Band> results(static_cast<size_t>(bands));
    auto run = [&](int k) {
        const int row0 = static_cast<int>(static_cast<long>(t.height) * k / bands);
        const int row1 = static_cast<int>(static_cast<long>(t.height) * (k + 1) / bands);
        Band& b = results[static_cast<size_t>(k)];
        b.ok = RasteriseBand(bytes, space, t, row0, row1, b.opaque, b.error);
    };
    std::vector<std::thread> threads;
    try {
        for (int k = 1; k < bands; ++k) threads.emplace_back(run, k);
    } catch (const std::exception&) {
        // No thread to be had: the bands not started are made here.
    }
    for (int k = static_cast<int>(threads.size()) + 1; k < bands; ++k) run(k);
    run(0);
    for (std::thread& th : threads) th.join();
    g_helpersBusy.fetch_sub(helpers);
    bool ok = true, opaque = true;
    for (const Band& b : results) {
        ok = ok && b.ok;
        opaque = opaque && b.opaque;
    }
    if (!ok) {
        opaque = true;
        if (!RasteriseWhole(bytes, t, opaque, error)) return false;
    }
    t.opaque = opaque;
    return true;
}

}  // namespace

bool ImageSize(const std::string& bytes, bool svg, int& width, int& height) {
    if (svg) return SvgSize(bytes, width, height);
    // The stream reads the string's memory in place, so bytes must stay alive until the stream is
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    // The 1 hands the stream to SDL_image, which closes it even when decoding fails. A raster
    // image is decoded in full just to learn its size.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return true;
}

Texture DecodeImage(const std::string& bytes, const std::string& name, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return Texture();
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return Texture();
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        error = IMG_GetError();
        if (error.empty()) error = "cannot decode";
        return Texture();
    }
    Texture t = FromSurface(s, name, error);
    SDL_FreeSurface(s);
    return t;
}

Texture DecodeSvgOnUse(const std::string& bytes, const std::string& name, int svgPixels, std::string& error) {
    int w = 0, h = 0;
    if (bytes.empty()) {
        error = "empty file";
        return Texture();
    }
    if (!SvgRasterSize(bytes, svgPixels, w, h, error)) return Texture();
    auto d = std::make_shared<TextureData>();
    d->width = w;
    d->height = h;
    d->name = name;
    d->decoder = [bytes](TextureData& t) {
        // A raster kept from an earlier session, when the art and size match.
        const bool keep = RasterCache::enabled() && static_cast<long>(t.width) * t.height >= RasterCache::kMinPixels;
        const uint64_t key = keep ? RasterCache::Key(bytes, t.width, t.height) : 0;
        if (keep && RasterCache::Load(key, t.width, t.height, t.pixels, t.opaque)) return;
        auto kept = [&] {
            if (keep) RasterCache::Store(key, t.width, t.height, t.pixels, t.opaque);
        };
        std::string why;
        if (RasteriseSvgInto(bytes, t, why)) {
            kept();
            return;
        }
        // The document had a size but would not rasterise: the usual checker, at that size, and
        // one line for the file whatever the number of sizes it is asked at.
        static std::mutex saidMutex;
        static std::set<std::string> said;
        bool first = false;
        {
            std::lock_guard lock(saidMutex);
            first = said.insert(t.name).second;
        }
        if (first) Log::Error("Cannot load texture '" + t.name + "': " + (why.empty() ? "cannot decode" : why));
        t.placeholder = true;
        t.filter = FilterMode::Point;
        t.pixels.resize(static_cast<size_t>(t.width) * t.height);
        const int cell = std::max(1, std::max(t.width, t.height) / 8);
        const uint32_t magenta = PackPremultiplied(Color32(255, 0, 255, 255)), black = PackPremultiplied(Color32(0, 0, 0, 255));
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                t.pixels[static_cast<size_t>(y) * t.width + x] = ((x / cell + y / cell) & 1) ? black : magenta;
        t.opaque = true;
    };
    d->SetPending();
    return Texture(std::move(d));
}

// The document redrawn at `width` × `height`: its root's user space mapped onto those pixels
// by a scale of each axis (a group around the content), so the raster is made, split into bands
// and cached like any other. Empty when the root's mapping cannot be read.
std::string StretchedDocument(const std::string& bytes, int width, int height) {
    DocumentSpace space;
    if (!ReadDocumentSpace(bytes, space)) return {};
    const size_t close = bytes.rfind("</svg");
    if (close == std::string::npos || close < space.rootEnd) return {};
    const double sx = width / static_cast<double>(space.width), sy = height / static_cast<double>(space.height);
    char root[320];
    std::snprintf(root, sizeof root,
                  " width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\"><g transform=\"matrix(%.9g 0 0 %.9g %.9g %.9g)\">",
                  width, height, width, height, sx, sy, -space.x * sx, -space.y * sy);
    std::string doc;
    doc.reserve(bytes.size() + sizeof root + 16);
    doc.append("<svg").append(space.otherAttributes).append(root);
    doc.append(bytes, space.rootEnd, close - space.rootEnd).append("</g></svg>");
    return doc;
}

Texture DecodeSvgStretchedOnUse(const std::string& bytes, const std::string& name, int width, int height,
                                std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return Texture();
    }
    if (width <= 0 || height <= 0) {
        error = "no size to stretch to";
        return Texture();
    }
    int w = 0, h = 0;
    if (!SvgRasterSize(bytes, 0, w, h, error)) return Texture();
    const std::string doc = StretchedDocument(bytes, width, height);
    if (doc.empty()) {
        error = "the document's size and viewBox cannot be stretched";
        return Texture();
    }
    return DecodeSvgOnUse(doc, name, std::max(width, height), error);
}

void SetSvgRasterThreads(int threads) { g_rasterThreads.store(std::max(0, threads)); }

bool SavePngFile(const std::string& path, int width, int height, const std::vector<Color32>& pixels, std::string& error) {
    // The surface below reads width * height pixels straight from the vector, so a shorter one
    // would be read past its end. Surplus pixels are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
        error = "no pixels";
        return false;
    }
    // The surface borrows the vector's memory, and freeing it leaves the pixels alone. The
    // const_cast only satisfies SDL's signature, as saving just reads them. The pitch of width * 4
    // means rows without padding, top row first.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write '" + path + "': " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
