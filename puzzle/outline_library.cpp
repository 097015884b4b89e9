// OutlineLibrary: the generator's shapes.
#include "puzzle/outline_library.h"

namespace puzzle {
namespace {

// Builds closed outlines from fixed corner lists, rings and arcs. Make picks a row of kShapes by
// index and calls its function, which may draw proportions from the passed generator and returns
// the corners in order. Scale differs between shapes: letters and digits stand on a grid five
// units high, while the others lie around the origin with coordinates of at most 1.5. Winding
// differs too, since Ring runs counterclockwise but Heart and Arrow run clockwise, so code that
// uses the points can't assume either.
constexpr double kPi = 3.141592653589793;

using Maker = OutlineLibrary::Outline (*)(BoardRandom&);

// Stops one step short of a full turn, so the first point isn't repeated: n = 4 from 135 degrees
// gives 135, 225, 315 and 45.
std::vector<P2> Ring(int n, double rx, double ry, double startDeg) {
    std::vector<P2> out;
    for (int i = 0; i < n; ++i) {
        double a = (startDeg + 360.0 * i / n) * kPi / 180;
        out.push_back({rx * BoardCos(a), ry * BoardSin(a)});
    }
    return out;
}

// An arc of a circle (centre c, radius r) from a0 to a1 degrees in `steps` pieces, ends included.
std::vector<P2> Arc(P2 c, double rx, double ry, double a0, double a1, int steps) {
    std::vector<P2> out;
    // Gives steps + 1 points. With a1 below a0 the arc runs clockwise.
    for (int i = 0; i <= steps; ++i) {
        double a = (a0 + (a1 - a0) * i / steps) * kPi / 180;
        out.push_back({c.x + rx * BoardCos(a), c.y + ry * BoardSin(a)});
    }
    return out;
}

OutlineLibrary::Outline Polygon(BoardRandom& rng) {
    // Indexed by n - 3, so the list needs a name for each side count the draw below can give.
    static const char* names[] = {"Triangle", "Square", "Pentagon", "Hexagon", "Heptagon", "Octagon"};
    int n = rng.Range(3, 8);
    double squash = rng.Hundredths(80, 100);
    // An odd polygon starts with a corner straight up; an even one is turned half a step so a flat
    // side faces up: a square starts at 135 degrees, a hexagon at 120. squash shrinks the height
    // alone.
    return {names[n - 3], Ring(n, 1.0, squash, 90.0 + (n % 2 ? 0 : 180.0 / n)), false};
}

OutlineLibrary::Outline Star(BoardRandom& rng) {
    int points = rng.Range(4, 6);
    double inner = rng.Hundredths(42, 55);
    std::vector<P2> out;
    // Tips and notches alternate: five points give ten corners 36 degrees apart, the even ones
    // tips at radius 1, the first straight up.
    for (int i = 0; i < 2 * points; ++i) {
        double a = (90.0 + 180.0 * i / points) * kPi / 180;
        double r = i % 2 ? inner : 1.0;
        out.push_back({r * BoardCos(a), r * BoardSin(a)});
    }
    return {"Star", out, false};
}

OutlineLibrary::Outline Heart(BoardRandom&) {
    // Two lobes, each an arc from the notch over the top and down toward the tip.
    std::vector<P2> ring{{0, 0.55}};
    // 160 down to -30 mirrors the left lobe's 210 down to 20 (a becomes 180 - a), so change both
    // pairs together to keep the heart symmetric.
    for (P2 p : Arc({0.5, 0.6}, 0.5, 0.5, 160, -30, 4)) ring.push_back(p);
    ring.push_back({0, -1.0});
    for (P2 p : Arc({-0.5, 0.6}, 0.5, 0.5, 210, 20, 4)) ring.push_back(p);
    return {"Heart", ring, true};
}

OutlineLibrary::Outline Arrow(BoardRandom& rng) {
    double neck = rng.Hundredths(10, 30);
    return {"Arrow", {{-1, 0.3}, {neck, 0.3}, {neck, 0.75}, {1, 0}, {neck, -0.75}, {neck, -0.3}, {-1, -0.3}}, false};
}

// Shared by the letters and digits to mark them upright, as a turned L or 7 would no longer read
// as itself.
OutlineLibrary::Outline Grid(const char* name, std::vector<P2> pts) { return {name, std::move(pts), true}; }

OutlineLibrary::Outline LetterL(BoardRandom&) { return Grid("Letter L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 5}, {0, 5}}); }
OutlineLibrary::Outline LetterT(BoardRandom&) {
    return Grid("Letter T", {{1.5, 0}, {2.5, 0}, {2.5, 4}, {4, 4}, {4, 5}, {0, 5}, {0, 4}, {1.5, 4}});
}
OutlineLibrary::Outline LetterU(BoardRandom&) {
    return Grid("Letter U", {{0, 0}, {3, 0}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}});
}
OutlineLibrary::Outline LetterH(BoardRandom&) {
    return Grid("Letter H", {{0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {3, 0}, {3, 5}, {2, 5}, {2, 3}, {1, 3}, {1, 5}, {0, 5}});
}
OutlineLibrary::Outline LetterE(BoardRandom&) {
    return Grid("Letter E",
                {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {2.5, 2}, {2.5, 3}, {1, 3}, {1, 4}, {3, 4}, {3, 5}, {0, 5}});
}
OutlineLibrary::Outline LetterC(BoardRandom&) {
    return Grid("Letter C", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 4}, {3, 4}, {3, 5}, {0, 5}});
}
OutlineLibrary::Outline LetterZ(BoardRandom&) {
    // The two diagonal edges, (1.4, 1) to (3, 4) and (1.6, 4) to (0, 1), are parallel, which keeps
    // the stroke 1.4 wide at every height between the bars.
    return Grid("Letter Z", {{0, 0}, {3, 0}, {3, 1}, {1.4, 1}, {3, 4}, {3, 5}, {0, 5}, {0, 4}, {1.6, 4}, {0, 1}});
}
OutlineLibrary::Outline Digit7(BoardRandom&) {
    return Grid("Seven", {{0.8, 0}, {2, 0}, {3.2, 4}, {3.2, 5}, {0, 5}, {0, 4}, {2, 4}});
}
OutlineLibrary::Outline Digit4(BoardRandom&) {
    // The digit's inner triangle is filled, because a single ring of points can't describe a hole.
    return Grid("Four", {{2, 0}, {3, 0}, {3, 1.5}, {3.8, 1.5}, {3.8, 2.5}, {3, 2.5}, {3, 5}, {2.2, 5}, {0, 2.4}, {0, 1.5}, {2, 1.5}});
}
OutlineLibrary::Outline Digit1(BoardRandom&) {
    return Grid("One", {{0.2, 0}, {3, 0}, {3, 1}, {2.1, 1}, {2.1, 5}, {1.2, 5}, {0.2, 3.9}, {1.1, 3.5}, {1.1, 1}, {0.2, 1}});
}

OutlineLibrary::Outline Fish(BoardRandom& rng) {
    double tail = rng.Hundredths(50, 70);
    // The body leaves 70 degrees open on the right and ends below the axis, so the tail's lower
    // corner must come first; swapping the two would cross the outline.
    std::vector<P2> out = Arc({0, 0}, 1.0, 0.6, 35, 325, 7);
    out.push_back({1.45, -tail});
    out.push_back({1.45, tail});
    return {"Fish", out, true};
}
OutlineLibrary::Outline Mushroom(BoardRandom&) {
    // The cap ends on the left at (-1.2, 0), so the stem goes down its left side and back up its
    // right.
    std::vector<P2> out = Arc({0, 0}, 1.2, 1.0, 0, 180, 5);
    out.push_back({-0.4, 0});
    out.push_back({-0.4, -1.1});
    out.push_back({0.4, -1.1});
    out.push_back({0.4, 0});
    return {"Mushroom", out, true};
}
OutlineLibrary::Outline Cat(BoardRandom&) {
    return {"Cat", {{0.95, 0.3}, {1.0, 1.3}, {0.4, 0.85}, {-0.4, 0.85}, {-1.0, 1.3}, {-0.95, 0.3}, {-0.7, -0.55}, {0, -0.9}, {0.7, -0.55}}, true};
}
OutlineLibrary::Outline Bell(BoardRandom&) {
    std::vector<P2> out{{-1.0, -0.8}, {1.0, -0.8}, {0.7, -0.35}};
    // Runs right to left over the top, from above the right flare just added to above the left one
    // that follows.
    for (P2 p : Arc({0, 0.45}, 0.6, 0.6, 0, 180, 4)) out.push_back(p);
    out.push_back({-0.7, -0.35});
    return {"Bell", out, true};
}
OutlineLibrary::Outline Tree(BoardRandom&) {
    return {"Tree", {{-0.3, -1.3}, {0.3, -1.3}, {0.3, -0.75}, {1.1, -0.75}, {0.45, 0.05}, {0.85, 0.05}, {0, 1.3},
                     {-0.85, 0.05}, {-0.45, 0.05}, {-1.1, -0.75}, {-0.3, -0.75}}, true};
}
OutlineLibrary::Outline Rocket(BoardRandom&) {
    return {"Rocket", {{0, 1.5}, {0.45, 0.8}, {0.45, -0.7}, {0.9, -1.35}, {0.2, -1.05}, {-0.2, -1.05}, {-0.9, -1.35},
                       {-0.45, -0.7}, {-0.45, 0.8}}, true};
}
OutlineLibrary::Outline Crown(BoardRandom&) {
    return {"Crown", {{-1, -0.7}, {1, -0.7}, {1, 0.75}, {0.5, 0.1}, {0, 0.9}, {-0.5, 0.1}, {-1, 0.75}}, true};
}
OutlineLibrary::Outline Cup(BoardRandom&) {
    return {"Cup", {{-0.8, 1}, {0.6, 1}, {0.6, 0.6}, {1.2, 0.6}, {1.2, -0.3}, {0.6, -0.3}, {0.6, -1}, {-0.8, -1}}, true};
}
OutlineLibrary::Outline Shield(BoardRandom&) {
    return {"Shield", {{-1, 1}, {1, 1}, {1, 0}, {0, -1.3}, {-1, 0}}, true};
}
OutlineLibrary::Outline Kite(BoardRandom& rng) {
    double wide = rng.Hundredths(70, 95);
    // wide is measured from the axis, so the kite is twice that across.
    return {"Kite", {{0, 1.4}, {wide, 0.35}, {0, -1.4}, {-wide, 0.35}}, false};
}
OutlineLibrary::Outline Sailboat(BoardRandom&) {
    return {"Sailboat", {{-0.9, -0.7}, {0.9, -0.7}, {1.35, -0.1}, {0.15, -0.1}, {0.15, 1.5}, {-1.0, 0.35}, {-0.35, 0.35}, {-0.35, -0.1}, {-1.35, -0.1}}, true};
}

// A row's position is its index for Name and Make, so inserting or moving rows changes which shape
// an index means. The name here is a key, separate from the title the function returns: letter-l
// against Letter L.
const struct {
    const char* name;
    Maker make;
} kShapes[] = {
    {"polygon", Polygon}, {"star", Star},     {"heart", Heart},   {"arrow", Arrow},       {"letter-l", LetterL},
    {"letter-t", LetterT}, {"letter-u", LetterU}, {"letter-h", LetterH}, {"letter-e", LetterE}, {"letter-c", LetterC},
    {"letter-z", LetterZ}, {"seven", Digit7}, {"four", Digit4},   {"one", Digit1},        {"fish", Fish},
    {"mushroom", Mushroom}, {"cat", Cat},    {"bell", Bell},     {"tree", Tree},         {"rocket", Rocket},
    {"crown", Crown},     {"cup", Cup},       {"shield", Shield}, {"kite", Kite},         {"sailboat", Sailboat},
};

}  // namespace

int OutlineLibrary::Count() { return static_cast<int>(sizeof kShapes / sizeof kShapes[0]); }
// index must lie from 0 to Count() - 1, here and in Make, as it goes straight into the table.
const char* OutlineLibrary::Name(int index) { return kShapes[index].name; }
OutlineLibrary::Outline OutlineLibrary::Make(int index, BoardRandom& rng) { return kShapes[index].make(rng); }

}  // namespace puzzle
