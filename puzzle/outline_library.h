// OutlineLibrary: the shapes the generator draws: polygons, stars, a heart, an arrow, letters and
// digits, and animals and objects made of segments and arcs. Each is a closed outline in its own
// units; the generator turns, mirrors and scales it onto the board.
#pragma once

#include <string>
#include <vector>

#include "puzzle/board_random.h"
#include "puzzle/plane.h"

namespace puzzle {

class OutlineLibrary {
public:
    struct Outline {
        std::string name;        // the board's title
        std::vector<P2> points;  // a closed outline, in order, no point repeated
        bool upright = false;    // letters, digits and objects keep their way up
    };

    OutlineLibrary() = delete;

    static int Count();
    static const char* Name(int index);
    // The outline of entry `index`; some entries vary with the draws (sides, points, proportions).
    static Outline Make(int index, BoardRandom& rng);
};

}  // namespace puzzle
