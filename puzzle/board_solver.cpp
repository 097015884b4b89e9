// BoardSolver: routes, the win rule on geometry, the difficulty score and the confirming play.
#include "puzzle/board_solver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "puzzle/board_builder.h"
#include "puzzle/board_player.h"
#include "puzzle/plane.h"

namespace puzzle {
namespace {

using engine::Json;

// Turns a level scene into plain lists of pins, docks, ropes, strips and zones, then searches each
// rope on its own for the pin sequences that lead it into a dock within its budget. Routes that
// pass the win rule alone are combined by backtracking, one per rope, and the shortest combination
// becomes the answer. The counts gathered on the way feed the difficulty score, and the answer can
// be written as a drag script and played. Pins, docks and zones are passed between these stages as
// indices into one Board, so its lists must not change once it has been read.
constexpr double kPi = 3.14159265358979323846;
constexpr double kClearance = 0.15;     // a taut segment this close to a pin touches it
constexpr double kMinWrapDegrees = 15;  // a rope bent less than this at a pin does not hold there
// Depth counts each pin in the path, other ropes' anchors included: a rope with 2 required pins
// may wrap up to 4.
constexpr int kExtraDepth = 2;          // routes may wrap this many pins beyond the rope's required ones
constexpr int kNodeLimit = 200000;      // per rope: the search gives up counting beyond this
// Once this many winning choices are counted the combining stops, so the count is then a floor and
// the best choice is the shortest among those seen.
constexpr long long kChoiceLimit = 1000000;

struct Box {  // an oriented rectangle of the win-check area
    P2 centre;
    P2 axis{1, 0};  // unit, along the length
    double halfLength = 0, halfWidth = 0;
    // Splits the offset from the centre into a part along the axis and a part across it. The 1e-6
    // margin keeps points on the border inside despite rounding.
    bool Contains(P2 p) const {
        P2 d = p - centre;
        double u = Dot(d, axis), v = Cross(axis, d);
        return std::fabs(u) <= halfLength + 1e-6 && std::fabs(v) <= halfWidth + 1e-6;
    }
};

struct Dock {
    std::string pin;   // the pin it stands by
    P2 at;
    Json tint;         // the dock's colour, or null
    std::vector<std::string> owners;  // the ropes it takes (none: any); a pair shares one colour
    bool Takes(const std::string& rope) const {
        return owners.empty() || std::find(owners.begin(), owners.end(), rope) != owners.end();
    }
};

struct Rope {
    std::string name;
    P2 anchor;
    double budget = 0;
    Json color;
    std::string pair;
    std::vector<std::string> required;  // board pins
};

struct PinInfo {
    std::string name;
    P2 at;
};

struct Board {
    std::vector<PinInfo> pins;  // board pins, then every rope's anchor ("RopeX/Anchor")
    // Also the index of the first anchor: rope i's anchor is pins[boardPins + i], which Search
    // uses to recognise its own. A smaller index is a board pin.
    size_t boardPins = 0;
    std::vector<Dock> docks;
    std::vector<Rope> ropes;
    std::vector<Box> strips, zones;
    bool hidden = false;
    bool anyStripDrawn = false;
};

// Accepts both layouts a node may have: an object keyed by type, or a list whose entries carry a
// "type", where the first match wins. The pointer leads into the node itself, so the scene must
// outlive it.
const Json* Component(const Json& node, const std::string& type) {
    if (!node.contains("components")) return nullptr;
    const Json& c = node["components"];
    if (c.is_object()) return c.contains(type) ? &c[type] : nullptr;
    if (c.is_array())
        for (auto& x : c)
            if (x.value("type", "") == type) return &x;
    return nullptr;
}

// The position is relative to the parent, which is why docks add the position of their pin or
// anchor to it.
P2 Position(const Json& node) {
    if (node.contains("transform") && node["transform"].contains("position")) {
        const Json& p = node["transform"]["position"];
        return {p[0].get<double>(), p[1].get<double>()};
    }
    return {};
}

const Json* Child(const Json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (auto& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Compares the first three channels only, each within 0.01, so 0.500 and 0.505 match and alpha
// plays no part. A null colour matches nothing, not even another null.
bool SameColour(const Json& a, const Json& b) {
    if (!a.is_array() || !b.is_array() || a.size() < 3 || b.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i].get<double>() - b[i].get<double>()) > 0.01) return false;
    return true;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string Last(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool ReadBoardFields(const Json& scene, Board& b, std::string& error);

// A scene of the wrong shape (a number where a list should be, a field missing) is named, not
// thrown.
bool ReadBoard(const Json& scene, Board& b, std::string& error) {
    // JSON access with the wrong type throws from deep inside the reading. Catching it here turns
    // it into an error text; the board may be half filled by then, so callers drop it on false.
    try {
        return ReadBoardFields(scene, b, error);
    } catch (const std::exception& e) {
        error = std::string("the scene is malformed (") + e.what() + ")";
        return false;
    }
}

bool ReadBoardFields(const Json& scene, Board& b, std::string& error) {
    const Json* level = nullptr;
    if (scene.contains("objects") && scene["objects"].is_array())
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "Level") level = &o;
    const Json* board = level ? Child(*level, "Board") : nullptr;
    const Json* ropes = level ? Child(*level, "Ropes") : nullptr;
    const Json* pins = board ? Child(*board, "Pins") : nullptr;
    if (!pins || !ropes) {
        error = "the scene has no Level/Board/Pins and Level/Ropes";
        return false;
    }
    if (pins->contains("components") && (*pins)["components"].is_array())
        for (auto& c : (*pins)["components"]) {
            if (c.value("type", "") != "BoxCollider") continue;
            Box z;
            // The axis keeps its default (1, 0), so zones are upright rectangles, unlike the
            // strips, which may be rotated.
            z.centre = {c["center"][0].get<double>(), c["center"][1].get<double>()};
            z.halfLength = c["size"][0].get<double>() / 2;
            z.halfWidth = c["size"][1].get<double>() / 2;
            b.zones.push_back(z);
        }
    for (auto& p : pins->value("children", Json::array())) {
        PinInfo pin{p.value("name", ""), Position(p)};
        b.pins.push_back(pin);
        if (const Json* d = Child(p, "Dock")) {
            Dock dock{pin.name, pin.at + Position(*d), Json(), {}};
            if (const Json* sr = Component(*d, "SpriteRenderer"); sr && sr->contains("color")) dock.tint = (*sr)["color"];
            // A rope named by the mark settles the ownership, and the colour matching at the end
            // passes over this dock.
            if (const Json* mark = Component(*d, "DockMark"); mark && mark->contains("rope")) dock.owners = {Last((*mark)["rope"])};
            b.docks.push_back(dock);
        }
    }
    // Taken before the anchors are appended; later it would count them as board pins.
    b.boardPins = b.pins.size();
    if (const Json* backing = Child(*board, "Backing"))
        for (auto& s : backing->value("children", Json::array())) {
            const Json* box = Component(s, "BoxCollider");
            if (!box) continue;
            Box strip;
            strip.centre = Position(s);
            double deg = 0;
            if (s["transform"].contains("rotation")) deg = s["transform"]["rotation"][2].get<double>();
            // The third rotation entry is an angle in degrees: 0 lays the strip along x, 90 along
            // y.
            strip.axis = {std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)};
            strip.halfLength = (*box)["size"][0].get<double>() / 2;
            strip.halfWidth = (*box)["size"][1].get<double>() / 2;
            b.strips.push_back(strip);
            const Json* mesh = Component(s, "MeshRenderer");
            // A strip counts as drawn unless its mesh has a colour with zero alpha; a missing mesh
            // or colour means drawn. One drawn strip is enough to make the track visible.
            if (!mesh || !mesh->contains("color") || (*mesh)["color"][3].get<double>() > 0) b.anyStripDrawn = true;
        }
    b.hidden = !b.strips.empty() && !b.anyStripDrawn;
    for (auto& r : ropes->value("children", Json::array())) {
        const Json* pr = Component(r, "PullRope");
        if (!pr) continue;
        Rope rope;
        rope.name = r.value("name", "");
        rope.anchor = Position(r);
        rope.budget = pr->value("m_ropeLength", 30.0);
        rope.color = pr->value("m_ropeColor", Json());
        if (pr->contains("m_pullRope")) rope.pair = Last((*pr)["m_pullRope"]);
        for (auto& req : pr->value("requiredPins", Json::array())) {
            std::string path = req.get<std::string>();
            // Paths through an anchor's own pin are left out, so the list holds board pin names
            // without their folders.
            if (path.find("/Anchor/Pin") == std::string::npos) rope.required.push_back(Last(path));
        }
        b.ropes.push_back(rope);
        if (r.contains("overrides") && r["overrides"].contains("Anchor/Pin/Dock")) {
            const Json& o = r["overrides"]["Anchor/Pin/Dock"];
            // The anchor's dock is off unless the override switches it on, hence the default of
            // false.
            if (o.value("active", false)) {
                Dock dock{rope.name + "/Anchor", rope.anchor + Position(o), Json(), {}};
                if (const Json* sr = Component(o, "SpriteRenderer"); sr && sr->contains("color")) dock.tint = (*sr)["color"];
                if (const Json* mark = Component(o, "DockMark"); mark && mark->contains("rope")) dock.owners = {Last((*mark)["rope"])};
                b.docks.push_back(dock);
            }
        }
    }
    // One anchor per rope in the order of the ropes, which keeps the index rule of boardPins true.
    for (auto& r : b.ropes) b.pins.push_back({r.name + "/Anchor", r.anchor});
    if (b.ropes.empty()) {
        error = "the scene has no ropes";
        return false;
    }
    // A dock belongs to the rope it names, else to the rope of its colour; a dock of no rope's
    // colour takes any rope.
    for (auto& d : b.docks) {
        // Two ropes of the same colour both become owners, so either may use the dock. If no
        // colour matches, the list stays empty, which Takes reads as open to any rope.
        if (!d.owners.empty()) continue;
        for (auto& r : b.ropes)
            if (SameColour(d.tint, r.color)) d.owners.push_back(r.name);
    }
    return true;
}

// One taut route of one rope into one dock, within budget. Finish creates it and Judge decides
// whether it also passes the win rule; both kinds are kept, as the score needs the failing ones
// too.
struct Candidate {
    std::vector<int> pins;  // indices into Board::pins
    int dock = -1;
    double length = 0;
    std::vector<P2> points;  // anchor, bends, handle end
    bool fits = false;       // lights the required pins and stays over the track
    uint64_t zoneMask = 0;   // zones its samples cross (first 64)
    std::vector<int> zonesHit;
};

// Depth-first search over pin sequences for a single rope. The constructor prepares lookup tables,
// Run does one walk and leaves the results in found. It keeps references to the board and the
// rope, so the board must outlive it.
class Search {
public:
    Search(const Board& b, size_t ropeIndex) : b_(b), r_(b.ropes[ropeIndex]), self_(ropeIndex) {
        for (size_t i = 0; i < b.docks.size(); ++i)
            if (b.docks[i].Takes(r_.name)) docks_.push_back(static_cast<int>(i));
        for (auto& req : r_.required)
            for (size_t i = 0; i < b.boardPins; ++i)
                if (b.pins[i].name == req) required_.push_back(static_cast<int>(i));
        maxDepth_ = static_cast<int>(r_.required.size()) + kExtraDepth;
        // Which straight pieces are free of other pins, worked out once: the walk asks often.
        size_t n = b.pins.size();
        // A flat table with a row for each starting pin: with 5 pins, the piece from pin 2 to pin
        // 3 is at 2 * 5 + 3 = 13. The diagonal stays false.
        pinClear_.assign(n * n, false);
        dockClear_.assign(n * b.docks.size(), false);
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j)
                if (i != j) pinClear_[i * n + j] = Clear(b.pins[i].at, b.pins[j].at, static_cast<int>(i), static_cast<int>(j));
            // Only the starting pin is skipped, so the pin a dock stands by still blocks a piece
            // that passes too near it.
            for (size_t d = 0; d < b.docks.size(); ++d)
                dockClear_[i * b.docks.size() + d] = Clear(b.pins[i].at, b.docks[d].at, static_cast<int>(i), -1);
        }
        // The first piece starts at the anchor, where the path has no last pin to look up, so it
        // needs a table of its own.
        anchorClear_.assign(n, false);
        for (size_t j = 0; j < n; ++j) anchorClear_[j] = Clear(r_.anchor, b.pins[j].at, -1, static_cast<int>(j));
    }

