// Text: a UI label — font, size in canvas units, colour, alignment, wrapping and best fit.
#pragma once

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_layout_element.h"
#include "engine/ui/text_layout.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
ENGINE_UI_ENUM_JSON(HorizontalWrapMode, {{HorizontalWrapMode::Wrap, "Wrap"},
                                         {HorizontalWrapMode::Overflow, "Overflow"}})
enum class VerticalWrapMode { Truncate, Overflow };
ENGINE_UI_ENUM_JSON(VerticalWrapMode, {{VerticalWrapMode::Truncate, "Truncate"},
                                       {VerticalWrapMode::Overflow, "Overflow"}})
enum class FontStyle { Normal, Bold };
ENGINE_UI_ENUM_JSON(FontStyle, {{FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}})

class Text : public Graphic, public ILayoutElement {
    ENGINE_COMPONENT(Text)
  public:
    std::string text;
    // Unset: the default face (bold with FontStyle::Bold).
    Font font;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;  // canvas units
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest size between min and max at which the text fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The face in use.
    Font resolvedFont() const;
    // The lines as laid out for the current rectangle, in local units (what Draw shows), and the
    // font size chosen (best fit changes it).
    const TextLayoutResult& Layout() const;
    int resolvedFontSize() const;

    void Draw(RenderDevice& device, float alpha) override;

    // Unwrapped width of the longest line; height of the text wrapped at the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;

    // Input fields show a caret after the text while they have the focus.
    void SetCaretVisible(bool visible) { caretVisible_ = visible; }
    bool caretVisible() const { return caretVisible_; }

    void SetText(const std::string& value) { text = value; }
    // A label hidden draws nothing: its runs are let go (rendered again once it shows).
    void OnDisable() override;
    static void RegisterMessages(MessageTable& t);
    void VisitFields(FieldVisitor& visitor) override;

  private:
    struct CacheKey {
        std::string text;
        int fontId = -1, fontSize = 0, style = 0, alignment = 0, hWrap = 0, vWrap = 0, bestFit = 0,
            minSize = 0, maxSize = 0;
        float width = -1, height = -1, scale = 0, lineSpacing = 0;
        bool operator==(const CacheKey&) const = default;
    };
    TextLayoutResult LayoutAt(int size, float width, float height, float scale) const;
    float PixelScale() const;

    mutable CacheKey cacheKey_;
    mutable TextLayoutResult cache_;
    mutable int cacheSize_ = 0;
    // The layout's lines rasterised (one run a line, invalid for an empty one), kept while the
    // lines, the face, the pixel size and the colour stay the same: a label drawn again, by any
    // target, is not rendered again even after a target's own cache let its runs go.
    struct Runs {
        long layout = -1;  // layoutVersion_ the runs were made for
        int fontId = -1, pixelSize = 0;
        Color32 color;
        std::vector<Texture> lines;
    };
    Runs runs_;
    mutable long layoutVersion_ = 0;  // counts the layouts made
    bool caretVisible_ = false;
};

}  // namespace engine
