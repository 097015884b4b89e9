// TextLayout: breaking text into lines that fit a width and placing them in a rectangle by an
// anchor. Measuring is passed in, so the rules are tested without fonts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct TextLayoutSettings {
    float width = 0;  // the rectangle, in the units `measure` returns
    float height = 0;
    bool wrap = true;         // break lines at the width (words first, then characters)
    bool truncate = false;    // drop whole lines that fall below the rectangle (the first stays)
    float lineBoxHeight = 0;  // height of one line box
    float lineAdvance = 0;    // distance from one line's top to the next
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct LaidOutLine {
    std::string text;
    float width = 0;
    Vec2 position;  // bottom-left corner of the line box, from the rectangle's bottom-left corner
};

struct TextLayoutResult {
    std::vector<LaidOutLine> lines;
    float width = 0;   // the widest line
    float height = 0;  // the block of all lines (before truncation)
    bool fits = true;  // every line within the width and the block within the height
};

class TextLayout {
  public:
    using Measure = std::function<float(std::string_view)>;

    // Lines of `text`: '\n' always breaks; with maxWidth > 0 a line also breaks at the last space
    // that fits, or between characters when a word alone is wider than the line.
    static std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                               const Measure& measure);
    static TextLayoutResult Layout(std::string_view text, const TextLayoutSettings& settings,
                                   const Measure& measure);
    // Byte length of the UTF-8 sequence starting with `lead`.
    static size_t Utf8Length(unsigned char lead);
};

}  // namespace engine
