// Fonts through SDL2_ttf: one face file in memory, opened per pixel size on demand; characters
// the face lacks are taken from the fallback face (CJK), run by run. The fallback's file (4 MiB)
// is read only once some text needs a character the face lacks.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/texture_data.h"
#include "engine/scene/content.h"

namespace engine {

namespace {
constexpr const char* kDefaultFont = "fonts/Comfortaa-Regular.ttf";
constexpr const char* kDefaultBoldFont = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kFallbackFont = "fonts/DroidSansFallbackFull.ttf";
constexpr int kMaxPixelSize = 1024;

bool EnsureTtf() {
    // The static's initialiser runs once, so a failure is logged once and the same answer is kept
    // for later calls.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// Counts from 1, which leaves 0 for a Font without data (see Font::id).
int NextFontId() {
    static int next = 1;
    return next++;
}

// Decodes one UTF-8 code point; bad bytes read as U+FFFD one byte at a time.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 14, so 3 bytes. A stray
    // continuation byte such as 0x82 matches no pattern and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload; each continuation byte then adds 6 bits. E2 82 AC goes 0x2,
    // 0x82, 0x20AC.
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh and a valid character there is not lost.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3f);
    }
    i += n;
    return cp;
}

}  // namespace

class FontData;
namespace {
// Reads a deferred face's file and checks it opens; false (and logged) when it does not.
bool ReadDeferredFace(FontData& d);
}  // namespace

class FontData {
public:
    std::string path;
    int id = NextFontId();
    std::string bytes;
    std::shared_ptr<FontData> fallback;
    std::map<int, TTF_Font*> sizes;
    // The file is not read yet: it is, the first time a size is opened.
    bool deferred = false;

    ~FontData() {
        if (TTF_WasInit())
            for (auto& [size, f] : sizes)
                if (f) TTF_CloseFont(f);
    }

    TTF_Font* At(int size) {
        size = std::clamp(size, 1, kMaxPixelSize);
        auto it = sizes.find(size);
        if (it != sizes.end()) return it->second;
        if (deferred && !ReadDeferredFace(*this)) bytes.clear();  // logged; draws nothing from now on
        it = sizes.find(size);  // reading checks the face at one size
        if (it != sizes.end()) return it->second;
        TTF_Font* f = nullptr;
        if (EnsureTtf() && !bytes.empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            f = rw ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;
            if (!f) Log::Error("Cannot open font '" + path + "' at size " + std::to_string(size) + ": " + TTF_GetError());
        }
        sizes[size] = f;
        return f;
    }

    // The face that gives the line's metrics at a size: this one, or the fallback where this one
    // cannot open at that size.
    TTF_Font* LineFace(int size) {
        TTF_Font* f = At(size);
        return f || !fallback ? f : fallback->At(size);
    }

    struct Run {
        FontData* face;
        std::string_view text;
    };
    // Splits text into runs of one face each: this face where it has the glyph, else the fallback.
    void Runs(std::string_view text, int size, std::vector<Run>& out) {
        out.clear();
        TTF_Font* mine = At(size);
        TTF_Font* theirs = nullptr;  // opened only when a character needs it (CJK faces are large)
        size_t i = 0;
        while (i < text.size()) {
            size_t start = i;
            uint32_t cp = NextCodePoint(text, i);
            FontData* face = mine || !fallback ? this : fallback.get();
            if (mine && fallback && cp > 0x20 && !TTF_GlyphIsProvided32(mine, cp)) {
                if (!theirs) theirs = fallback->At(size);
                if (theirs && TTF_GlyphIsProvided32(theirs, cp)) face = fallback.get();
            }
            if (!out.empty() && out.back().face == face &&
                out.back().text.data() + out.back().text.size() == text.data() + start) {
                out.back().text = std::string_view(out.back().text.data(), out.back().text.size() + (i - start));
            } else {
                out.push_back({face, text.substr(start, i - start)});
            }
        }
    }
};

