// BoardBuilder: checks, budgets, the level scene and the solution script of a board.
#include "puzzle/board_builder.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "puzzle/board_picture.h"
#include "puzzle/content_json.h"
#include "puzzle/tutorial_clip.h"

namespace puzzle {
namespace {

using engine::Json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinTurnDegrees = 25;  // a run pin passed nearly straight would not hold a bend
constexpr double kMinLastStretch = 0.9;
constexpr double kDistractorClearance = 0.42;
constexpr double kDragMargin = 0.6;  // the handle swings past pins: the budget leaves this much
constexpr double kBoardMinW = 5.4, kBoardMinH = 6.8;
constexpr double kBoardMargin = 0.35;
constexpr double kUiAbove = 1.2, kUiBelow = 1.6;
constexpr double kPhoneAspect = 9.0 / 16.0;
// Layer bits are cleared from the camera's masks with ~, so bit 10 here makes a culling mask of
// ~1024 = -1025: every layer is drawn except layer 10. The event mask below drops layers 8 to 11
// in the same way.
constexpr long long kHideLayerBit = 1 << 10;
constexpr long long kEventDeafLayers = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11);
constexpr const char* kLevelUiPrefab = "prefabs/ui/level_ui.json";
constexpr const char* kIllustrationPath = "LevelCanvas/Illustration";

double Radians(double d) { return d * kPi / 180.0; }
double Degrees(double r) { return r * 180.0 / kPi; }
double R(double v, int places) { return ContentJson::Round(v, places); }
Json R4(P2 p) { return Json::array({R(p.x, 4), R(p.y, 4)}); }
// Positions in the scene have three components, while points here are flat, so z is filled in with
// 0.
Json R4z(P2 p) {
    Json j = R4(p);
    j.push_back(0);
    return j;
}
// The format must take exactly one double. Text longer than 63 characters is cut by snprintf, not
// written past the buffer.
std::string Fmt(const char* f, double a) {
    char b[64];
    std::snprintf(b, sizeof b, f, a);
    return b;
}

}  // namespace

// Takes RRGGBB or RRGGBBAA with an optional leading '#', and always returns four components:
// "#FF8000" gives [1, 0.502, 0, 1]. The text needs at least six hex digits, because substr and
// stoi throw on a shorter or non-hex one. Callers may rely on index 3 being there, as the dock
// tint in Scene does.
Json BoardBuilder::Color(const std::string& hex) {
    std::string t = hex[0] == '#' ? hex.substr(1) : hex;
    auto byte = [&](size_t i) { return std::stoi(t.substr(i, 2), nullptr, 16) / 255.0; };
    Json out = Json::array({R(byte(0), 4), R(byte(2), 4), R(byte(4), 4)});
    if (t.size() >= 8) out.push_back(R(byte(6), 4));
    else out.push_back(1);
    return out;
}

// A null fitRect leaves the field out of the camera altogether instead of writing a null into the
// scene.
Json BoardBuilder::CameraObject(const Json& position, const Json& orthographicSize, const Json& fitRect) {
    Json cam = Json::object();
    cam["type"] = "Camera";
    cam["orthographicSize"] = orthographicSize;
    if (!fitRect.is_null()) cam["fitRect"] = fitRect;
    cam["backgroundColor"] = Json::array({0.16, 0.13, 0.12, 1});
    cam["cullingMask"] = ~kHideLayerBit;
    cam["eventMask"] = ~kEventDeafLayers;
    Json camera = Json::object();
    camera["name"] = "Main Camera";
    camera["tag"] = "MainCamera";
    camera["transform"] = {{"position", position}};
    camera["components"] = Json::array({cam});
    return camera;
}

Json BoardBuilder::Background(const Json& position, const Json& size) {
    Json mesh = Json::object();
    mesh["type"] = "MeshRenderer";
    mesh["shape"] = "RoundedRect";
    mesh["size"] = size;
    mesh["cornerRadius"] = 0.35;
    mesh["material"] = "materials/board_wood.json";
    // This must stay below the sorting order of the track strips (-5 in Scene), or the board would
    // cover them.
    mesh["sortingOrder"] = -10;
    Json background = Json::object();
    background["name"] = "Background";
    background["transform"] = {{"position", position}};
    background["components"] = Json::array({mesh});
    return background;
}

// Pin centres in the order the rope meets them: anchor, run, then the pin that carries the dock,
// not the dock itself. The lookup uses at(), which throws for an unknown name, so Validate checks
// a rope's names before it calls this. Distractors are not in m_pins and cannot be part of a
// chain.
std::vector<P2> BoardBuilder::Chain(const BuiltRope& r) const {
    std::vector<P2> c{m_pins.at(r.src->anchor)};
    for (auto& p : r.src->run) c.push_back(m_pins.at(p));
    c.push_back(m_pins.at(r.src->dock));
    return c;
}