    void Run() {
        std::vector<int> path;
        // With an empty path there is no bend to test yet, so passing the anchor as both previous
        // and current point does no harm.
        Walk(path, r_.anchor, r_.anchor, 0.0);
    }

    std::vector<Candidate> found;
    bool exhausted = false;  // the node limit cut the search short

private:
    // The two skipped indices are the ends of the piece, which would otherwise block themselves at
    // distance zero; -1 skips none.
    bool Clear(P2 a, P2 c, int skipA, int skipB) const {
        for (size_t i = 0; i < b_.pins.size(); ++i) {
            if (static_cast<int>(i) == skipA || static_cast<int>(i) == skipB) continue;
            if (i == b_.boardPins + self_) continue;  // the rope's own anchor
            if (PointSegmentDistance(b_.pins[i].at, a, c) < kClearance) return false;
        }
        return true;
    }
    // Going straight on has cosine 1 and fails, while a right-angle turn has cosine 0 and passes.
    // Comparing with the root of the multiplied squared lengths avoids a division, and a piece of
    // no length counts as no bend.
    static bool Wraps(P2 prev, P2 p, P2 nxt) {
        // The turn is at least kMinWrapDegrees: the cosine between the two ways is at most its cosine.
        static const double kMaxCos = std::cos(kMinWrapDegrees * kPi / 180);
        P2 a = p - prev, c = nxt - p;
        double la = Dot(a, a), lc = Dot(c, c);
        if (la < 1e-18 || lc < 1e-18) return false;
        return Dot(a, c) <= kMaxCos * std::sqrt(la * lc);
    }
    // Distances of the walk by a square root, exact on every platform (the C library's hypot
    // need not be).
    static double Far(P2 a, P2 b) {
        P2 d = a - b;
        return std::sqrt(Dot(d, d));
    }
    // The least that could remain after p, used to cut hopeless branches early. With no dock to
    // aim for it returns 1e9, which puts any ordinary budget out of reach.
    double NearestDock(P2 p) const {
        double best = 1e9;
        for (int d : docks_) best = std::min(best, Far(p, b_.docks[static_cast<size_t>(d)].at));
        return best;
    }

