// Font: a TrueType face (plus fallbacks for characters it lacks), opened once per pixel size.
// Text is measured and rasterised by the render layer; the handle is cheap to copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class FontData;  // defined by the SDL layer

struct TextMetrics {
    float width = 0;     // advance of the whole run, pixels
    float height = 0;    // line height (ascent + descent), pixels
    float ascent = 0;    // baseline above the bottom of the line box: height - ascent = descent
    float lineSkip = 0;  // recommended distance between baselines
};

class Font {
public:
    Font() = default;
    // "fonts/Comfortaa-Regular.ttf" (content-relative). A missing file, or one that does not
    // open as a face (empty, cut short), logs one error naming it and gives the default font
    // (its bold cut, or the fallback face, if the default is broken too), so text still shows.
    // Loads are cached by path.
    static Font Load(const std::string& path);
    // Comfortaa Regular with the CJK fallback.
    static Font Default();
    static Font DefaultBold();

    bool valid() const { return data_ != nullptr; }
    const std::string& path() const;
    // A stable small number for cache keys.
    int id() const;
    // One line of UTF-8 text at a pixel size (no wrapping; '\n' is not special).
    TextMetrics Measure(std::string_view text, int pixelSize) const;
    // Line metrics at a size, for layout.
    TextMetrics LineMetrics(int pixelSize) const;

    // Rasterises a run (uncached; RenderDevice::TextTexture caches). Characters the face lacks
    // come from the fallback faces; an empty text gives an invalid texture.
    Texture Render(std::string_view text, int pixelSize, Color color) const;

    bool operator==(const Font& o) const { return data_ == o.data_; }
    FontData* data() const { return data_.get(); }
    explicit Font(std::shared_ptr<FontData> d) : data_(std::move(d)) {}

private:
    std::shared_ptr<FontData> data_;
};

}  // namespace engine
