// TextLayout: line breaking and placement.
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine {

size_t TextLayout::Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte stands alone
}

namespace {

// Widths are summed piece by piece (the run so far plus the next word or character) so a long
// paragraph costs one measure per piece, not one per piece per line length; the kerning lost at
// the joins is far below a pixel. Final line widths are measured whole.
struct LineBuilder {
    float maxWidth;
    const TextLayout::Measure& measure;
    std::vector<std::string>& lines;
    std::string current;
    float width = 0;

    void Flush() {
        lines.push_back(current);
        current.clear();
        width = 0;
    }
    // Splits a word wider than the line between characters; every piece holds at least one.
    void BreakWord(std::string_view word) {
        size_t i = 0;
        while (i < word.size()) {
            size_t len = std::min(TextLayout::Utf8Length(static_cast<unsigned char>(word[i])),
                                  word.size() - i);
            std::string_view ch = word.substr(i, len);
            float w = measure(ch);
            if (!current.empty() && width + w > maxWidth) {
                Flush();
                continue;
            }
            current.append(ch);
            width += w;
            i += len;
        }
    }
};

}  // namespace

std::vector<std::string> TextLayout::BreakLines(std::string_view text, float maxWidth,
                                                const Measure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
            lines.emplace_back(paragraph);
        } else {
            LineBuilder b{maxWidth, measure, lines, {}, 0};
            size_t pos = 0;
            bool first = true;
            while (pos <= paragraph.size()) {
                size_t sp = paragraph.find(' ', pos);
                std::string_view word = paragraph.substr(
                    pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
                float wordWidth = measure(word);
                float joined = first ? wordWidth : b.width + measure(" ") + wordWidth;
                if (joined <= maxWidth) {
                    if (!first) b.current += ' ';
                    b.current.append(word);
                    b.width = joined;
                } else if (first || b.current.empty()) {
                    b.BreakWord(word);
                } else {
                    b.Flush();
                    if (wordWidth <= maxWidth) {
                        b.current.assign(word);
                        b.width = wordWidth;
                    } else {
                        b.BreakWord(word);
                    }
                }
                first = false;
                if (sp == std::string_view::npos) break;
                pos = sp + 1;
            }
            lines.push_back(b.current);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextLayoutSettings& s,
                                    const Measure& measure) {
    TextLayoutResult result;
    std::vector<std::string> lines = BreakLines(text, s.wrap ? s.width : 0, measure);
    size_t n = lines.size();
    result.height = n == 0 ? 0 : s.lineBoxHeight + s.lineAdvance * static_cast<float>(n - 1);
    float fromTop = VerticalFractionFromTop(s.alignment);
    float alongX = HorizontalFraction(s.alignment);
    // The top of the block, measured from the rectangle's bottom.
    float top = s.height - (s.height - result.height) * fromTop;
    for (size_t i = 0; i < n; ++i) {
        LaidOutLine line;
        line.width = measure(lines[i]);
        line.text = std::move(lines[i]);
        float bottom = top - s.lineBoxHeight - s.lineAdvance * static_cast<float>(i);
        line.position = {(s.width - line.width) * alongX, bottom};
        result.width = std::max(result.width, line.width);
        if (line.width > s.width + 0.5f) result.fits = false;
        if (s.truncate && i > 0 && bottom < -0.5f) break;
        result.lines.push_back(std::move(line));
    }
    if (result.height > s.height + 0.5f) result.fits = false;
    return result;
}

}  // namespace engine