    // Extends the path by one pin per level, trying the docks first and then the further pins. The
    // path is one shared vector: each push is undone after the recursive call, so the caller finds
    // it as it was.
    void Walk(std::vector<int>& path, P2 prev, P2 cur, double centreLength) {
        if (++nodes_ > kNodeLimit) {
            exhausted = true;
            return;
        }
        int curIndex = path.empty() ? -1 : path.back();
        for (int d : docks_) {
            P2 at = b_.docks[static_cast<size_t>(d)].at;
            // A route ends in the dock by its own last pin, or by the anchor itself.
            if (path.empty()) continue;
            // Here the last pin in the path is never the one the dock stands by: the rope has to
            // come from another pin.
            if (b_.docks[static_cast<size_t>(d)].pin == b_.pins[static_cast<size_t>(curIndex)].name) continue;
            // Only now is the point after the current pin known, so this is where the bend at that
            // pin can be tested.
            if (!Wraps(prev, cur, at) || !dockClear_[static_cast<size_t>(curIndex) * b_.docks.size() + static_cast<size_t>(d)]) continue;
            Finish(path, d);
        }
        // Checked after the docks, so a path of full depth can still end in one but cannot grow.
        if (static_cast<int>(path.size()) >= maxDepth_) return;
        for (size_t q = 0; q < b_.pins.size(); ++q) {
            int qi = static_cast<int>(q);
            // Other ropes' anchors may be wrapped like board pins, but not the rope's own.
            if (q == b_.boardPins + self_) continue;
            if (std::find(path.begin(), path.end(), qi) != path.end()) continue;
            P2 at = b_.pins[q].at;
            double next = centreLength + Far(cur, at);
            // With a budget of 10, 8 used up to this pin and 3 more to the nearest dock, the total
            // of 11 rules the pin out.
            if (next + NearestDock(at) > r_.budget) continue;
            if (!path.empty() && !Wraps(prev, cur, at)) continue;
            bool clear = curIndex < 0 ? anchorClear_[q] : pinClear_[static_cast<size_t>(curIndex) * b_.pins.size() + q];
            if (!clear) continue;
            path.push_back(qi);
            Walk(path, cur, at, next);
            path.pop_back();
            // The pin has been popped already, so the path is in order while the search unwinds.
            if (exhausted) return;
        }
    }

