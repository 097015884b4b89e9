// BoardSource: a board as its author (or the generator) writes it: the outline's pins, the ropes
// that trace it (anchor, run, dock, colour, pair, slack or length), distractor pins, zone spacing,
// the picture and the first level's demonstration. The format of tools/levels/NAME.json:
//
//   {"title": "House",
//    "pins": {"A": [0, 2.3], "B": [-2, 0.6], ...},          every point of the outline
//    "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "D", "color": "red", "slack": 1.3}, ...],
//    "distractors": {"X": [0.2, -0.4]},                       pins no rope may touch
//    "zoneSpacing": 1.2,                                      win-check zones along every stretch
//    "swing": [0.24, 45],                                     the solution's arc round a pin (also per rope)
//    "hideTrack": true,                                       no shaded track under the outline
//    "picture": {...},                                        see BoardPicture
//    "tutorial": {"rope": "RopeA"}}                           level 1: the demonstration
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/json.h"
#include "puzzle/plane.h"

namespace puzzle {

struct BoardSource {
    struct Rope {
        std::string name;    // RopeA, RopeB, ... in source order unless named
        std::string anchor;
        std::vector<std::string> run;
        std::string dock;
        std::string color;   // #RRGGBB or #RRGGBBAA
        std::string pair;    // empty: none
        double slack = 1.35;
        std::optional<double> length;
        double swingRadius = 0.24;
        double swingOvershoot = 45;
    };

    std::string name;    // the level's name (its file stem)
    std::string where;   // named in every message: the source file
    std::string title;
    std::vector<std::pair<std::string, P2>> pins;         // source order
    std::vector<std::pair<std::string, P2>> distractors;  // source order
    std::vector<Rope> ropes;
    std::optional<double> zoneSpacing;
    bool hideTrack = false;
    engine::Json picture = engine::Json::object();
    std::optional<engine::Json> tutorial;

    // Reads a source; false with a message naming `where` on a fault.
    static bool Parse(const std::string& name, const engine::Json& src, const std::string& where, BoardSource& out,
                      std::string& error);
    // Reads and parses a source file.
    static bool Load(const std::string& path, const std::string& name, BoardSource& out, std::string& error);
    // The source as its file writes it.
    engine::Json ToJson() const;

    const P2* Pin(const std::string& n) const;
    const Rope* RopeNamed(const std::string& n) const;
};

// The named rope colours a source may use.
const std::vector<std::pair<std::string, std::string>>& RopeColors();

}  // namespace puzzle
