// SandboxBoard: the demo board's scene and solution.
#include "puzzle/sandbox_board.h"

#include <cmath>
#include <set>

#include "puzzle/board_builder.h"
#include "puzzle/content_json.h"

namespace puzzle {
namespace {

using engine::Json;

// Reads the demo board's JSON and makes from it a playable scene and a script that solves it.
// Parse comes first: it fills the pins, anchors, ropes and centre, makes paired ropes agree and
// checks the names, and the other methods rely on those checks. Chain and DockPosition turn a
// rope's names into points; Scene lays backing strips and win zones along them, and Solution turns
// the same points into drags. Scene and Solution leave the board unchanged, so either may be
// called first.
constexpr double kDockBeforePin = BoardBuilder::kDockBeforePin;
constexpr double kBackingWidth = BoardBuilder::kBackingWidth;
constexpr double kBackingDepth = BoardBuilder::kBackingDepth;
constexpr double kBackingZ = BoardBuilder::kBackingZ;
constexpr double kWaypointOut = 0.45;  // how far outside a pin the solution swings the handle
constexpr const char* kSandboxWinLine = "Level won";  // what the sandbox win logger writes

double R(double v, int places) { return ContentJson::Round(v, places); }
// The z is an integer, so ContentJson::Dump writes it as 0, while x and y come out as floats such
// as 1.5 or 0.0.
Json R4z(P2 p) { return Json::array({R(p.x, 4), R(p.y, 4), 0}); }

}  // namespace

// Pins and rope anchors share one set of names here, pins first. An unknown name gives (0, 0),
// which can't be told from a real position, so Parse checks the names in runs and docks before it
// looks up any of them.
P2 SandboxBoard::At(const std::string& name) const {
    for (auto& [n, p] : pins_)
        if (n == name) return p;
    for (auto& [n, p] : anchors_)
        if (n == name) return p;
    return {};
}

// Call it on a fresh board: pins, ropes and anchors are appended, not replaced, and after a
// failure they stay partly filled. Errors thrown by the JSON library inside the try block become
// the message in error.
bool SandboxBoard::Parse(const Json& src, std::string& error) {
    src_ = src;
    name_ = src.value("name", "sandbox");
    auto fail = [&](const std::string& m) {
        error = m;
        return false;
    };
    try {
        for (auto it = src["pins"].begin(); it != src["pins"].end(); ++it)
            pins_.emplace_back(it.key(), P2{it.value()[0].get<double>(), it.value()[1].get<double>()});
        for (auto& r : src["ropes"]) {
            Rope rope;
            rope.name = r["name"];
            rope.anchor = r["anchor"];
            rope.dock = r["dock"];
            rope.color = r.value("color", "");
            rope.length = r.value("length", Json());
            if (r.contains("pair") && r["pair"].is_string()) rope.pair = r["pair"];
            for (auto& p : r["run"]) rope.run.push_back(p);
            ropes_.push_back(rope);
            anchors_.emplace_back(rope.anchor, P2{r["at"][0].get<double>(), r["at"][1].get<double>()});
        }
    } catch (const std::exception& e) {
        return fail(std::string("the sandbox source is malformed (") + e.what() + ")");
    }
    // A rope's length budget and its colour (unless fully transparent) are copied to its paired
    // rope, so a pair shares one budget and one colour; the first rope of each pair gives them.
    std::set<std::string> done;
    // Marking both names as done stops the second rope from copying back when its turn comes. A
    // pair naming an unknown rope is passed over here and reported by the check further down.
    for (auto& r : ropes_) {
        if (r.pair.empty() || done.count(r.name)) continue;
        Rope* p = nullptr;
        for (auto& o : ropes_)
            if (o.name == r.pair) p = &o;
        if (!p) continue;
        p->length = r.length;
        std::string c = r.color.empty() || r.color[0] != '#' ? r.color : r.color.substr(1);
        // With the # removed, characters 6 and 7 are the alpha: #FF000000 leaves the partner its
        // own colour, while #FF0000 has no alpha and is copied.
        if (c.size() < 8 || (c.substr(6, 2) != "00")) p->color = r.color;
        done.insert(r.name);
        done.insert(r.pair);
    }
    std::set<std::string> seen;
    for (auto& [n, p] : pins_) seen.insert(n);
    std::set<std::string> anchorNames;
    // At searches the pins before the anchors, so an anchor sharing a pin's name would be looked
    // up at the pin's place, and of two equal anchors the second would never be found.
    for (size_t i = 0; i < ropes_.size(); ++i) {
        const std::string& a = ropes_[i].anchor;
        if (seen.count(a) || anchorNames.count(a)) return fail("anchor '" + a + "' of " + ropes_[i].name + " is not a new pin name");
        anchorNames.insert(a);
    }
    // Runs after all anchors are collected, because a run or dock may name the anchor of a rope
    // that comes later in the source.
    for (auto& r : ropes_) {
        std::vector<std::string> named = r.run;
        named.push_back(r.dock);
        for (auto& p : named)
            if (!seen.count(p) && !anchorNames.count(p)) return fail(r.name + " names unknown pin '" + p + "'");
        if (!r.pair.empty()) {
            bool known = false;
            for (auto& o : ropes_) known = known || o.name == r.pair;
            if (!known) return fail(r.name + " pairs with unknown rope '" + r.pair + "'");
        }
    }
    for (auto& d : src.value("distractors", Json::array()))
        if (!seen.count(d.get<std::string>())) return fail("unknown distractor '" + d.get<std::string>() + "'");
    for (auto& r : ropes_)
        // The zero point means "no target" to a rope: a dock there would never be reached.
        if (Length(DockPosition(r)) < 1e-3) return fail(r.name + " docks at the world origin");
    // DockOwner returns the first rope that docks at a pin, so a second one there would get no
    // dock in the scene.
    std::set<std::string> docks;
    for (auto& r : ropes_) {
        if (docks.count(r.dock)) return fail("pin '" + r.dock + "' carries two docks");
        docks.insert(r.dock);
    }
    // The centre is the plain mean of these corners, not of the enclosed area. A rope doesn't add
    // its own dock pin, so where one rope docks at the next one's anchor, that corner counts once.
    std::vector<P2> outline;
    for (auto& r : ropes_) {
        outline.push_back(At(r.anchor));
        for (auto& p : r.run) outline.push_back(At(p));
    }
    double sx = 0, sy = 0;
    for (P2 p : outline) sx += p.x;
    for (P2 p : outline) sy += p.y;
    centre_ = {sx / static_cast<double>(outline.size()), sy / static_cast<double>(outline.size())};
    return true;
}

// Holds at least two points even when the run is empty, which DockPosition relies on when it reads
// the point before the last.
std::vector<P2> SandboxBoard::Chain(const Rope& r) const {
    std::vector<P2> c{At(r.anchor)};
    for (auto& p : r.run) c.push_back(At(p));
    c.push_back(At(r.dock));
    return c;
}

// Steps back from the dock pin toward the point before it: with the last stretch going from (0, 0)
// to (2, 0), the dock sits at (2 - kDockBeforePin, 0). If both points coincide, Norm gives zero
// and the dock lies on the pin.
P2 SandboxBoard::DockPosition(const Rope& r) const {
    std::vector<P2> c = Chain(r);
    return c.back() + Norm(c[c.size() - 2] - c.back()) * kDockBeforePin;
}

P2 SandboxBoard::Outward(P2 p, const P2* prev, const P2* nxt) const {
    // Away from the centre of the shape, averaged with the edge normals.
    P2 n = Norm(p - centre_);
    if (prev && nxt) {
        // With both neighbours given, the centre only decides the side. For p = (1, 1), prev = (1,
        // -1), next = (-1, 1) and the centre at the origin, the edge normals are (1, 0) and (0, 1)
        // and the result is the diagonal (0.71, 0.71). Walking the corner the other way gives the
        // opposite vector, which the sign test flips back.
        P2 e1 = Norm(p - *prev), e2 = Norm(*nxt - p);
        P2 cand = Norm(P2{e1.y, -e1.x} + P2{e2.y, -e2.x});
        if (Dot(cand, n) < 0) cand = cand * -1;
        // Where the path doubles back on itself the normals cancel to zero, and the direction from
        // the centre stays in use.
        if (Length(cand) > 0) n = cand;
    }
    return n;
}

// The last stretch of a rope ends at its dock instead of the dock pin, so strips and zones cover
// just the part the rope will lie on.
std::vector<std::pair<P2, P2>> SandboxBoard::Stretches() const {
    std::vector<std::pair<P2, P2>> out;
    for (auto& r : ropes_) {
        std::vector<P2> pts = Chain(r);
        pts.back() = DockPosition(r);
        for (size_t i = 0; i + 1 < pts.size(); ++i) out.emplace_back(pts[i], pts[i + 1]);
    }
    return out;
}

// Points into ropes_, so the result holds only while that list is unchanged; null means no rope
// ends at this pin.
const SandboxBoard::Rope* SandboxBoard::DockOwner(const std::string& pin) const {
    for (auto& r : ropes_)
        if (r.dock == pin) return &r;
    return nullptr;
}

// The parts refer to each other by path, such as Ropes/NAME and Board/Pins/NAME, so renaming a
// node here means changing those strings too. Nodes made from a prefab give components as an
// object keyed by type; plain nodes give an array whose entries carry a type.
Json SandboxBoard::Scene(bool withRoot) const {
    Json objects = Json::array();
    objects.push_back(BoardBuilder::CameraObject(Json::array({0, 0, -10}), src_.value("camera", Json(4.2)), Json()));
    if (withRoot) {
        // A board played on its own: the root only lends its catalogs (disabled, it never starts
        // the menu/level flow).
        Json root = Json::object();
        root["type"] = "GameManager";
        root["enabled"] = false;
        root["stringSkins"] = "catalogs/string_skins.json";
        root["boardSkins"] = "catalogs/board_skins.json";
        root["pinSkins"] = "catalogs/pin_skins.json";
        root["QuitPopUp"] = "QuitPopUpCanvas/QuitPopUp";
        objects.push_back(Json{{"name", "Root"}, {"components", Json::array({root})}});
    }
    // The back key with no screen open offers to quit.
    objects.push_back(Json{{"prefab", "prefabs/ui/quit_pop_up.json"}});
    Json board = Json::object();
    board["name"] = "Board";
    board["children"] = Json::array({BoardBuilder::Background(Json::array({0, 0, 1}), Json::array({5.2, 6.6}))});
    Json backing = Json::object();
    backing["name"] = "Backing";
    backing["layer"] = "WinCheck";
    backing["children"] = Json::array();
    int i = 0;
    for (auto& [a, b] : Stretches()) {
        P2 mid = (a + b) * 0.5, d = b - a;
        double ang = std::atan2(d.y, d.x) * 180.0 / 3.14159265358979323846;
        // The extra width lets a strip reach half of kBackingWidth past both ends, so neighbouring
        // strips overlap at a corner. A stretch from (0, 0) to (0, 2) gets its middle at (0, 1),
        // an angle of 90 and a length of 2 + kBackingWidth.
        double lng = Length(d) + kBackingWidth;
        Json box = Json::object();
        box["type"] = "BoxCollider";
        box["center"] = Json::array({0, 0, kBackingZ});
        box["size"] = Json::array({R(lng, 4), kBackingWidth, kBackingDepth});
        Json mesh = Json::object();
        mesh["type"] = "MeshRenderer";
        mesh["shape"] = "RoundedRect";
        mesh["size"] = Json::array({R(lng, 4), kBackingWidth * 0.8});
        // Half of the drawn width, which makes the ends fully round. The visible strip is narrower
        // than its collider, 0.8 against 1.
        mesh["cornerRadius"] = kBackingWidth * 0.4;
        mesh["color"] = Json::array({0.3, 0.2, 0.14, 0.13});
        mesh["sortingOrder"] = -5;
        Json strip = Json::object();
        strip["name"] = "Strip" + std::to_string(i++);
        strip["layer"] = "WinCheck";
        strip["transform"] = {{"position", R4z(mid)}, {"rotation", Json::array({0, 0, R(ang, 3)})}};
        strip["components"] = Json::array({box, mesh});
        backing["children"].push_back(strip);
    }
    board["children"].push_back(backing);
    Json zones = Json::array();
    // One box at the middle of each stretch. They are components of the Pins node itself, which
    // has no transform of its own, so board positions serve as their centres.
    for (auto& [a, b] : Stretches()) {
        Json z = Json::object();
        z["type"] = "BoxCollider";
        z["center"] = R4z((a + b) * 0.5);
        z["size"] = Json::array({0.5, 0.5, 0.4});
        zones.push_back(z);
    }
    Json pins = Json::object();
    pins["name"] = "Pins";
    pins["layer"] = "WinCheck";
    pins["components"] = zones;
    pins["children"] = Json::array();
    for (auto& [n, p] : pins_) {
        Json node = Json::object();
        node["name"] = n;
        node["prefab"] = "prefabs/pin.json";
        node["transform"] = {{"position", R4z(p)}};
        if (const Rope* owner = DockOwner(n)) {
            Json dock = Json::object();
            dock["prefab"] = "prefabs/dock.json";
            dock["name"] = "Dock";
            // The dock is a child of the pin, so its position is written relative to it: a pin at
            // (2, 0) approached from the left has its dock at (-kDockBeforePin, 0).
            dock["transform"] = {{"position", R4z(DockPosition(*owner) - p)}};
            dock["components"] = {{"DockMark", {{"rope", "Ropes/" + owner->name}}}};
            node["children"] = Json::array({dock});
        }
        pins["children"].push_back(node);
    }
    board["children"].push_back(pins);
    objects.push_back(board);

    Json ropes = Json::object();
    ropes["name"] = "Ropes";
    ropes["components"] = Json::array({Json{{"type", "CompletionVerifier"}, {"checkBetweenPoints", 3}},
                                       Json{{"type", "SandboxWinLogger"}}});
    ropes["children"] = Json::array();
    for (auto& r : ropes_) {
        P2 at = At(r.anchor);
        // Starts with the rope's own anchor pin, which lives under the rope and not under
        // Board/Pins, then follows the run in order. The dock pin is left out.
        Json required = Json::array({"Ropes/" + r.name + "/Anchor/Pin"});
        for (auto& p : r.run) required.push_back("Board/Pins/" + p);
        Json fields = Json::object();
        // Kept as raw JSON from the source, so a rope without a length carries null here.
        fields["m_ropeLength"] = r.length;
        fields["m_ropeColor"] = BoardBuilder::Color(r.color);
        fields["requiredPins"] = required;
        if (!r.pair.empty()) fields["m_pullRope"] = "Ropes/" + r.pair;
        Json node = Json::object();
        node["name"] = r.name;
        node["prefab"] = "prefabs/rope.json";
        node["transform"] = {{"position", R4z(at)}};
        node["components"] = {{"PullRope", fields}};
        // The rope's anchor pin carries an inactive dock; a rope that ends here switches it on.
        if (const Rope* owner = DockOwner(r.anchor)) {
            Json o = Json::object();
            o["active"] = true;
            // Relative to the anchor, as with the docks on ordinary pins above. The owner is the
            // rope that ends here, usually a different one from r.
            o["transform"] = {{"position", R4z(DockPosition(*owner) - at)}};
            o["components"] = {{"DockMark", {{"rope", "Ropes/" + owner->name}}}};
            node["overrides"] = {{"Anchor/Pin/Dock", o}};
        }
        ropes["children"].push_back(node);
    }
    objects.push_back(ropes);
    return Json{{"objects", objects}};
}

std::string SandboxBoard::Solution() const {
    std::string out = "# Solution of level '" + name_ + "', written by tools/rope_level.py: every rope is dragged\n";
    out += "# around the outside of its run of pins and dropped into its dock.\n";
    for (auto& r : ropes_) {
        std::vector<P2> c = Chain(r), pts;
        // Covers the run pins alone, skipping the anchor at the front and the dock pin at the
        // back. An empty run adds no waypoint and the handle goes straight to the dock approach.
        for (size_t i = 1; i + 1 < c.size(); ++i) pts.push_back(c[i] + Outward(c[i], &c[i - 1], &c[i + 1]) * kWaypointOut);
        P2 dock = DockPosition(r);
        P2 prev = c[c.size() - 2], pin = c.back();
        // The dock lies on the line from prev to pin, so both edge normals agree and this point
        // sits 0.3 to the side of the last stretch, away from the centre. The handle then enters
        // the dock from outside the shape.
        pts.push_back(dock + Outward(dock, &prev, &pin) * 0.3);
        pts.push_back(dock);
        out += "# " + r.name + "\n";
        for (auto& l : BoardBuilder::DragLines(At(r.anchor), pts, BoardBuilder::kSolutionStep, BoardBuilder::kTargetAboveFinger)) out += l + "\n";
        // The handle is held still for 30 frames before the release, and 20 more pass before the
        // next rope is dragged.
        out += "frames 30\nrelease\nframes 20\n";
    }
    // A broken solution must fail its run: it ends by expecting the sandbox win logger's line.
    out += "frames 30\nexpect-log " + std::string(kSandboxWinLine) + "\n";
    return out;
}

}  // namespace puzzle