    void Finish(const std::vector<int>& path, int dock) {
        // The docked rope's taut shape as the builder measures it: bends just outside the pins,
        // the handle's end a little short of the dock.
        std::vector<P2> chain{r_.anchor};
        for (int i : path) chain.push_back(b_.pins[static_cast<size_t>(i)].at);
        P2 dockAt = b_.docks[static_cast<size_t>(dock)].at;
        chain.push_back(dockAt);
        std::vector<P2> pts{chain[0]};
        // The side of each bend comes from the pin centres in the chain, not from neighbours
        // already shifted, so one offset does not influence the next.
        for (size_t i = 1; i + 1 < chain.size(); ++i)
            pts.push_back(chain[i] + BoardBuilder::OuterSide(chain[i - 1], chain[i], chain[i + 1]) * BoardBuilder::kBendOffset);
        // Steps back from the dock towards the last bend, the latest point in the list at this
        // moment.
        pts.push_back(dockAt + Norm(pts.back() - dockAt) * BoardBuilder::kHandleInDock);
        double length = PolylineLength(pts);
        // The walk measured between centres, which is only a rough guide; this length, with
        // offsets and handle, is the one held against the budget.
        if (length > r_.budget) return;
        Candidate c;
        c.pins = path;
        c.dock = dock;
        c.length = length;
        c.points = pts;
        Judge(c);
        found.push_back(std::move(c));
    }

