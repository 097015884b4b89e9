// Text: layout at the on-screen pixel size (cached) and drawing line by line.
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/message_table.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_device.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Lays out a label's string at the pixel size it will have on screen and draws it one texture per
// line. Layout builds a key from the settings, the rectangle and the scale, and calls LayoutAt
// again only when that key changes, raising layoutVersion_ each time. Draw starts from Layout,
// compares the version, face, pixel size and colour with those its line textures were made for,
// and rasterises the missing lines that may reach into the clip. Measuring is done in pixels and
// divided by the scale, so layout results stay in local units until Draw transforms them.
ENGINE_REGISTER_COMPONENT(Text);

Font Text::resolvedFont() const {
    if (font.valid()) return font;
    return fontStyle == FontStyle::Bold ? Font::DefaultBold() : Font::Default();
}

// Pixels per local unit, taken from the vertical world scale. The sign is dropped for flipped
// objects, and a scale near zero gives 1 because callers divide by the result.
float Text::PixelScale() const {
    float s = std::fabs(transform()->lossyScale().y);
    return s > 1e-4f ? s : 1.0f;
}

TextLayoutResult Text::LayoutAt(int size, float width, float height, float scale) const {
    Font f = resolvedFont();
    // Size 14 at scale 1.5 is measured at 21 pixels, and a run 42 pixels wide then counts as 28
    // units. The floor of 1 covers sizes that would round to zero.
    int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    TextMetrics lm =
        f.valid() ? f.LineMetrics(pixelSize) : TextMetrics{0, static_cast<float>(pixelSize), 0, 0};
    TextLayoutSettings s;
    s.width = width;
    s.height = height;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineBoxHeight = lm.height / scale;
    s.lineAdvance = (lm.lineSkip > 0 ? lm.lineSkip : lm.height) / scale * lineSpacing;
    s.alignment = alignment;
    auto measure = [&](std::string_view run) {
        return f.valid() ? f.Measure(run, pixelSize).width / scale : 0.0f;
    };
    return TextLayout::Layout(text, s, measure);
}

const TextLayoutResult& Text::Layout() const {
    Rect r = rectTransform()->rect();
    float scale = PixelScale();
    Font f = resolvedFont();
    CacheKey key{text,
                 f.valid() ? f.id() : -1,
                 fontSize,
                 static_cast<int>(fontStyle),
                 static_cast<int>(alignment),
                 static_cast<int>(horizontalOverflow),
                 static_cast<int>(verticalOverflow),
                 resizeTextForBestFit ? 1 : 0,
                 resizeTextMinSize,
                 resizeTextMaxSize,
                 r.width,
                 r.height,
                 scale,
                 lineSpacing};
    // A fresh key has scale 0, which PixelScale never returns, so the first call always lays out.
    // The reference returned is to cache_ itself, so a later call with a changed key overwrites
    // what the caller holds.
    if (key == cacheKey_) return cache_;
    cacheKey_ = key;
    ++layoutVersion_;
    if (!resizeTextForBestFit) {
        cacheSize_ = fontSize;
        cache_ = LayoutAt(fontSize, r.width, r.height, scale);
        return cache_;
    }
    // Largest size that fits, by bisection (fitting only gets easier as the size drops).
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize)),
        hi = std::max(resizeTextMinSize, resizeTextMaxSize);
    // Stays the result when no size fits. With a range of 10 to 12 where 12 is too big, 11 is
    // tried and kept, 12 fails, and the search ends with 11.
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (LayoutAt(mid, r.width, r.height, scale).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    cacheSize_ = best;
    cache_ = LayoutAt(best, r.width, r.height, scale);
    return cache_;
}

int Text::resolvedFontSize() const {
    // Called for its side effect: it brings cacheSize_ up to date.
    Layout();
    return cacheSize_;
}