// The dock sits kDockBeforePin short of its pin, on the line back to the pin before it. With the
// last two pins at (0, 0) and (0, 4) it lies at (0, 4 - kDockBeforePin).
P2 BoardBuilder::DockPosition(const BuiltRope& r) const {
    std::vector<P2> c = Chain(r);
    return c.back() + Norm(c[c.size() - 2] - c.back()) * kDockBeforePin;
}

// The straight pieces of the outline, one fewer than the chain has points. The last one ends at
// the dock instead of its pin, so backing strips and zones do not run on past the dock.
std::vector<std::pair<P2, P2>> BoardBuilder::Stretches(const BuiltRope& r) const {
    std::vector<P2> pts = Chain(r);
    pts.back() = DockPosition(r);
    std::vector<std::pair<P2, P2>> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) out.emplace_back(pts[i], pts[i + 1]);
    return out;
}

std::vector<std::pair<P2, P2>> BoardBuilder::AllStretches() const {
    std::vector<std::pair<P2, P2>> out;
    for (auto& r : m_ropes)
        for (auto& s : Stretches(r)) out.push_back(s);
    return out;
}

// Unit vector from the pin to the outside of the bend, where the rope lies. Coming from (0, 0)
// through (1, 0) to (1, 1), the directions are (1, 0) and (0, 1); their difference (1, -1) points
// away from the inside of the corner. A straight pass would leave a zero vector, which the minimum
// turn in Validate rules out beforehand.
P2 BoardBuilder::OuterSide(P2 prev, P2 p, P2 nxt) {
    return Norm(Norm(p - prev) - Norm(nxt - p));
}

// Gives 1 for a left turn and -1 for a right turn, as the sign of the cross product; a straight
// pass also counts as -1.
double BoardBuilder::PassSide(P2 prev, P2 p, P2 nxt) { return Cross(p - prev, nxt - p) > 0 ? 1.0 : -1.0; }

// Length of the finished rope: from the anchor over a point kBendOffset outside each run pin to
// the handle's place in the dock. That last point lies kHandleInDock back from the dock towards
// the last bend, so the rope is measured to where the handle rests and not to the dock's centre.
double BoardBuilder::NeedLength(const BuiltRope& r) const {
    std::vector<P2> c = Chain(r);
    std::vector<P2> pts{c[0]};
    for (size_t i = 1; i + 1 < c.size(); ++i) pts.push_back(c[i] + OuterSide(c[i - 1], c[i], c[i + 1]) * kBendOffset);
    P2 dock = DockPosition(r);
    pts.push_back(dock + Norm(pts.back() - dock) * kHandleInDock);
    return PolylineLength(pts);
}

std::vector<P2> BoardBuilder::Swing(P2 prev, P2 p, P2 nxt, const BuiltRope& r) const {
    return SwingArc(prev, p, nxt, r.src->swingRadius, r.src->swingOvershoot);
}

std::vector<P2> BoardBuilder::SwingArc(P2 prev, P2 p, P2 nxt, double radius, double overshoot) {
    // Close enough to the pin that the rope winds round it instead of touching it once.
    double s = PassSide(prev, p, nxt);
    P2 e1 = Norm(p - prev), e2 = Norm(nxt - p);
    // Both normals point to the outer side; s flips them for right turns. For the left turn (0,
    // 0), (1, 0), (1, 1), n1 is (0, -1) and n2 is (1, 0), so the arc starts below the pin at -90
    // degrees and turns by +90.
    P2 n1 = P2{e1.y, -e1.x} * s, n2 = P2{e2.y, -e2.x} * s;
    double a1 = std::atan2(n1.y, n1.x);
    double turn = std::atan2(Cross(n1, n2), Dot(n1, n2));
    // The overshoot takes the sign of the turn, so the handle always goes further round the pin
    // and never back. A 90 degree turn with 15 degrees of overshoot sweeps 105 degrees.
    double sweep = turn + std::copysign(Radians(overshoot), turn);
    // One step covers at most 30 degrees, which keeps the path round the pin instead of cutting
    // across it. A sweep of 105 degrees takes ceil(3.5) = 4 steps and so gives 5 points; even a
    // small sweep gives 3.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / Radians(30))));
    std::vector<P2> out;
    for (int k = 0; k <= steps; ++k) {
        double a = a1 + sweep * k / steps;
        out.push_back(p + P2{std::cos(a), std::sin(a)} * radius);
    }
    return out;
}

// The handle's path for the whole solution, without the anchor it starts from. The dock is always
// the last entry, and TutorialNode depends on that when it splits the path into via points and an
// end.
std::vector<P2> BoardBuilder::Waypoints(const BuiltRope& r) const {
    std::vector<P2> c = Chain(r);
    std::vector<P2> pts;
    for (size_t i = 1; i + 1 < c.size(); ++i)
        for (P2 w : Swing(c[i - 1], c[i], c[i + 1], r)) pts.push_back(w);
    pts.push_back(DockPosition(r));
    return pts;
}