namespace {

std::mutex g_fontsMutex;
std::unordered_map<std::string, std::shared_ptr<FontData>>& Fonts() {
    static std::unordered_map<std::string, std::shared_ptr<FontData>> m;
    return m;
}

// A face file that reads but does not open (empty, cut short, not a font) is as good as missing:
// it is reported once, here, and callers fall back to another face.
bool CheckFace(FontData& d, std::string& error) {
    if (d.bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (!EnsureTtf()) {
        error = "text rendering is unavailable";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.data(), static_cast<int>(d.bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, 16, 0) : nullptr;
    if (!f) {
        error = TTF_GetError();
        if (error.empty()) error = "not a font";
        return false;
    }
    d.sizes[16] = f;
    return true;
}

enum class FaceRead { Ok, Missing, Broken };

// Reads and checks the face's file; logged when it is missing or does not open.
FaceRead ReadFace(FontData& d) {
    std::string error;
    if (!Content::ReadText(d.path, d.bytes, error)) {
        Log::Error("Missing font '" + d.path + "': " + error);
        d.bytes.clear();
        return FaceRead::Missing;
    }
    if (!CheckFace(d, error)) {
        Log::Error("Cannot open font '" + d.path + "': " + error + "; its text is drawn in another face");
        d.bytes.clear();
        return FaceRead::Broken;
    }
    return FaceRead::Ok;
}

// ReadDeferredFace with the fonts' lock held.
bool ReadDeferredFaceLocked(FontData& d) {
    if (!d.deferred) return !d.bytes.empty();
    d.deferred = false;
    FaceRead read = ReadFace(d);
    if (read == FaceRead::Missing) Fonts().erase(d.path);  // asked for again, it is looked for again
    else if (read == FaceRead::Broken) Fonts()[d.path] = nullptr;
    return read == FaceRead::Ok;
}

bool ReadDeferredFace(FontData& d) {
    std::lock_guard<std::mutex> lock(g_fontsMutex);
    return ReadDeferredFaceLocked(d);
}

// The face of a path, read now; or, when `deferred`, a face whose file is read when first used
// (a face that turns out missing or broken then draws nothing, and its text comes from no face).
std::shared_ptr<FontData> OpenFace(const std::string& path, bool deferred = false) {
    auto& fonts = Fonts();
    auto it = fonts.find(path);
    if (it != fonts.end()) {
        std::shared_ptr<FontData> d = it->second;
        // Asked for on its own: it must be usable now.
        if (d && d->deferred && !deferred && !ReadDeferredFaceLocked(*d)) return nullptr;
        return d;
    }
    auto d = std::make_shared<FontData>();
    d->path = path;
    if (deferred) {
        d->deferred = true;
        fonts[path] = d;
        return d;
    }
    FaceRead read = ReadFace(*d);
    if (read != FaceRead::Ok) {
        // A broken face is remembered (a null entry), so the line is written once, not at every
        // label; a missing one is looked for again, as it may appear.
        if (read == FaceRead::Broken) fonts[path] = nullptr;
        return nullptr;
    }
    fonts[path] = d;
    return d;
}

std::shared_ptr<FontData> LoadWithFallback(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_fontsMutex);
    std::shared_ptr<FontData> d = OpenFace(path);
    if (!d) return nullptr;
    if (!d->fallback && path != kFallbackFont) d->fallback = OpenFace(kFallbackFont, true);
    return d;
}

}  // namespace

Font Font::Load(const std::string& path) {
    // The face asked for; else the default face, or its bold cut; else the fallback face on its
    // own (CJK: Latin text then shows as boxes, but shows).
    std::vector<std::string> faces{path};
    for (const char* other : {kDefaultFont, kDefaultBoldFont, kFallbackFont})
        if (path != other) faces.push_back(other);
    for (const std::string& face : faces)
        if (std::shared_ptr<FontData> d = LoadWithFallback(face)) return Font(d);
    // No usable font files at all: a face with no bytes still measures (zero) and draws nothing.
    auto empty = std::make_shared<FontData>();
    empty->path = path;
    return Font(empty);
}

Font Font::Default() { return Load(kDefaultFont); }
Font Font::DefaultBold() { return Load(kDefaultBoldFont); }

const std::string& Font::path() const {
    static const std::string none;
    return data_ ? data_->path : none;
}
int Font::id() const { return data_ ? data_->id : 0; }

TextMetrics Font::LineMetrics(int pixelSize) const {
    TextMetrics m;
    if (!data_) return m;
    TTF_Font* f = data_->LineFace(pixelSize);
    if (!f) return m;
    m.height = static_cast<float>(TTF_FontHeight(f));
    m.ascent = static_cast<float>(TTF_FontAscent(f));
    m.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
    return m;
}

// Height and ascent come from this face alone, even when some runs use the fallback; the widths of
// the runs are summed. Empty text keeps the line height with zero width.
TextMetrics Font::Measure(std::string_view text, int pixelSize) const {
    TextMetrics m = LineMetrics(pixelSize);
    if (!data_ || text.empty()) return m;
    thread_local std::vector<FontData::Run> runs;
    data_->Runs(text, pixelSize, runs);
    int total = 0;
    for (auto& r : runs) {
        TTF_Font* f = r.face->At(pixelSize);
        if (!f) continue;
        // SDL_ttf needs a terminating zero, which a view into the middle of the text lacks.
        std::string s(r.text);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) total += w;
    }
    m.width = static_cast<float>(total);
    return m;
}

Texture Font::Render(std::string_view text, int pixelSize, Color color) const {
    if (!data_ || text.empty()) return Texture();
    TTF_Font* primary = data_->LineFace(pixelSize);
    if (!primary) return Texture();
    std::vector<FontData::Run> runs;
    data_->Runs(text, pixelSize, runs);
    const int height = TTF_FontHeight(primary), ascent = TTF_FontAscent(primary);
    struct Piece {
        SDL_Surface* surface;
        int y;
    };
    std::vector<Piece> pieces;
    int width = 0;
    SDL_Color white{255, 255, 255, 255};
    for (auto& r : runs) {
        TTF_Font* f = r.face->At(pixelSize);
        if (!f) continue;
        std::string s(r.text);
        SDL_Surface* raw = TTF_RenderUTF8_Blended(f, s.c_str(), white);
        if (!raw) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgba) continue;
        pieces.push_back({rgba, ascent - TTF_FontAscent(f)});
        width += rgba->w;
    }
    if (pieces.empty() || width <= 0 || height <= 0) {
        for (auto& p : pieces) SDL_FreeSurface(p.surface);
        return Texture();
    }
    auto d = std::make_shared<TextureData>();
    d->width = width;
    d->height = height;
    d->name = "text";
    d->pixels.assign(static_cast<size_t>(width) * height, 0);
    Color32 c(color);
    int x0 = 0;
    for (auto& p : pieces) {
        SDL_Surface* s = p.surface;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            int ty = y + p.y;
            if (ty < 0 || ty >= height) continue;
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w && x0 + x < width; ++x) {
                uint8_t coverage = row[x * 4 + 3];
                if (!coverage) continue;
                Color32 px(c.r, c.g, c.b, static_cast<uint8_t>((coverage * c.a + 127) / 255));
                d->pixels[static_cast<size_t>(ty) * width + x0 + x] = PackPremultiplied(px);
            }
        }
        SDL_UnlockSurface(s);
        x0 += s->w;
        SDL_FreeSurface(s);
    }
    d->ComputeOpaque();
    return Texture(std::move(d));
}

}  // namespace engine