void Text::Draw(RenderDevice& device, float alpha) {
    Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    const TextLayoutResult& layout = Layout();
    Font f = resolvedFont();
    if (!f.valid()) return;
    float scale = PixelScale();
    // cacheSize_ rather than fontSize, since best fit may have chosen another size; it is current
    // only because Layout ran above.
    int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(cacheSize_) * scale)));
    Rect r = rectTransform()->rect();
    Transform* t = transform();
    // Runs are rasterised opaque in the colour; its alpha is applied as the run is drawn.
    Color opaque{c.r, c.g, c.b, 1};
    // Alpha is left out of the comparison, so a fading label keeps its rasterised lines.
    Color32 runColor(opaque);
    if (runs_.layout != layoutVersion_ || runs_.fontId != f.id() || runs_.pixelSize != pixelSize ||
        !(runs_.color == runColor)) {
        runs_.layout = layoutVersion_;
        runs_.fontId = f.id();
        runs_.pixelSize = pixelSize;
        runs_.color = runColor;
        runs_.lines.clear();
    }
    // Keeps runs matched to lines by index; new entries start invalid and are rasterised on demand
    // below.
    runs_.lines.resize(layout.lines.size());
    const Rect clip = device.clipRect();
    const float widthScale = std::max(scale, std::fabs(t->lossyScale().x));
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const LaidOutLine& line = layout.lines[i];
        if (line.text.empty()) continue;
        Texture& run = runs_.lines[i];
        Vec3 p = t->TransformPoint(Vec3{r.x + line.position.x, r.y + line.position.y, 0});
        // Whole pixels, so the rasterised glyphs are not blurred by falling between them.
        Vec2 at{std::round(p.x), std::round(p.y)};
        // A line wholly outside the clip (a scrolled list's hidden rows) would draw nothing: it
        // is not rasterised, and a run kept for it is let go. Its box is taken a font size wider
        // on every side than laid out, for glyphs reaching past it.
        const float margin = static_cast<float>(pixelSize);
        // Until a run exists its size is estimated from the layout, using the larger of the two
        // scales for the width.
        const float w = run.valid() ? static_cast<float>(run.width()) : line.width * widthScale;
        const float h = run.valid() ? static_cast<float>(run.height()) : margin;
        if (at.x + w + margin <= clip.x || at.x - margin >= clip.x + clip.width || at.y + h + margin <= clip.y ||
            at.y - margin >= clip.y + clip.height) {
            run = Texture();
            continue;
        }
        if (!run.valid()) run = device.TextTexture(f, pixelSize, line.text, opaque);
        device.DrawTextRun(run, at, c.a);
    }
    // A caret that blinks twice a second after the last line.
    if (caretVisible_ && std::fmod(Time::unscaledTime, 1.0f) < 0.5f) {
        // Back in local units, to be placed beside the line positions; the fill below multiplies
        // by the scale again.
        float boxHeight = f.LineMetrics(pixelSize).height / scale;
        Vec2 at;
        if (layout.lines.empty()) {
            // With no line to follow, the caret goes where alignment would put one: in a rectangle
            // 100 high with a 20 high box, a fraction of 0.5 gives 100 - 40 - 20 = 40 from the
            // bottom.
            at = {
                r.width * HorizontalFraction(alignment),
                r.height - (r.height - boxHeight) * VerticalFractionFromTop(alignment) - boxHeight};
        } else {
            const LaidOutLine& last = layout.lines.back();
            at = {last.position.x + last.width, last.position.y};
        }
        Vec3 p = t->TransformPoint(Vec3{r.x + at.x, r.y + at.y, 0});
        device.FillRect(
            {std::round(p.x), std::round(p.y), std::max(2.0f, scale * 2), boxHeight * scale}, c);
    }
}

void Text::OnDisable() {
    Graphic::OnDisable();
    // The rest of the runs' key is kept, but the next Draw resizes the empty list to invalid
    // entries, so the lines are rasterised again.
    runs_.lines.clear();
}

// Measures at fontSize, not at the size best fit chose, and leaves the cached layout alone.
float Text::preferredWidth() const {
    float scale = PixelScale();
    Font f = resolvedFont();
    if (!f.valid()) return 0;
    int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    auto measure = [&](std::string_view s) { return f.Measure(s, pixelSize).width / scale; };
    float widest = 0;
    for (const std::string& line : TextLayout::BreakLines(text, 0, measure))
        widest = std::max(widest, measure(line));
    return widest;
}

float Text::preferredHeight() const {
    Rect r = rectTransform()->rect();
    // The huge height keeps Truncate from cutting lines off, so the full wrapped height is
    // counted.
    return LayoutAt(fontSize, r.width, 1e9f, PixelScale()).height;
}

void Text::RegisterMessages(MessageTable& t) {
    t.Add("SetText", &Text::SetText, MessageVisibility::Public);
}

// Caches are not visited: a value changed here alters the key that Layout compares, which rebuilds
// them.
void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontStyle", fontStyle);
    v.Field("fontSize", fontSize);
    v.Field("lineSpacing", lineSpacing);
    v.Field("alignment", alignment);
    v.Field("horizontalOverflow", horizontalOverflow);
    v.Field("verticalOverflow", verticalOverflow);
    v.Field("resizeTextForBestFit", resizeTextForBestFit);
    v.Field("resizeTextMinSize", resizeTextMinSize);
    v.Field("resizeTextMaxSize", resizeTextMaxSize);
}

}  // namespace engine
