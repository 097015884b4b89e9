// BoardSolver: solves a level scene the way a person reasons about it: for every rope the taut
// routes round the board's pins (pins and sides in order, ending in the rope's own dock) that fit
// its budget, which of them keep the rope over the outline's track and light its required pins,
// and which choices of one route per rope cover every win-check zone within the shared budgets.
// It scores the thinking a board takes (candidate routes, decoys on plausible routes, ropes that
// constrain each other, shared and tight budgets, a hidden track) and can confirm its answer by
// playing it with the real rope code (BoardPlayer).
#pragma once

#include <string>
#include <vector>

#include "engine/platform/json.h"

namespace puzzle {

struct SolveReport {
    struct Step {
        std::string pin;   // board pin name (a rope's anchor pin: "RopeB/Anchor")
        int side = 0;      // +1: the rope passes the pin on its right (turns left), -1: on its left
    };
    struct Route {
        std::string rope;
        std::vector<Step> steps;
        std::string dock;  // the pin (or "RopeX/Anchor") whose dock ends the route
        double length = 0; // the docked rope's taut length
    };
    bool solvable = false;          // some choice wins (with the track hidden: exactly one)
    std::vector<Route> routes;      // the winning route of every rope (the shortest winning choice)
    std::vector<std::vector<Route>> winning;  // per rope: every route that fits the win rule on its own
    long long winningChoices = 0;   // choices of one route per rope within the budgets that win
    std::vector<int> candidates;    // per rope: taut routes to its dock within its budget
    std::vector<int> winningRoutes; // per rope: those that also fit the win rule on their own
    int decoys = 0;                 // pins off every winning route that lie on a plausible route
    int coupled = 0;                // ropes whose choices constrain another rope's
    bool hiddenTrack = false;
    double tightness = 0;           // mean of need / budget over the ropes (1: no slack at all)
    // 0.4 a rope + 0.15 a required pin + 0.45 log2(1 + candidates) a rope + 0.6 a decoy
    // + 0.4 a coupled rope + 3 (tightness - 0.6, when above) + 1.5 with the track hidden
    // - 0.3 log2(winning choices): the shipped levels measure from about 2 to 18.
    double difficulty = 0;
    bool confirmed = false;         // the real rope code played the winning routes to a win
    std::string error;              // a scene the solver cannot read

    engine::Json ToJson() const;
};

class BoardSolver {
public:
    struct Options {
        bool confirmByPlay = true;
        std::string storedSolution;  // played when the solver's own drag does not win
    };

    BoardSolver() = delete;

    static SolveReport Solve(const engine::Json& scene);
    static SolveReport Solve(const engine::Json& scene, const Options& options);
    // The drag script that takes every rope along its route (swinging round each pin on the
    // rope's side of it) into its dock.
    static std::string RouteScript(const engine::Json& scene, const std::vector<SolveReport::Route>& routes);
};

}  // namespace puzzle