    // Each early return leaves fits false. A missing required pin ends it at once, before the
    // costlier sampling.
    void Judge(Candidate& c) const {
        for (int req : required_)
            if (std::find(c.pins.begin(), c.pins.end(), req) == c.pins.end()) return;
        // Samples as the win checker takes them: every point and seven between each pair.
        std::vector<P2> samples = c.points;
        // With seven samples between two points they lie at 1/8, 2/8 and so on to 7/8 of the way;
        // the ends are already in the list.
        for (size_t i = 0; i + 1 < c.points.size(); ++i)
            for (int k = 1; k <= BoardBuilder::kCheckBetweenPoints; ++k)
                samples.push_back(c.points[i] + (c.points[i + 1] - c.points[i]) * (k / (BoardBuilder::kCheckBetweenPoints + 1.0)));
        // A set, because many samples fall in the same zone, and the combining must count a zone
        // once per route.
        std::set<int> hit;
        for (P2 s : samples) {
            bool inside = false;
            for (auto& strip : b_.strips)
                if (strip.Contains(s)) inside = true;
            for (size_t z = 0; z < b_.zones.size(); ++z)
                if (b_.zones[z].Contains(s)) {
                    // A zone counts as allowed ground too, so a sample inside one passes even
                    // where no strip lies.
                    inside = true;
                    hit.insert(static_cast<int>(z));
                }
            if (!inside) return;
        }
        c.fits = true;
        c.zonesHit.assign(hit.begin(), hit.end());
    }

