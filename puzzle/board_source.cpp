// BoardSource: reading and writing a board's source.
#include "puzzle/board_source.h"

#include <fstream>
#include <sstream>

namespace puzzle {

// Converts a board's JSON source into a BoardSource and back. Load reads a file and hands the
// parsed JSON to Parse, which checks the shape of the parts it needs, fills in defaults and stops
// at the first problem with a message that begins with where the source came from. Colour names
// are replaced by hex values on the way in. ToJson leaves out optional values that equal their
// defaults, relying on Parse to put them back, so a default changed in one must be changed in the
// other.
const std::vector<std::pair<std::string, std::string>>& RopeColors() {
    // Built on the first call and shared after that, so the returned reference stays valid. The
    // order here is also the order of the names in the colour error.
    static const std::vector<std::pair<std::string, std::string>> colors = {
        {"red", "#E5533D"},    {"blue", "#3D8BE5"}, {"green", "#3FAE5A"}, {"yellow", "#EDB12E"},
        {"purple", "#9A5BD3"}, {"orange", "#F0852D"}, {"teal", "#22ADA2"}, {"pink", "#E65A9A"},
        {"brown", "#9A6A44"},  {"dark", "#4A4656"},
    };
    return colors;
}

namespace {

// Entries after the second are ignored, and out is left untouched on failure.
bool ReadPoint(const engine::Json& v, P2& out) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<double>(), v[1].get<double>()};
    return true;
}

// A missing key is fine and adds nothing; a key that holds something other than an object fails.
// Points read before a bad one stay in out.
bool ReadPoints(const engine::Json& src, const char* key, std::vector<std::pair<std::string, P2>>& out) {
    if (!src.contains(key)) return true;
    const engine::Json& m = src[key];
    if (!m.is_object()) return false;
    for (auto it = m.begin(); it != m.end(); ++it) {
        P2 p;
        if (!ReadPoint(it.value(), p)) return false;
        out.emplace_back(it.key(), p);
    }
    return true;
}

