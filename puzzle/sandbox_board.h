// SandboxBoard: the engine's demo board (tools/levels/sandbox.json), in the older single-file
// format: every rope carries its own anchor pin placed "at" a point, "dock" names the pin (a board
// pin or another rope's anchor) whose dock ends the rope, and "outputs" names the files written.
//
//   {"name": "sandbox", "camera": 4.2,
//    "pins": {"LM": [-1.65, -0.85], ...},                    outline and distractor pins
//    "ropes": [{"name": "RopeA", "anchor": "EL", "at": [-1.5, 0.3], "color": "#E5533D",
//               "length": 4.5, "pair": null, "run": ["LM"], "dock": "BL"}, ...],
//    "distractors": ["D1", ...],
//    "outputs": {"scene": ..., "noroot": ..., "solution": ...}}
//
// The scene keeps the quit prompt, a disabled root that lends the catalogs and the sandbox win
// logger; "noroot" is the same board without the root.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/json.h"
#include "puzzle/plane.h"

namespace puzzle {

class SandboxBoard {
public:
    // Reads and checks the source; false with a message on a fault.
    bool Parse(const engine::Json& src, std::string& error);
    engine::Json Scene(bool withRoot) const;
    std::string Solution() const;

private:
    struct Rope {
        std::string name, anchor, dock, pair;
        engine::Json length;  // as written (a shared budget is copied to the pair)
        std::string color;
        std::vector<std::string> run;
    };
    std::vector<P2> Chain(const Rope& r) const;
    P2 DockPosition(const Rope& r) const;
    P2 Outward(P2 p, const P2* prev, const P2* nxt) const;
    P2 At(const std::string& name) const;
    std::vector<std::pair<P2, P2>> Stretches() const;
    const Rope* DockOwner(const std::string& pin) const;

    engine::Json src_;
    std::string name_;
    std::vector<std::pair<std::string, P2>> pins_;     // board pins, source order
    std::vector<std::pair<std::string, P2>> anchors_;  // the ropes' own pins
    std::vector<Rope> ropes_;
    P2 centre_;
};

}  // namespace puzzle