    const Board& b_;
    const Rope& r_;
    size_t self_;
    std::vector<int> docks_, required_;
    int maxDepth_ = 0;
    int nodes_ = 0;
    std::vector<bool> pinClear_, dockClear_, anchorClear_;
};

// Values below 1 are raised to 1, so a count of zero gives 0 instead of minus infinity.
double Log2(double v) { return std::log2(std::max(1.0, v)); }

}  // namespace

// Rounds only what is written: a length of 1.23456 appears as 1.235, while the report keeps its
// full value. The error key appears only when there is an error.
Json SolveReport::ToJson() const {
    Json j = Json::object();
    j["solvable"] = solvable;
    Json rs = Json::array();
    for (auto& r : routes) {
        Json o = Json::object();
        o["rope"] = r.rope;
        Json steps = Json::array();
        for (auto& s : r.steps) steps.push_back(Json{{"pin", s.pin}, {"side", s.side > 0 ? "right" : "left"}});
        o["pins"] = steps;
        o["dock"] = r.dock;
        o["length"] = std::round(r.length * 1000) / 1000;
        rs.push_back(o);
    }
    j["routes"] = rs;
    j["winningChoices"] = winningChoices;
    j["candidates"] = candidates;
    j["winningRoutes"] = winningRoutes;
    j["decoys"] = decoys;
    j["coupled"] = coupled;
    j["hiddenTrack"] = hiddenTrack;
    j["tightness"] = std::round(tightness * 1000) / 1000;
    j["difficulty"] = std::round(difficulty * 100) / 100;
    j["confirmed"] = confirmed;
    if (!error.empty()) j["error"] = error;
    return j;
}

SolveReport BoardSolver::Solve(const Json& scene) { return Solve(scene, Options{}); }