// Lets a source write names without quotes: the number 7 becomes the text "7".
std::string Str(const engine::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

bool BoardSource::Parse(const std::string& name, const engine::Json& src, const std::string& where, BoardSource& out,
                        std::string& error) {
    // Clears what an earlier parse left behind. After a failure out holds whatever was read up to
    // that point, so it should be used only on true.
    out = BoardSource{};
    out.name = name;
    out.where = where;
    if (!src.is_object()) {
        error = where + ": a level source is a JSON object";
        return false;
    }
    out.title = src.contains("title") ? Str(src["title"]) : name;
    if (!ReadPoints(src, "pins", out.pins) || !ReadPoints(src, "distractors", out.distractors)) {
        error = where + ": a pin is not an [x, y] pair of numbers";
        return false;
    }
    // Defaults for the whole level, replaced by its "swing" if it has one. Each rope starts from
    // these and may set its own.
    double levelRadius = 0.24, levelOvershoot = 45;
    if (src.contains("swing")) {
        const engine::Json& s = src["swing"];
        if (!s.is_array() || s.size() < 2 || !s[0].is_number() || !s[1].is_number()) {
            error = where + ": \"swing\" is not [radius, degrees]";
            return false;
        }
        levelRadius = s[0].get<double>();
        levelOvershoot = s[1].get<double>();
    }
    const engine::Json ropes = src.value("ropes", engine::Json::array());
    if (!ropes.is_array()) {
        error = where + ": \"ropes\" is not a list";
        return false;
    }
    for (size_t i = 0; i < ropes.size(); ++i) {
        const engine::Json& r = ropes[i];
        Rope rope;
        // The fallback follows the position in the list: index 0 is RopeA, index 2 is RopeC. The
        // name is settled first so that the errors below can mention it.
        rope.name = r.contains("name") ? Str(r["name"]) : std::string("Rope") + static_cast<char>('A' + i);
        for (const char* key : {"anchor", "run", "dock"}) {
            if (!r.is_object() || !r.contains(key)) {
                error = where + ": " + rope.name + " has no \"" + key + "\"";
                return false;
            }
        }
        rope.anchor = Str(r["anchor"]);
        rope.dock = Str(r["dock"]);
        if (!r["run"].is_array()) {
            error = where + ": " + rope.name + "'s run is not a list of pins";
            return false;
        }
        for (auto& p : r["run"]) rope.run.push_back(Str(p));
        rope.color = r.contains("color") ? Str(r["color"]) : "red";
        // After a match the colour starts with #, which no name in the table does, so it is
        // replaced at most once.
        for (auto& [n, hex] : RopeColors())
            if (rope.color == n) rope.color = hex;
        // Testing for empty first protects the look at the first character. Nine characters leave
        // room for two more digits after #RRGGBB.
        if (rope.color.empty() || rope.color[0] != '#' || (rope.color.size() != 7 && rope.color.size() != 9)) {
            std::string names;
            for (auto& [n, hex] : RopeColors()) names += (names.empty() ? "" : ", ") + n;
            error = where + ": " + rope.name + " has colour '" + rope.color + "', neither a rope colour (" + names +
                    ") nor #RRGGBB";
            return false;
        }
        if (r.contains("pair") && !r["pair"].is_null()) rope.pair = Str(r["pair"]);
        if (r.contains("slack")) {
            if (!r["slack"].is_number()) {
                error = where + ": " + rope.name + "'s slack is not a number";
                return false;
            }
            rope.slack = r["slack"].get<double>();
        }
        // A null length means the same as none, so the optional stays unset.
        if (r.contains("length") && !r["length"].is_null()) {
            if (!r["length"].is_number()) {
                error = where + ": " + rope.name + "'s length is not a number";
                return false;
            }
            rope.length = r["length"].get<double>();
        }
        rope.swingRadius = levelRadius;
        rope.swingOvershoot = levelOvershoot;
        if (r.contains("swing")) {
            const engine::Json& s = r["swing"];
            if (!s.is_array() || s.size() < 2 || !s[0].is_number() || !s[1].is_number()) {
                error = where + ": " + rope.name + "'s swing is not [radius, degrees]";
                return false;
            }
            rope.swingRadius = s[0].get<double>();
            rope.swingOvershoot = s[1].get<double>();
        }
        out.ropes.push_back(std::move(rope));
    }
    // Zero or a value that is not a number leaves the spacing unset instead of failing.
    if (src.contains("zoneSpacing") && src["zoneSpacing"].is_number() && src["zoneSpacing"].get<double>() != 0)
        out.zoneSpacing = src["zoneSpacing"].get<double>();
    out.hideTrack = src.value("hideTrack", false);
    if (src.contains("picture")) out.picture = src["picture"];
    if (src.contains("tutorial") && !src["tutorial"].is_null()) out.tutorial = src["tutorial"];
    return true;
}

bool BoardSource::Load(const std::string& path, const std::string& name, BoardSource& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    engine::Json src;
    // The parser reports bad text by throwing; it becomes an ordinary error here, with the path in
    // front.
    try {
        src = engine::Json::parse(ss.str());
    } catch (const std::exception& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return Parse(name, src, path, out, error);
}

// Colours come out as the hex values Parse stored, so a source that said "red" is written back as
// #E5533D.
engine::Json BoardSource::ToJson() const {
    engine::Json j = engine::Json::object();
    j["title"] = title;
    engine::Json p = engine::Json::object();
    for (auto& [n, at] : pins) p[n] = engine::Json::array({at.x, at.y});
    j["pins"] = p;
    if (!distractors.empty()) {
        engine::Json d = engine::Json::object();
        for (auto& [n, at] : distractors) d[n] = engine::Json::array({at.x, at.y});
        j["distractors"] = d;
    }
    engine::Json rs = engine::Json::array();
    for (size_t i = 0; i < ropes.size(); ++i) {
        const Rope& r = ropes[i];
        engine::Json o = engine::Json::object();
        // Left out when it is the name Parse would derive from the same position. Moving a rope in
        // the list can therefore make its name appear.
        if (r.name != std::string("Rope") + static_cast<char>('A' + i)) o["name"] = r.name;
        o["anchor"] = r.anchor;
        o["run"] = r.run;
        o["dock"] = r.dock;
        o["color"] = r.color;
        if (!r.pair.empty()) o["pair"] = r.pair;
        // A fixed length takes precedence: when it is set, the slack is not written.
        if (r.length) o["length"] = *r.length;
        else if (r.slack != 1.35) o["slack"] = r.slack;
        // Compared with the built-in defaults, not with a level's own swing, which is not kept. A
        // level swing of [0.3, 60] is thus written on each rope that took it over.
        if (r.swingRadius != 0.24 || r.swingOvershoot != 45) o["swing"] = engine::Json::array({r.swingRadius, r.swingOvershoot});
        rs.push_back(o);
    }
    j["ropes"] = rs;
    if (zoneSpacing) j["zoneSpacing"] = *zoneSpacing;
    if (hideTrack) j["hideTrack"] = true;
    if (!picture.empty()) j["picture"] = picture;
    if (tutorial) j["tutorial"] = *tutorial;
    return j;
}

// Looks among the pins only, not the distractors. The pointer leads into the vector, so adding or
// removing pins may invalidate it; an unknown name gives null.
const P2* BoardSource::Pin(const std::string& n) const {
    for (auto& [k, p] : pins)
        if (k == n) return &p;
    return nullptr;
}

// The first rope of that name wins, and the pointer holds only as long as the list of ropes is
// unchanged.
const BoardSource::Rope* BoardSource::RopeNamed(const std::string& n) const {
    for (auto& r : ropes)
        if (r.name == n) return &r;
    return nullptr;
}

}  // namespace puzzle
