// BoardBuilder: a board source made into a level: its checks (known pins, real bends, docks and
// waypoints on the board, distractors off the ropes' ways, budgets), the level scene, the solution
// script the headless player runs (every rope dragged round the outer side of its run and dropped
// into its dock, ending with an expectation of the win line) and the picture.
//
// A rope starts at its anchor (the rope's own pin stands there; no board pin is made for it), must
// wrap the pins of its run in order and ends in a dock placed on the last stretch just before the
// dock pin: another rope's anchor, a board pin, or its own anchor (a closed loop). "pair" shares
// one length budget (and the first rope's colour) between two ropes. A rope's budget is "length"
// when given, otherwise its slack times the length its docked rope needs (for a pair, both ropes
// together).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/json.h"
#include "puzzle/board_source.h"

namespace puzzle {

class BoardBuilder {
public:
    // A rope as built: its source with the shared settings of its pair resolved.
    struct BuiltRope {
        const BoardSource::Rope* src = nullptr;
        std::string pair;         // set both ways
        double budget = 0;
        double need = 0;          // the docked rope's length (for a pair, both together)
        std::string shownColor;   // the pair's first rope's colour
    };

    static constexpr const char* kWinLine = "LevelComplete-----------";
    static constexpr double kPinRadius = 0.12;
    static constexpr double kBendOffset = 0.14;     // a bend point sits this far from its pin's centre
    static constexpr double kDockBeforePin = 0.52;  // the dock lies this far before its pin
    static constexpr double kHandleInDock = 0.25;   // the docked handle's end short of the dock
    static constexpr int kCheckBetweenPoints = 7;   // samples per rope segment, at eighths
    static constexpr double kZoneSize = 0.56;
    static constexpr double kMaxSlack = 1.6;
    static constexpr int kFirstHintLevel = 4;
    // The outline's backing strips (the win check probes them from in front of the rope).
    static constexpr double kBackingWidth = 0.7;
    static constexpr double kBackingDepth = 0.4;
    static constexpr double kBackingZ = 0.4;  // behind the board: probes start 0.5 in front of the rope
    // The solution's pointer: its step per frame (world units) and how far below the handle the
    // finger touches.
    static constexpr double kSolutionStep = 0.035;
    static constexpr double kTargetAboveFinger = 0.5;

    // Checks and prepares a board; false with a message naming the source on a fault. `number`
    // is the level's place in the catalog (0: not in it), `withTutorial` lets a "tutorial" entry
    // add the demonstration.
    bool Prepare(const BoardSource& source, int number, bool withTutorial, std::string& error);

    engine::Json Scene() const;
    std::string SceneText() const;
    std::string Solution() const;
    std::string Picture() const;

    const BoardSource& Source() const { return *m_src; }
    const std::vector<BuiltRope>& Ropes() const { return m_ropes; }
    P2 PinAt(const std::string& n) const { return m_pins.at(n); }
    bool HasPin(const std::string& n) const { return m_pins.count(n) != 0; }
    // The rope's stretch of outline: anchor, run pins, dock pin.
    std::vector<P2> Chain(const BuiltRope& r) const;
    P2 DockPosition(const BuiltRope& r) const;
    // Where the solution takes the handle: round every run pin on the outer side of its turn,
    // then into the dock.
    std::vector<P2> Waypoints(const BuiltRope& r) const;
    double NeedLength(const BuiltRope& r) const;
    // Win-check zone centres, every stretch's in order.
    std::vector<P2> Zones() const;
    // The script lines of one rope's drag (press, moves, release).
    std::vector<std::string> DragScript(const BuiltRope& r) const;

    static P2 OuterSide(P2 prev, P2 p, P2 nxt);
    // The handle's way round one pin: an arc of `radius` on the outer side of the turn, from
    // beside the pin on the incoming side to `overshoot` degrees past the outgoing side.
    static std::vector<P2> SwingArc(P2 prev, P2 p, P2 nxt, double radius, double overshoot);
    static double PassSide(P2 prev, P2 p, P2 nxt);
    // Script lines pressing at `start` and moving through the waypoints a step a frame.
    static std::vector<std::string> DragLines(P2 start, const std::vector<P2>& waypoints, double step, double lift);
    // "#RRGGBB[AA]" as [r, g, b, a] in 0..1.
    static engine::Json Color(const std::string& hex);
    // The board's camera object: it draws every layer but the hidden one and hears none of the
    // event-deaf layers. `fitRect` is left out when null.
    static engine::Json CameraObject(const engine::Json& position, const engine::Json& orthographicSize,
                                     const engine::Json& fitRect);
    // The board's wooden background, centred at `position` (x, y, z), `size` wide and high.
    static engine::Json Background(const engine::Json& position, const engine::Json& size);

private:
    std::vector<std::pair<P2, P2>> Stretches(const BuiltRope& r) const;
    std::vector<std::pair<P2, P2>> AllStretches() const;
    std::vector<P2> Swing(P2 prev, P2 p, P2 nxt, const BuiltRope& r) const;
    double DragNeed(const BuiltRope& r) const;
    bool Validate(std::string& error) const;
    bool SetBudgets(std::string& error);
    void BoardRect(double out[4]) const;
    std::optional<engine::Json> TutorialNode() const;

    const BoardSource* m_src = nullptr;
    std::map<std::string, P2> m_pins;
    std::vector<BuiltRope> m_ropes;
    int m_number = 0;
    bool m_withTutorial = false;
};

}  // namespace puzzle