SolveReport BoardSolver::Solve(const Json& scene, const Options& options) {
    SolveReport rep;
    Board b;
    // An unreadable scene gives a report with the error set and the rest at its defaults, so
    // solvable is false.
    if (!ReadBoard(scene, b, rep.error)) return rep;
    rep.hiddenTrack = b.hidden;
    std::vector<std::vector<Candidate>> all, winning;
    for (size_t i = 0; i < b.ropes.size(); ++i) {
        Search s(b, i);
        s.Run();
        std::vector<Candidate> w;
        for (auto& c : s.found)
            if (c.fits) w.push_back(c);
        // Shortest first. The numbers in choice and best are positions in this sorted order, so
        // the lists must not be reordered afterwards.
        std::sort(w.begin(), w.end(), [](const Candidate& x, const Candidate& y) { return x.length < y.length; });
        // Read before the move below, which gives the list away.
        rep.candidates.push_back(static_cast<int>(s.found.size()));
        rep.winningRoutes.push_back(static_cast<int>(w.size()));
        all.push_back(std::move(s.found));
        winning.push_back(std::move(w));
    }
    // One winning route per rope: own docks apart, shared budgets kept, every zone crossed.
    size_t n = b.ropes.size();
    // The index of the rope named as its pair, or -1. It is set only for the rope that does the
    // naming, so a pair has to name both ways to be known on both sides.
    std::vector<int> partner(n, -1);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && b.ropes[i].pair == b.ropes[j].name) partner[i] = static_cast<int>(j);
    std::vector<int> choice(n, -1), best;
    double bestLength = 1e18;
    // A count rather than a flag: when two chosen routes cross a zone and one is taken back, the
    // count falls from 2 to 1 and the zone stays covered.
    std::vector<int> zoneCount(b.zones.size(), 0);
    // Chooses a route for rope i, given those of ropes 0 to i - 1, and recurses to the next. At i
    // == n a choice is complete and wins if no zone is left uncrossed.
    std::function<void(size_t, double)> pick = [&](size_t i, double total) {
        if (rep.winningChoices >= kChoiceLimit) return;
        if (i == n) {
            for (int c : zoneCount)
                if (c == 0) return;
            ++rep.winningChoices;
            // Strictly shorter, so the first of several equally long choices stays.
            if (total < bestLength) {
                bestLength = total;
                best = choice;
            }
            return;
        }
        for (size_t k = 0; k < winning[i].size(); ++k) {
            const Candidate& c = winning[i][k];
            bool ok = true;
            for (size_t j = 0; j < i; ++j)
                if (winning[j][static_cast<size_t>(choice[j])].dock == c.dock) ok = false;
            int p = partner[i];
            // A partner is checked once its own route is chosen, that is, when it comes earlier in
            // the order. With a budget of 20, a partner at 12 and this route at 9 make 21 and the
            // route is refused.
            if (ok && p >= 0 && static_cast<size_t>(p) < i &&
                winning[static_cast<size_t>(p)][static_cast<size_t>(choice[static_cast<size_t>(p)])].length + c.length >
                    b.ropes[i].budget + 1e-9)
                ok = false;
            if (!ok) continue;
            choice[i] = static_cast<int>(k);
            for (int z : c.zonesHit) ++zoneCount[static_cast<size_t>(z)];
            pick(i + 1, total + c.length);
            for (int z : c.zonesHit) --zoneCount[static_cast<size_t>(z)];
        }
        choice[i] = -1;
    };
    pick(0, 0);
    // With the track hidden the player has only the pins to go by: such a board must have one
    // winning choice, not several.
    rep.solvable = !best.empty() && (!b.hidden || rep.winningChoices == 1);

    // The score: how much a person has to think through.
    std::set<int> onWinning, plausible;
    // Takes the pins of each rope's winning routes, not just the chosen ones, so a pin used by any
    // of them is no decoy.
    for (size_t i = 0; i < n; ++i) {
        for (auto& c : winning[i])
            for (int p : c.pins) onWinning.insert(p);
    }
    double tight = 0;
    for (size_t i = 0; i < n; ++i) {
        for (auto& c : all[i]) {
            // Plausible: the route lights the rope's required pins (the way a player tries).
            bool lightsAll = true;
            for (auto& req : b.ropes[i].required) {
                bool has = false;
                for (int p : c.pins)
                    if (b.pins[static_cast<size_t>(p)].name == req) has = true;
                if (!has) lightsAll = false;
            }
            if (lightsAll)
                for (int p : c.pins)
                    if (static_cast<size_t>(p) < b.boardPins) plausible.insert(p);
        }
        // A paired rope adds its partner's length, as both draw on one budget: 8 and 7 against 20
        // give 0.75. Without a solution the need is 0, and so is the tightness.
        double need = rep.solvable ? winning[i][static_cast<size_t>(best[i])].length : 0;
        if (partner[i] >= 0 && rep.solvable)
            need += winning[static_cast<size_t>(partner[i])][static_cast<size_t>(best[static_cast<size_t>(partner[i])])].length;
        tight += b.ropes[i].budget > 0 ? need / b.ropes[i].budget : 0;
    }
    for (int p : plausible)
        if (!onWinning.count(p)) ++rep.decoys;
    // Never a division by zero, since reading a board without ropes fails.
    rep.tightness = tight / static_cast<double>(n);
    for (size_t i = 0; i < n; ++i)
        if (partner[i] >= 0 || rep.winningRoutes[i] > 1) ++rep.coupled;
    double branching = 0;
    size_t requiredPins = 0;
    for (size_t i = 0; i < n; ++i) {
        // A rope with 7 candidates adds log2(8) = 3, one with none adds 0.
        branching += Log2(1.0 + rep.candidates[i]);
        requiredPins += b.ropes[i].required.size();
    }
    // Two ropes with 3 required pins and 7 candidates each way of counting per rope give 0.8 +
    // 0.45 + 0.45 * 6 = 3.95, if there are no decoys or coupled ropes, the tightness is at most
    // 0.6, the track is drawn and one choice wins.
    rep.difficulty = 0.4 * static_cast<double>(n) + 0.15 * static_cast<double>(requiredPins) + 0.45 * branching +
                     0.6 * rep.decoys + 0.4 * rep.coupled + 3.0 * std::max(0.0, rep.tightness - 0.6) +
                     (rep.hiddenTrack ? 1.5 : 0.0) - 0.3 * Log2(static_cast<double>(rep.winningChoices));
    auto toRoute = [&](size_t i, const Candidate& c) {
        SolveReport::Route route;
        route.rope = b.ropes[i].name;
        std::vector<P2> chain{b.ropes[i].anchor};
        for (int p : c.pins) chain.push_back(b.pins[static_cast<size_t>(p)].at);
        chain.push_back(b.docks[static_cast<size_t>(c.dock)].at);
        // The chain starts with the anchor, so pin k sits at chain[k + 1] between its two
        // neighbours, which decide the side.
        for (size_t k = 0; k < c.pins.size(); ++k)
            route.steps.push_back({b.pins[static_cast<size_t>(c.pins[k])].name,
                                   static_cast<int>(BoardBuilder::PassSide(chain[k], chain[k + 1], chain[k + 2]))});
        route.dock = b.docks[static_cast<size_t>(c.dock)].pin;
        route.length = c.length;
        return route;
    };
    // Filled before the return below, so an unsolvable board still reports the routes that work
    // for single ropes.
    for (size_t i = 0; i < n; ++i) {
        rep.winning.emplace_back();
        for (auto& c : winning[i]) rep.winning.back().push_back(toRoute(i, c));
    }
    if (!rep.solvable) return rep;
    for (size_t i = 0; i < n; ++i) rep.routes.push_back(toRoute(i, winning[i][static_cast<size_t>(best[i])]));
    if (options.confirmByPlay) {
        BoardPlayer::Result played = BoardPlayer::Play(scene, RouteScript(scene, rep.routes));
        rep.confirmed = played.won;
        // The stored solution is tried only after the solver's own drag has failed, so confirmed
        // can also mean that the stored one won.
        if (!rep.confirmed && !options.storedSolution.empty())
            rep.confirmed = BoardPlayer::Play(scene, options.storedSolution).won;
    }
    return rep;
}

