// BoardPicture: the level's picture (art/levels/NAME.svg), a flat drawing of the shape its ropes
// trace. Ropes that dock at the next rope's anchor (or at their own) close into a filled shape; a
// rope that ends on a board pin is drawn as a thick line. The source's "picture" adds colour and
// details in board units, drawn over the shape:
//
//   "picture": {"bg": "sky", "fill": "#E9724C",                 background and shape colours
//               "fills": ["#E9724C", "#FFFFFF"],                  or one colour per closed shape
//               "details": [{"poly": [[x, y], ...], "fill": "#FFF"},
//                           {"circle": [x, y, r], "fill": "#333"},
//                           {"rect": [x, y, w, h], "fill": "#8B5A2B"},   x, y = bottom left
//                           {"line": [[x, y], ...], "stroke": "#333", "width": 0.12}]}
//
// Every picture shares one frame (a rounded tile), one outline weight and a palette, so a grid of
// them reads as one set.
#pragma once

#include <string>
#include <vector>

namespace puzzle {

class BoardBuilder;

class BoardPicture {
public:
    BoardPicture() = delete;

    // The SVG text; throws nothing, a detail it cannot draw is refused by Check first.
    static std::string Svg(const BoardBuilder& board);
    // False with a message when a detail is neither poly, line, circle nor rect.
    static bool Check(const BoardBuilder& board, std::string& error);
    // Closed outlines and open paths, as lists of pin names, following ropes dock to anchor.
    static void Shapes(const BoardBuilder& board, std::vector<std::vector<std::string>>& closed,
                       std::vector<std::vector<std::string>>& open);
    // A palette or background name to #RRGGBB (other text is kept as given).
    static std::string Colour(const std::string& text, const std::string& fallback);
};

}  // namespace puzzle