double BoardBuilder::DragNeed(const BuiltRope& r) const {
    // The longest rope the solution's drag asks for: bends so far plus the way to the handle.
    std::vector<P2> c = Chain(r);
    double best = 0, soFar = 0;
    P2 last = c[0];
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        // While the handle circles pin i the rope is held only by the earlier bends, so its length
        // is soFar plus a straight line from the last bend. That is why this pin's own bend is
        // added only after its swing points have been measured.
        for (P2 w : Swing(c[i - 1], c[i], c[i + 1], r)) best = std::max(best, soFar + Dist(last, w));
        P2 bend = c[i] + OuterSide(c[i - 1], c[i], c[i + 1]) * kBendOffset;
        soFar += Dist(last, bend);
        last = bend;
    }
    return std::max(best, soFar + Dist(last, DockPosition(r)));
}

// Stops at the first broken rule and puts its message in error, prefixed with the source's
// location; error is untouched on success. The order of the checks matters: names come first
// because the geometry looks pins up by name, and distances come before angles because directions
// need stretches that are not zero long.
bool BoardBuilder::Validate(std::string& error) const {
    const std::string& w = m_src->where;
    auto fail = [&](const std::string& m) {
        error = w + ": " + m;
        return false;
    };
    // Outline pins and distractors both become children of the Pins node, so a shared name would
    // give two nodes the same path.
    for (auto& [k, p] : m_src->distractors)
        if (m_src->Pin(k)) return fail("distractor '" + k + "' is also an outline pin");
    // Collected for all ropes before the main loop, so that a run is also checked against the
    // anchors of ropes listed later. Scene leaves anchor pins out of the Pins node, so a run
    // through one would list a required pin at a path that does not exist.
    std::set<std::string> anchors;
    for (auto& r : m_ropes) anchors.insert(r.src->anchor);
    std::set<std::string> seenAnchor;
    std::map<std::string, std::string> docks;
    for (auto& r : m_ropes) {
        const BoardSource::Rope& s = *r.src;
        std::vector<std::string> named{s.anchor};
        named.insert(named.end(), s.run.begin(), s.run.end());
        named.push_back(s.dock);
        for (auto& p : named)
            if (!m_src->Pin(p)) return fail(s.name + " names unknown pin '" + p + "'");
        if (seenAnchor.count(s.anchor)) return fail("two ropes start at '" + s.anchor + "'");
        seenAnchor.insert(s.anchor);
        if (s.run.empty()) return fail(s.name + " wraps no pin");
        for (auto& p : s.run)
            if (anchors.count(p)) return fail(s.name + " wraps '" + p + "', another rope's anchor");
        // Scene keeps one dock position and one owner per pin name; a second dock on the same pin
        // would overwrite the first.
        if (docks.count(s.dock))
            return fail("pin '" + s.dock + "' carries two docks (" + docks[s.dock] + ", " + s.name + ")");
        docks[s.dock] = s.name;
        if (!s.pair.empty() && !m_src->RopeNamed(s.pair)) return fail(s.name + " pairs with unknown rope '" + s.pair + "'");
        std::vector<P2> c = Chain(r);
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (Dist(c[i], c[i + 1]) < 0.6) return fail(s.name + " has a stretch shorter than 0.6 units");
        for (size_t i = 1; i + 1 < c.size(); ++i) {
            P2 a = Norm(c[i] - c[i - 1]), b = Norm(c[i + 1] - c[i]);
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN. NaN compares false with the limit, so without the clamp a perfectly straight
            // pass could get through. Pins at (0, 0), (0, 2) and (1, 4) turn by about 26.6 degrees
            // and just pass the limit of 25.
            double turn = Degrees(std::acos(std::max(-1.0, std::min(1.0, Dot(a, b)))));
            if (turn < kMinTurnDegrees)
                return fail(s.name + " passes pin '" + s.run[i - 1] + "' almost straight (" + Fmt("%.0f", turn) +
                            " degrees): it would not wrap");
        }
        if (Dist(c[c.size() - 2], c.back()) < kMinLastStretch) return fail(s.name + "'s last stretch is too short for a dock");
        // The zero point means "no target" to a rope: a dock there would never be reached.
        P2 dock = DockPosition(r);
        if (Length(dock) < 1e-3) return fail(s.name + " docks at the world origin");
        // The naive drag, straight from the anchor to the dock, must miss a run pin.
        bool allOnLine = true;
        // One run pin farther from the line than kPinRadius + 0.05 is enough to accept the rope.
        // It is refused only when the straight drag would touch every pin of its run.
        for (auto& p : s.run)
            if (!(PointSegmentDistance(m_pins.at(p), c[0], dock) < kPinRadius + 0.05)) allOnLine = false;
        if (allOnLine) return fail(s.name + "'s run lies on the straight line to its dock");
    }
    // Runs after the loop over the ropes because AllStretches and Waypoints cover all of them and
    // need every name to be known. Distractors must keep clear both of the finished outline and of
    // the handle's path, which swings wider than the outline.
    for (auto& [k, d] : m_src->distractors) {
        for (auto& [a, b] : AllStretches())
            if (PointSegmentDistance(d, a, b) < kDistractorClearance)
                return fail("distractor '" + k + "' lies on a stretch of the outline");
        for (auto& r : m_ropes)
            for (P2 p : Waypoints(r))
                if (Dist(p, d) < kDistractorClearance)
                    return fail("distractor '" + k + "' is in the way of " + r.src->name + "'s solution");
    }
    for (size_t i = 0; i < m_ropes.size(); ++i)
        for (size_t j = i + 1; j < m_ropes.size(); ++j)
            if (Dist(DockPosition(m_ropes[i]), DockPosition(m_ropes[j])) < 0.6)
                return fail("the docks of " + m_ropes[i].src->name + " and " + m_ropes[j].src->name + " are too close");
    return true;
}