// Reads the scene again and finds pins, ropes and docks by the names in the routes, so the routes
// must come from the same scene. An unreadable scene gives an empty script.
std::string BoardSolver::RouteScript(const Json& scene, const std::vector<SolveReport::Route>& routes) {
    Board b;
    std::string error;
    if (!ReadBoard(scene, b, error)) return "";
    auto pinAt = [&](const std::string& name) {
        for (auto& p : b.pins)
            if (p.name == name) return p.at;
        return P2{};
    };
    std::string out = "# The solver's routes.\n";
    for (auto& r : routes) {
        P2 anchor{};
        for (auto& rope : b.ropes)
            if (rope.name == r.rope) anchor = rope.anchor;
        P2 dock{};
        // The pin name alone may not be enough, so the dock must also take this rope.
        for (auto& d : b.docks)
            if (d.pin == r.dock && d.Takes(r.rope)) dock = d.at;
        std::vector<P2> chain{anchor};
        for (auto& s : r.steps) chain.push_back(pinAt(s.pin));
        chain.push_back(dock);
        std::vector<P2> way;
        // Each pin is passed on an arc set by its two neighbours in the chain. The 0.24 and 45
        // equal the swing BoardSource::Parse falls back on.
        for (size_t i = 1; i + 1 < chain.size(); ++i)
            for (P2 w : BoardBuilder::SwingArc(chain[i - 1], chain[i], chain[i + 1], 0.24, 45)) way.push_back(w);
        way.push_back(dock);
        out += "# " + r.rope + "\n";
        for (auto& l : BoardBuilder::DragLines(anchor, way, BoardBuilder::kSolutionStep, BoardBuilder::kTargetAboveFinger)) out += l + "\n";
        // Each rope is released before the next drag starts, so the ropes move one at a time in
        // the order of the routes.
        out += "frames 20\nrelease\nframes 20\n";
    }
    out += "frames 30\n";
    return out;
}

}  // namespace puzzle
