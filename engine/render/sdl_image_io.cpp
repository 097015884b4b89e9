// Image files through SDL2_image: PNG out (screenshots), PNG and SVG in (art).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/raster_cache.h"
#include "engine/render/texture_data.h"

namespace engine {
namespace {

// Converts any SDL surface to a texture (straight RGBA in memory order R, G, B, A).
Texture FromSurface(SDL_Surface* surface, const std::string& name, std::string& error) {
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
        const auto* row = static_cast<const Color32*>(static_cast<const void*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch));
        for (int x = 0; x < rgba->w; ++x) d->pixels[static_cast<size_t>(y) * rgba->w + x] = PackPremultiplied(row[x]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    d->ComputeOpaque();
    return Texture(std::move(d));
}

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
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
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
        std::replace(vb.begin(), vb.end(), ',', ' ');
        float x, y, vw = 0, vh = 0;
        if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4 && vw > 0 && vh > 0) {
            if (w > 0) h = w * vh / vw;
            else if (h > 0) w = h * vw / vh;
            else {
                w = vw;
                h = vh;
            }
        }
    }
    if (w <= 0 || h <= 0) return false;
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
    return true;
}

}  // namespace

bool ImageSize(const std::string& bytes, bool svg, int& width, int& height) {
    if (svg) return SvgSize(bytes, width, height);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return true;
}

Texture DecodeImage(const std::string& bytes, const std::string& name, bool svg, int svgPixels, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return Texture();
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return Texture();
    }
    SDL_Surface* s = nullptr;
    if (svg) {
        int w = 0, h = 0;
        if (!SvgSize(bytes, w, h)) {
            SDL_RWclose(rw);
            error = "not an SVG document with a size";
            return Texture();
        }
        if (svgPixels > 0) {
            float k = static_cast<float>(svgPixels) / std::max(w, h);
            w = std::max(1, static_cast<int>(std::lround(w * k)));
            h = std::max(1, static_cast<int>(std::lround(h * k)));
        }
        // Guard against absurd documents (a 100000-pixel raster would take gigabytes).
        if (static_cast<long long>(w) * h > 8192LL * 8192LL) {
            SDL_RWclose(rw);
            error = "SVG raster too large";
            return Texture();
        }
        s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    } else {
        s = IMG_Load_RW(rw, 1);
    }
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
    if (!SvgSize(bytes, w, h)) {
        error = "not an SVG document with a size";
        return Texture();
    }
    if (svgPixels > 0) {
        float k = static_cast<float>(svgPixels) / std::max(w, h);
        w = std::max(1, static_cast<int>(std::lround(w * k)));
        h = std::max(1, static_cast<int>(std::lround(h * k)));
    }
    if (static_cast<long long>(w) * h > 8192LL * 8192LL) {
        error = "SVG raster too large";
        return Texture();
    }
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
        Texture decoded = DecodeImage(bytes, t.name, true, std::max(t.width, t.height), why);
        const TextureData* src = decoded.valid() ? decoded.data() : nullptr;
        if (src && src->width == t.width && src->height == t.height) {
            t.pixels = src->pixels;
            t.opaque = src->opaque;
            kept();
            return;
        }
        // The rasteriser rounds the scaled document on its own (one side may come out a pixel
        // short): a raster within a pixel of the size promised fills it, its edge repeated.
        if (src && std::abs(src->width - t.width) <= 1 && std::abs(src->height - t.height) <= 1 &&
            src->width > 0 && src->height > 0) {
            t.pixels.resize(static_cast<size_t>(t.width) * t.height);
            for (int y = 0; y < t.height; ++y) {
                const int sy = std::min(y, src->height - 1);
                for (int x = 0; x < t.width; ++x)
                    t.pixels[static_cast<size_t>(y) * t.width + x] =
                        src->pixels[static_cast<size_t>(sy) * src->width + std::min(x, src->width - 1)];
            }
            t.opaque = src->opaque;
            kept();
            return;
        }
        // The document had a size but would not rasterise: the usual checker, at that size.
        Log::Error("Cannot load texture '" + t.name + "': " + (why.empty() ? "cannot decode" : why));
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

bool SavePngFile(const std::string& path, int width, int height, const std::vector<Color32>& pixels, std::string& error) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
        error = "no pixels";
        return false;
    }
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