// Gives each rope, or each pair as one group, its budget, need and shown colour. The first rope of
// a pair in source order supplies the length, slack and colour for both; those of its partner are
// not read. Runs after Validate, which has made sure that every pair name exists, so byName finds
// the partner.
bool BoardBuilder::SetBudgets(std::string& error) {
    // Budgets: explicit, or slack times the need, never below what the drag itself asks.
    std::set<std::string> done;
    auto byName = [&](const std::string& n) -> BuiltRope* {
        for (auto& r : m_ropes)
            if (r.src->name == n) return &r;
        return nullptr;
    };
    for (auto& r : m_ropes) {
        if (done.count(r.src->name)) continue;
        std::vector<BuiltRope*> group{&r};
        if (!r.pair.empty()) group.push_back(byName(r.pair));
        double need = 0;
        for (auto* x : group) need += NeedLength(*x);
        double drag = 0;
        // A pair draws on one budget, so dragging one rope must leave enough for the other in its
        // finished state. The larger of the two cases counts; for a single rope others stays 0.
        for (auto* x : group) {
            double others = 0;
            for (auto* y : group)
                if (y != x) others += NeedLength(*y);
            drag = std::max(drag, DragNeed(*x) + others);
        }
        double budget;
        if (r.src->length) {
            budget = *r.src->length;
        } else {
            // Short ropes would pass the slack cap on the drag margin alone; they get less.
            budget = std::min(std::max(need * r.src->slack, drag + kDragMargin), need * kMaxSlack - 0.1);
            budget = std::floor(budget * 10) / 10.0;
            if (budget < drag + 0.1) {
                error = m_src->where + ": " + r.src->name + " is too short for its drag: " + Fmt("%.2f", budget) +
                        " of budget for a " + Fmt("%.2f", drag) + " drag";
                return false;
            }
        }
        // A computed budget is already held under this limit, so in effect this checks lengths
        // written in the source.
        if (budget > need * kMaxSlack) {
            error = m_src->where + ": " + r.src->name + "'s budget " + Fmt("%.1f", budget) + " is more than " +
                    Fmt("%.1f", kMaxSlack) + " times the " + Fmt("%.2f", need) + " it needs";
            return false;
        }
        for (auto* x : group) {
            x->budget = budget;
            x->need = need;
            // A pair shares the first rope's colour.
            x->shownColor = r.src->color;
            // Marking both names keeps the loop from working out the pair again when it reaches
            // the partner, which would then supply its own slack and colour.
            done.insert(x->src->name);
        }
    }
    // Two ropes of one colour that are not a pair read as one rope: the player cannot tell which
    // dock is whose.
    for (size_t i = 0; i < m_ropes.size(); ++i)
        for (size_t j = i + 1; j < m_ropes.size(); ++j) {
            const BuiltRope &a = m_ropes[i], &b = m_ropes[j];
            if (a.pair == b.src->name) continue;
            // Seven characters are '#' and RRGGBB, so alpha is ignored, and upper-casing makes the
            // case irrelevant: "#ff8000cc" and "#FF8000" count as the same colour.
            std::string ca = a.shownColor.substr(0, 7), cb = b.shownColor.substr(0, 7);
            for (auto& ch : ca) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            for (auto& ch : cb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (ca == cb) {
                error = m_src->where + ": " + a.src->name + " and " + b.src->name + " share the colour " + ca +
                        " but are no pair: give each rope a colour of its own";
                return false;
            }
        }
    return true;
}

// Must succeed before anything that reads the board, such as Scene, Solution or Picture. The
// builder keeps pointers to the source and to its ropes, so the source must outlive it and its
// rope list must not change meanwhile. Earlier state is cleared, so one builder can take several
// boards in turn; after a failure it may hold a half-prepared one.
bool BoardBuilder::Prepare(const BoardSource& source, int number, bool withTutorial, std::string& error) {
    m_src = &source;
    m_number = number;
    m_withTutorial = withTutorial;
    m_pins.clear();
    m_ropes.clear();
    for (auto& [n, p] : source.pins) m_pins[n] = p;
    if (source.ropes.empty()) {
        error = source.where + ": a level needs at least one rope";
        return false;
    }
    for (auto& r : source.ropes) {
        BuiltRope b;
        b.src = &r;
        b.pair = r.pair;
        m_ropes.push_back(b);
    }
    // A pair shares one budget both ways: naming it on one rope is enough.
    for (auto& r : m_ropes) {
        if (r.pair.empty()) continue;
        BuiltRope* partner = nullptr;
        for (auto& o : m_ropes)
            if (o.src->name == r.pair) partner = &o;
        // An unknown partner is passed over here because Validate reports it with its own message.
        if (!partner) continue;
        if ((!partner->pair.empty() && partner->pair != r.src->name) || partner == &r) {
            error = source.where + ": " + r.src->name + " pairs with " + partner->src->name +
                    ", which pairs with another rope";
            return false;
        }
        // Writing the link back also catches a third rope: if A names B, B now points to A, and a
        // rope C that names B as well fails the test above.
        partner->pair = r.src->name;
    }
    // SetBudgets measures the geometry that Validate has checked, so it must not run when Validate
    // fails.
    if (!Validate(error) || !SetBudgets(error)) return false;
    if (number >= kFirstHintLevel) {
        // The required list is the anchor pin plus the run. Three run pins make four entries, and
        // 4/2 - 1 marks one pin; two run pins make three entries, and 3/2 - 1 is 0 in integer
        // division.
        size_t most = 0;
        for (auto& r : m_ropes) most = std::max(most, r.src->run.size());
        // From level 4 a bought hint marks required pins 1 .. n/2 - 1 of each rope (its anchor
        // pin first): some rope must wrap three pins for the hint to show anything.
        if (most < 3) {
            error = source.where + ": level " + std::to_string(number) +
                    " offers hints, but no rope wraps three pins for the hint to mark";
            return false;
        }
    }
    if (!BoardPicture::Check(*this, error)) return false;
    if (source.tutorial && withTutorial && source.tutorial->contains("rope")) {
        std::string shown = (*source.tutorial)["rope"].is_string() ? (*source.tutorial)["rope"].get<std::string>() : "";
        if (!source.RopeNamed(shown)) {
            error = source.where + ": the tutorial shows unknown rope '" + shown + "'";
            return false;
        }
    }
    return true;
}

// --- board ----------------------------------------------------------------------------------

void BoardBuilder::BoardRect(double out[4]) const {
    // Finds the rectangle that holds the pins, the docks, the handle's path and the finger's path,
    // and returns it as left, bottom, width and height. Prepare refuses a board without ropes, so
    // the list has points before pts[0] is read.
    std::vector<P2> pts;
    for (auto& [n, p] : m_src->pins) pts.push_back(p);
    for (auto& [n, p] : m_src->distractors) pts.push_back(p);
    // Every point the solution's handle heads for, and every point its finger touches.
    std::vector<P2> targets;
    for (auto& r : m_ropes) {
        targets.push_back(m_pins.at(r.src->anchor));
        for (P2 w : Waypoints(r)) targets.push_back(w);
    }
    pts.insert(pts.end(), targets.begin(), targets.end());
    // The finger moves kTargetAboveFinger below the handle, so the board must reach that much
    // lower. Index 0 is the first rope's anchor, which the drag presses directly, without the
    // offset.
    for (size_t i = 1; i < targets.size(); ++i) pts.push_back({targets[i].x, targets[i].y - kTargetAboveFinger});
    for (auto& r : m_ropes) pts.push_back(DockPosition(r));
    double maxAbsX = 0, lo = pts[0].y, hi = pts[0].y;
    for (P2 p : pts) {
        maxAbsX = std::max(maxAbsX, std::fabs(p.x));
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // The board stays centred on x = 0, so the farther side sets both halves. Points from x = -1
    // to 3.2 give a half width of 3.55 and a rectangle from -3.55 to 3.55.
    double halfW = std::max(kBoardMinW / 2, maxAbsX + kBoardMargin);
    lo -= kBoardMargin;
    hi += kBoardMargin;
    if (hi - lo < kBoardMinH) {
        // Height that is missing is added equally above and below: -2.35 to 3.35 is 5.7 high, so
        // each side grows by 0.55 to reach 6.8.
        double grow = (kBoardMinH - (hi - lo)) / 2;
        lo -= grow;
        hi += grow;
    }
    out[0] = R(-halfW, 3);
    out[1] = R(lo, 3);
    out[2] = R(2 * halfW, 3);
    out[3] = R(hi - lo, 3);
}

std::vector<P2> BoardBuilder::Zones() const {
    std::vector<P2> out;
    for (auto& [a, b] : AllStretches()) {
        int n = 1;
        // The number of zones is the length of the stretch over the spacing, rounded, and at least
        // one. Without a spacing each stretch gets a single zone at its middle.
        if (m_src->zoneSpacing) n = std::max(1, static_cast<int>(std::nearbyint(Dist(a, b) / *m_src->zoneSpacing)));
        std::vector<int> fracs;
        for (int k = 0; k < n; ++k) {
            // Zones sit where the verifier samples a segment: at eighths of it.
            int j = std::min(7, std::max(1, static_cast<int>(std::nearbyint((k + 0.5) / n * (kCheckBetweenPoints + 1)))));
            if (std::find(fracs.begin(), fracs.end(), j) == fracs.end()) fracs.push_back(j);
        }
        for (int j : fracs) out.push_back(a + (b - a) * (j / (kCheckBetweenPoints + 1.0)));
    }
    return out;
}

namespace {

// dockAt is a board position, or null for a pin without a dock; then tint and owner are not used.
// The dock is a child of the pin, so its position is written relative to the pin.
Json PinNode(const std::string& name, P2 pos, const P2* dockAt, const Json& tint, const std::string& owner) {
    Json node = Json::object();
    node["name"] = name;
    node["prefab"] = "prefabs/pin.json";
    node["transform"] = {{"position", R4z(pos)}};
    if (dockAt) {
        Json dock = Json::object();
        dock["prefab"] = "prefabs/dock.json";
        dock["name"] = "Dock";
        dock["transform"] = {{"position", R4z(*dockAt - pos)}};
        // The dock names its rope: only that rope docks there.
        dock["components"] = {{"SpriteRenderer", {{"color", tint}}}, {"DockMark", {{"rope", "Level/Ropes/" + owner}}}};
        node["children"] = Json::array({dock});
    }
    return node;
}

}  // namespace

std::optional<Json> BoardBuilder::TutorialNode() const {
    if (!m_src->tutorial || !m_withTutorial) return std::nullopt;
    const Json& tut = *m_src->tutorial;
    std::string shown = tut.contains("rope") && tut["rope"].is_string() ? tut["rope"].get<std::string>()
                                                                         : m_ropes[0].src->name;
    const BuiltRope* rope = nullptr;
    for (auto& r : m_ropes)
        if (r.src->name == shown) rope = &r;
    if (!rope) return std::nullopt;
    // If the shown rope ends at another rope's anchor, its dock sits under that rope's node and
    // not under Pins. This choice must match the way Scene places docks, or the clip would point
    // to a missing object.
    const BuiltRope* dockedOn = nullptr;
    for (auto& o : m_ropes)
        if (o.src->anchor == rope->src->dock) {
            dockedOn = &o;
            break;
        }
    std::string snap = dockedOn ? "Level/Ropes/" + dockedOn->src->name + "/Anchor/Pin/Dock"
                                : "Level/Board/Pins/" + rope->src->dock + "/Dock";
    std::vector<P2> wps = Waypoints(*rope);
    P2 a = m_pins.at(rope->src->anchor);
    std::vector<P2> via;
    for (size_t i = 0; i + 1 < wps.size(); ++i) via.push_back({R(wps[i].x, 4), R(wps[i].y, 4)});
    std::optional<double> seconds;
    if (tut.contains("seconds") && tut["seconds"].is_number()) seconds = tut["seconds"].get<double>();
    return TutorialClip::InstanceNode({R(a.x, 4), R(a.y, 4)}, via, {R(wps.back().x, 4), R(wps.back().y, 4)}, snap, seconds,
                                      Color(rope->shownColor));
}

Json BoardBuilder::Scene() const {
    double rect[4];
    BoardRect(rect);
    double bx = rect[0], by = rect[1], bw = rect[2], bh = rect[3];
    // The visible area is the board plus room for the UI: 1.6 below and 1.2 above. A board from y
    // = -3.4 with a height of 6.8 gives an area from -5 with a height of 9.6, centred on y = -0.2.
    Json fit = Json::array({bx, R(by - kUiBelow, 3), bw, R(bh + kUiBelow + kUiAbove, 3)});
    double f0 = fit[0], f1 = fit[1], f2 = fit[2], f3 = fit[3];
    Json centre = Json::array({R(f0 + f2 / 2, 3), R(f1 + f3 / 2, 3), -10});
    // The orthographic size is half the visible height, so the width is turned into a height
    // through the phone's aspect. For a board 5.4 wide and an area 9.6 high both sides give 4.8; a
    // wider board makes the width decide.
    double size = R(std::max(f3 / 2, f2 / 2 / kPhoneAspect), 3);

    std::map<std::string, P2> docks;
    std::map<std::string, const BuiltRope*> dockOwner;
    for (auto& r : m_ropes) {
        docks[r.src->dock] = DockPosition(r);
        dockOwner[r.src->dock] = &r;
    }
    auto tint = [](const BuiltRope& r) {
        // A dock shows the colour of the rope that ends in it.
        Json c = Color(r.shownColor);
        c[3] = 1;
        return c;
    };

    Json objects = Json::array();
    objects.push_back(CameraObject(centre, size, fit));

    std::optional<Json> tutorial = TutorialNode();
    // The demonstration hides itself while a rope is in use, so it is not the level controller's
    // input-blocking "tutorial" overlay.
    Json ui = Json::object();
    ui["name"] = "LevelUI";
    ui["prefab"] = kLevelUiPrefab;
    Json overrides = Json::object();
    // This path must match the names given to the Level, Board and Background nodes further down.
    overrides[""] = {{"components", {{"LevelManager", {{"m_block", "Level/Board/Background"}}}}}};
    overrides[kIllustrationPath] = {{"components", {{"Illustration", {{"image", "art/levels/" + m_src->name + ".svg"}}}}}};
    ui["overrides"] = overrides;
    objects.push_back(ui);

    Json board = Json::object();
    board["name"] = "Board";
    board["children"] = Json::array({Background(Json::array({R(bx + bw / 2, 3), R(by + bh / 2, 3), 1}), Json::array({bw, bh}))});

    Json backing = Json::object();
    backing["name"] = "Backing";
    backing["layer"] = "WinCheck";
    backing["children"] = Json::array();
    int i = 0;
    for (auto& [a, b] : AllStretches()) {
        P2 mid = (a + b) * 0.5;
        P2 d = b - a;
        double ang = Degrees(std::atan2(d.y, d.x));
        // Each strip is longer than its stretch by its own width, half of it at each end, so
        // neighbouring strips overlap at the pins without a gap. A stretch from (0, 0) to (3, 4)
        // gives a strip centred on (1.5, 2), turned by 53.13 degrees and 5 + kBackingWidth long.
        double lng = R(Length(d) + kBackingWidth, 4);
        Json strip = Json::object();
        strip["name"] = "Strip" + std::to_string(i++);
        strip["layer"] = "WinCheck";
        strip["transform"] = {{"position", R4z(mid)}, {"rotation", Json::array({0, 0, R(ang, 3)})}};
        Json box = Json::object();
        box["type"] = "BoxCollider";
        box["center"] = Json::array({0, 0, kBackingZ});
        box["size"] = Json::array({lng, kBackingWidth, kBackingDepth});
        Json mesh = Json::object();
        mesh["type"] = "MeshRenderer";
        mesh["shape"] = "RoundedRect";
        mesh["size"] = Json::array({lng, R(kBackingWidth * 0.8, 4)});
        mesh["cornerRadius"] = R(kBackingWidth * 0.4, 4);
        // The faint track that shows the shape on the board; a board that hides it keeps the
        // strips (the win check probes them) but draws nothing.
        mesh["color"] = Json::array({0.24, 0.15, 0.09, m_src->hideTrack ? 0.0 : 0.24});
        mesh["sortingOrder"] = -5;
        strip["components"] = Json::array({box, mesh});
        backing["children"].push_back(strip);
    }
    board["children"].push_back(backing);

    Json zones = Json::array();
    // The zones are colliders on the Pins node itself. That node and its parents get no transform,
    // so the centres can be written as board positions.
    for (P2 z : Zones()) {
        Json c = Json::object();
        c["type"] = "BoxCollider";
        c["center"] = R4z(z);
        c["size"] = Json::array({kZoneSize, kZoneSize, 0.4});
        zones.push_back(c);
    }
    Json pins = Json::object();
    pins["name"] = "Pins";
    pins["layer"] = "WinCheck";
    pins["components"] = zones;
    pins["children"] = Json::array();
    std::set<std::string> anchors;
    for (auto& r : m_ropes) anchors.insert(r.src->anchor);
    for (auto& [n, p] : m_src->pins) {
        // The rope's own node brings its anchor pin, so adding it here would put two pins in one
        // place.
        if (anchors.count(n)) continue;
        auto d = docks.find(n);
        bool hasDock = d != docks.end();
        // The hasDock tests also guard the map: dockOwner[n] for a pin without a dock would insert
        // a null pointer and then follow it.
        pins["children"].push_back(PinNode(n, p, hasDock ? &d->second : nullptr, hasDock ? tint(*dockOwner[n]) : Json(),
                                           hasDock ? dockOwner[n]->src->name : std::string()));
    }
    for (auto& [n, p] : m_src->distractors) pins["children"].push_back(PinNode(n, p, nullptr, Json(), ""));
    board["children"].push_back(pins);

    Json ropes = Json::object();
    ropes["name"] = "Ropes";
    Json verifier = Json::object();
    verifier["type"] = "CompletionVerifier";
    // Zones places its boxes with this same constant, so they lie where the verifier samples a
    // segment. The two must change together.
    verifier["checkBetweenPoints"] = kCheckBetweenPoints;
    ropes["components"] = Json::array({verifier});
    ropes["children"] = Json::array();
    for (auto& r : m_ropes) {
        P2 at = m_pins.at(r.src->anchor);
        // The anchor pin comes first and the run follows in the order of the solution; the pin
        // that carries the dock is not listed.
        Json required = Json::array({"Level/Ropes/" + r.src->name + "/Anchor/Pin"});
        for (auto& p : r.src->run) required.push_back("Level/Board/Pins/" + p);
        Json fields = Json::object();
        // In a pair this is the shared total, written in full on both ropes, and m_pullRope below
        // links each to the other.
        fields["m_ropeLength"] = r.budget;
        fields["m_ropeColor"] = Color(r.shownColor);
        fields["requiredPins"] = required;
        if (!r.pair.empty()) fields["m_pullRope"] = "Level/Ropes/" + r.pair;
        Json node = Json::object();
        node["name"] = r.src->name;
        node["prefab"] = "prefabs/rope.json";
        node["transform"] = {{"position", R4z(at)}};
        node["components"] = {{"PullRope", fields}};
        // The rope's anchor pin carries an inactive dock; a rope that ends here switches it on.
        auto d = docks.find(r.src->anchor);
        if (d != docks.end()) {
            Json o = Json::object();
            o["active"] = true;
            o["transform"] = {{"position", R4z(d->second - at)}};
            o["components"] = {{"SpriteRenderer", {{"color", tint(*dockOwner[r.src->anchor])}}},
                               {"DockMark", {{"rope", "Level/Ropes/" + dockOwner[r.src->anchor]->src->name}}}};
            node["overrides"] = {{"Anchor/Pin/Dock", o}};
        }
        ropes["children"].push_back(node);
    }
    Json hint = Json::object();
    hint["type"] = "HintSystem";
    Json level = Json::object();
    level["name"] = "Level";
    level["components"] = Json::array({hint});
    level["children"] = Json::array({board, ropes});
    objects.push_back(level);
    if (tutorial) objects.push_back(*tutorial);
    return Json{{"objects", objects}};
}

std::string BoardBuilder::SceneText() const { return ContentJson::Dump(Scene()) + "\n"; }

std::vector<std::string> BoardBuilder::DragLines(P2 start, const std::vector<P2>& waypoints, double step, double lift) {
    std::vector<std::string> lines{"press " + ContentJson::Fixed(start.x, 4) + " " + ContentJson::Fixed(start.y, 4)};
    P2 pos = start;
    for (P2 target : waypoints) {
        P2 seg = target - pos;
        // At least one move is written per waypoint, and no move is longer than step: a distance
        // of 1 with a step of 0.3 gives 4 moves of 0.25.
        int n = std::max(1, static_cast<int>(std::ceil(Length(seg) / step)));
        for (int k = 1; k <= n; ++k) {
            P2 p = pos + seg * (static_cast<double>(k) / n);
            // Waypoints are positions of the handle, which rides above the finger, so the finger
            // is sent lift lower. The press is not lowered because it has to hit the anchor
            // itself.
            lines.push_back("move " + ContentJson::Fixed(p.x, 4) + " " + ContentJson::Fixed(p.y - lift, 4));
        }
        pos = target;
    }
    return lines;
}

std::vector<std::string> BoardBuilder::DragScript(const BuiltRope& r) const {
    // Uses the same waypoints that Validate, SetBudgets and BoardRect worked with, so the script
    // follows the path the board was checked and sized for.
    std::vector<std::string> lines = DragLines(m_pins.at(r.src->anchor), Waypoints(r), kSolutionStep, kTargetAboveFinger);
    lines.push_back("frames 20");
    lines.push_back("release");
    lines.push_back("frames 20");
    return lines;
}

std::string BoardBuilder::Solution() const {
    // Number 0 stands for a board without a level number, and the title then gives only its name.
    std::string title = m_number ? "level " + std::to_string(m_number) + ", '" + m_src->name + "'"
                                 : "level '" + m_src->name + "'";
    std::string out = "# Solution of " + title + ", written by tools/rope_level.py: every rope is dragged past\n";
    out += "# its run of pins on the outer side of each turn and dropped into its dock.\n";
    for (auto& r : m_ropes) {
        out += "# " + r.src->name + "\n";
        for (auto& l : DragScript(r)) out += l + "\n";
    }
    out += "frames 30\n";
    // The expected win line comes last, after all ropes have been dragged in source order and 30
    // more frames have passed.
    out += std::string("expect-log ") + kWinLine + "\n";
    return out;
}

std::string BoardBuilder::Picture() const { return BoardPicture::Svg(*this); }

}  // namespace puzzle
