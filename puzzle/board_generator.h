// BoardGenerator: makes a board from a seed and a difficulty (1 to 5), the same board on every
// machine for the same arguments: a shape from the outline library (polygons, stars, hearts,
// arrows, letters and digits, animals and objects of segments and arcs), its outline split into
// rope runs with anchors and docks, decoy pins on plausible wrong routes, budgets, a flat picture
// in one palette. A board is kept only when the solver finds it solvable, its difficulty lies in
// the band of its level, no shorter route wins, and (when asked) the real rope code plays its
// solution to a win; otherwise the next candidate of the same seed is tried.
//
// Randomness comes from the generator's own PRNG and integer-based draws, and every coordinate is
// snapped to hundredths of a unit, so no standard-library distribution or floating-point
// summation order decides a board.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/json.h"
#include "puzzle/board_solver.h"
#include "puzzle/board_source.h"

namespace puzzle {

struct GeneratedBoard {
    uint64_t seed = 0;
    int difficulty = 1;        // the level asked for, 1..5
    BoardSource source;        // the board as a source (source.ToJson() is its file)
    engine::Json scene;        // the level scene, as --build-level writes it
    std::string solution;      // the solution script
    std::string picture;       // the SVG picture
    SolveReport report;        // the solver's verdict on the scene (report.difficulty)
    int attempts = 0;          // candidates tried before this one was kept
};

class BoardGenerator {
public:
    struct Options {
        std::string name = "generated";  // the board's name (scene's picture path art/levels/NAME.svg)
        std::string title;               // default: the shape's name
        // Play the solution with the real rope code before keeping a board. The play replaces the
        // current world's objects (BoardPlayer), so a running game leaves it off and relies on the
        // solver's geometric check; tools and tests turn it on.
        bool verifyByPlay = false;
        int maxAttempts = 400;
    };

    BoardGenerator() = delete;

    // False with a message when no candidate of this seed passes within maxAttempts. With
    // verifyByPlay off it touches no engine state, so it may run on a worker thread (a board
    // takes some tens of milliseconds: too long for a frame).
    static bool Generate(uint64_t seed, int difficulty, GeneratedBoard& out, std::string& error);
    static bool Generate(uint64_t seed, int difficulty, const Options& options, GeneratedBoard& out,
                         std::string& error);
    // Plays the board's solution in-process (see Options::verifyByPlay); false with the reason.
    static bool Verify(const GeneratedBoard& board, std::string& error);
    // The measured difficulty a board of level d must have: [low, high).
    static void Band(int difficulty, double& low, double& high);
    // The outline library's shape names.
    static const char* const* ShapeNames(int& count);
};

}  // namespace puzzle
