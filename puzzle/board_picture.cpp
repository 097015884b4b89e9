// BoardPicture: the flat SVG picture of a board's shape.
#include "puzzle/board_picture.h"

#include <cstdio>
#include <map>
#include <set>

#include "puzzle/board_builder.h"
#include "puzzle/content_json.h"

namespace puzzle {
namespace {

using engine::Json;

// Side of the square picture in pixels; Canvas puts the middle of the board at kSize / 2 = 100.
// Svg writes its 200 by 200 header and the tile's rectangle as literals, so a change here has to
// be made there too.
constexpr int kSize = 200;
constexpr double kInner = 150;   // the shape's longer side, in pixels
constexpr double kOutline = 5.0; // stroke of the shape, pixels

// Svg looks up "bg" here before it tries Colour, and it dereferences the "sky" entry unchecked as
// the default tile, so that entry has to stay.
const std::vector<std::pair<std::string, std::string>>& Backgrounds() {
    static const std::vector<std::pair<std::string, std::string>> b = {
        {"sky", "#CFE9F7"},   {"mint", "#D4F0DF"}, {"sand", "#F8E7C8"},  {"rose", "#F9DCE3"},
        {"lilac", "#E6DDF6"}, {"peach", "#FCDCC8"}, {"lemon", "#F7F0C2"}, {"night", "#3B4A6B"},
    };
    return b;
}
// Names for shapes and details. "sky" is also a background name but with another colour, so the
// table searched first decides which one a caller gets. Svg dereferences "red" unchecked as the
// default fill.
const std::vector<std::pair<std::string, std::string>>& Palette() {
    static const std::vector<std::pair<std::string, std::string>> p = {
        {"red", "#E5533D"},   {"blue", "#3D8BE5"},  {"green", "#3FAE5A"}, {"yellow", "#EDB12E"},
        {"purple", "#9A5BD3"}, {"orange", "#F0852D"}, {"teal", "#22ADA2"},  {"pink", "#E65A9A"},
        {"brown", "#9A6A44"}, {"white", "#FFFFFF"}, {"dark", "#33313B"},  {"grey", "#9AA3AE"},
        {"cream", "#FFF4DC"}, {"sky", "#8CCBF0"},   {"leaf", "#7CC66B"},  {"gold", "#F5C542"},
    };
    return p;
}
// The result points into one of the static tables, so it stays valid after the call; null means no
// entry has exactly this name.
const std::string* Find(const std::vector<std::pair<std::string, std::string>>& t, const std::string& k) {
    for (auto& [n, v] : t)
        if (n == k) return &v;
    return nullptr;
}

// Scales each channel by f and cuts off the fraction, which gives a shape's outline from its fill.
// "#E5533D" is 229, 83, 61; times 0.62 that becomes 141, 51, 37, so "#8D3325". A short form is
// doubled first: "#FFF" becomes FFFFFF and then "#9E9E9E".
std::string Darker(const std::string& hex, double f = 0.62) {
    std::string h = hex[0] == '#' ? hex.substr(1) : hex;
    if (h.size() == 3) h = std::string{h[0], h[0], h[1], h[1], h[2], h[2]};
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::stoi(h.substr(i * 2, 2), nullptr, 16) * f);
    char b[16];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c[0], c[1], c[2]);
    return b;
}

// What Python's str() gives for a JSON value read from a source.
std::string Text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    // Floats have to be tested before the general number case: is_number() is true for them as
    // well, and the integer branch would turn an opacity of 0.5 into 0.
    if (v.is_number_float()) return ContentJson::Number(v.get<double>());
    if (v.is_number()) return std::to_string(v.get<long long>());
    return v.dump();
}
// Python truthiness of an optional source entry.
bool Truthy(const Json& o, const char* key) {
    if (!o.is_object() || !o.contains(key)) return false;
    const Json& v = o[key];
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    // An empty string counts as not given, so "fill": "" leads to the default colour just as a
    // missing key does.
    if (v.is_string() || v.is_array() || v.is_object()) return !v.empty();
    return true;
}
// A value of another type gives the empty string, which Colour then replaces with its fallback.
std::string Str(const Json& o, const char* key) {
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

// The points of a detail in board units. Poly and line give their vertices; circle and rect give
// two opposite corners of their bounds, which is enough for Canvas because it only takes minima
// and maxima. A circle [1, 2, 0.5] gives (0.5, 1.5) and (1.5, 2.5). Entries are read without type
// tests, so Check has to have accepted the picture.
std::vector<P2> DetailPoints(const Json& d) {
    std::vector<P2> out;
    for (const char* k : {"poly", "line"})
        if (d.contains(k)) {
            for (auto& p : d[k]) out.push_back({p[0].get<double>(), p[1].get<double>()});
            return out;
        }
    if (d.contains("circle")) {
        double x = d["circle"][0], y = d["circle"][1], r = d["circle"][2];
        return {{x - r, y - r}, {x + r, y + r}};
    }
    if (d.contains("rect")) {
        double x = d["rect"][0], y = d["rect"][1], w = d["rect"][2], h = d["rect"][3];
        return {{x, y}, {x + w, y + h}};
    }
    return out;
}

// Maps board units to pixels with one scale for both axes, so shapes keep their proportions. Pins
// spanning x -2..3 and y 0..4 have their centre at (0.5, 2) and the scale 150 / 5 = 30; the pin
// (3, 4) then lands at X = 100 + 2.5 * 30 = 175 and Y = 100 - 2 * 30 = 40.
class Canvas {
public:
    Canvas(const BoardBuilder& b, const std::vector<P2>& extra) {
        std::vector<P2> pts;
        // Every pin of the source counts towards the frame, whether or not a rope touches it.
        for (auto& [n, p] : b.Source().pins) pts.push_back(p);
        pts.insert(pts.end(), extra.begin(), extra.end());
        double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
        for (P2 p : pts) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        cx_ = (x0 + x1) / 2, cy_ = (y0 + y1) / 2;
        // The lower bound avoids a division by zero when all points coincide; such a point simply
        // lands in the centre of the picture.
        scale_ = kInner / std::max({x1 - x0, y1 - y0, 1e-3});
    }
    double X(double v) const { return ContentJson::Round(kSize / 2.0 + (v - cx_) * scale_, 1); }
    // Board y grows upwards and SVG y downwards, hence the minus sign.
    double Y(double v) const { return ContentJson::Round(kSize / 2.0 - (v - cy_) * scale_, 1); }
    // For sizes such as radii and stroke widths: scaled only, without the centre offset that X and
    // Y apply.
    double Len(double v) const { return ContentJson::Round(v * scale_, 1); }
    std::string Pts(const std::vector<P2>& points) const {
        std::string out;
        for (size_t i = 0; i < points.size(); ++i)
            out += (i ? " " : "") + ContentJson::Number(X(points[i].x)) + "," + ContentJson::Number(Y(points[i].y));
        return out;
    }

private:
    double cx_ = 0, cy_ = 0, scale_ = 1;
};

std::string N(double v) { return ContentJson::Number(v); }
std::string F1(double v) { return ContentJson::Fixed(v, 1); }

}  // namespace

// The palette is searched before the backgrounds, so "sky" gives the palette's blue here. The
// fallback serves empty text only; an unknown name is returned unchanged.
std::string BoardPicture::Colour(const std::string& text, const std::string& fallback) {
    if (text.empty()) return fallback;
    if (const std::string* p = Find(Palette(), text)) return *p;
    if (const std::string* b = Find(Backgrounds(), text)) return *b;
    return text;
}

// Walks from rope to rope by looking up each dock among the anchors, and puts every rope into
// exactly one path. Three ropes A to B, B to C and C to A give one closed list that starts at A
// and holds the run pins between; without the last rope the list is open and ends with C.
void BoardPicture::Shapes(const BoardBuilder& board, std::vector<std::vector<std::string>>& closed,
                          std::vector<std::vector<std::string>>& open) {
    using Rope = BoardBuilder::BuiltRope;
    const auto& ropes = board.Ropes();
    std::map<std::string, const Rope*> byAnchor;
    std::set<std::string> dockedInto;
    for (auto& r : ropes) {
        byAnchor[r.src->anchor] = &r;
        dockedInto.insert(r.src->dock);
    }
    // Start open paths at ropes no other rope leads into, so a path is drawn whole.
    std::vector<const Rope*> order;
    for (auto& r : ropes)
        if (!dockedInto.count(r.src->anchor)) order.push_back(&r);
    // The second pass picks up ropes that form loops, where each anchor is also a dock and the
    // first pass finds no start. Ropes already walked are skipped through used.
    for (auto& r : ropes) order.push_back(&r);
    std::set<std::string> used;
    for (const Rope* start : order) {
        if (used.count(start->src->name)) continue;
        std::vector<std::string> seq;
        const Rope* cur = start;
        while (true) {
            // Marked before the next rope is looked up, so a rope that docks at its own anchor is
            // recognised as a closed loop and the walk cannot run forever.
            used.insert(cur->src->name);
            seq.push_back(cur->src->anchor);
            seq.insert(seq.end(), cur->src->run.begin(), cur->src->run.end());
            auto nx = byAnchor.find(cur->src->dock);
            // No rope starts at this dock, so the path ends here, and the dock is added as its
            // last point.
            if (nx == byAnchor.end()) {
                seq.push_back(cur->src->dock);
                open.push_back(seq);
                break;
            }
            if (used.count(nx->second->src->name)) {
                // Back at the starting rope the outline is closed, and its first pin is not
                // repeated because an SVG polygon closes itself. Meeting any other used rope ends
                // an open path on that rope's anchor.
                if (nx->second == start) {
                    closed.push_back(seq);
                } else {
                    seq.push_back(cur->src->dock);
                    open.push_back(seq);
                }
                break;
            }
            cur = nx->second;
        }
    }
}

// Has to accept a board before Svg draws it, since the drawing code reads coordinates and sizes as
// numbers without testing them. A board without a picture or without details passes.
bool BoardPicture::Check(const BoardBuilder& board, std::string& error) {
    const Json& pic = board.Source().picture;
    if (!pic.is_object() || !pic.contains("details")) return true;
    if (!pic["details"].is_array()) {
        error = board.Source().where + ": the picture's details are not a list";
        return false;
    }
    auto numbers = [](const Json& v, size_t n) {
        if (!v.is_array() || v.size() != n) return false;
        for (auto& x : v)
            if (!x.is_number()) return false;
        return true;
    };
    for (auto& d : pic["details"]) {
        bool known = false, ok = true;
        if (d.is_object()) {
            for (const char* k : {"poly", "line"})
                if (d.contains(k)) {
                    known = true;
                    ok = d[k].is_array();
                    for (auto& p : d[k]) ok = ok && numbers(p, 2);
                }
            if (d.contains("circle")) known = true, ok = numbers(d["circle"], 3);
            if (d.contains("rect")) known = true, ok = numbers(d["rect"], 4);
            // Both are optional, but Svg reads them as doubles when the key is present, so even a
            // null is refused.
            for (const char* k : {"width", "round"})
                if (d.contains(k) && !d[k].is_number()) ok = false;
        }
        // Tested before ok, so an entry that is not an object gets this message too.
        if (!known) {
            error = board.Source().where + ": a picture detail needs poly, line, circle or rect";
            return false;
        }
        if (!ok) {
            error = board.Source().where + ": a picture detail's points or sizes are not numbers";
            return false;
        }
    }
    return true;
}

// SVG paints in document order, so the order of the blocks is the layering: tile, shadows, closed
// shapes, open paths, then details on top.
std::string BoardPicture::Svg(const BoardBuilder& board) {
    const BoardSource& src = board.Source();
    const Json pic = src.picture.is_object() ? src.picture : Json::object();
    const Json details = pic.contains("details") ? pic["details"] : Json::array();
    std::vector<P2> extra;
    // Only details marked "extend" widen the frame; the others are drawn at the scale the pins set
    // and leave it unchanged.
    for (auto& d : details)
        if (Truthy(d, "extend"))
            for (P2 p : DetailPoints(d)) extra.push_back(p);
    Canvas cv(board, extra);
    std::string bgName = pic.contains("bg") ? Text(pic["bg"]) : "sky";
    const std::string* bgKnown = Find(Backgrounds(), bgName);
    // A null or empty "bg" ends up as the sky tile; text that names no background goes through
    // Colour and may be a palette name or a raw colour.
    std::string bg = bgKnown ? *bgKnown : Colour(Truthy(pic, "bg") ? bgName : "", *Find(Backgrounds(), "sky"));
    std::string fill = Colour(Truthy(pic, "fill") ? Str(pic, "fill") : "", *Find(Palette(), "red"));
    std::vector<std::string> fills;
    // Entries match closed shapes by index, so an entry that is not a string still takes its
    // place, with a default colour.
    if (pic.contains("fills"))
        for (auto& f : pic["fills"]) fills.push_back(Colour(f.is_string() ? f.get<std::string>() : "", "#E5533D"));
    std::string picStroke = Truthy(pic, "stroke") ? Str(pic, "stroke") : "";
    std::string stroke = Colour(picStroke, Darker(fill));
    std::vector<std::vector<std::string>> closed, open;
    Shapes(board, closed, open);
    auto at = [&](const std::string& n) { return *src.Pin(n); };
    std::string out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">\n";
    out += "  <title>" + src.title + "</title>\n";
    out += "  <rect x=\"4\" y=\"4\" width=\"192\" height=\"192\" rx=\"30\" fill=\"" + bg + "\"/>\n";
    out += "  <rect x=\"4\" y=\"4\" width=\"192\" height=\"192\" rx=\"30\" fill=\"none\" stroke=\"#FFFFFF\" "
           "stroke-opacity=\"0.55\" stroke-width=\"4\"/>\n";
    // A soft shadow under the shape sets it on the tile.
    for (auto& names : closed) {
        std::vector<P2> pts;
        // The offset is in board units and so grows with the shape: at scale 30 it is 1.5 pixels
        // right and 2.4 down. All shadows are written before the first shape, so none falls on a
        // neighbouring one.
        for (auto& n : names) pts.push_back({at(n).x + 0.05, at(n).y - 0.08});
        out += "  <polygon points=\"" + cv.Pts(pts) +
               "\" fill=\"#000000\" fill-opacity=\"0.12\" stroke=\"#000000\" stroke-opacity=\"0.12\" stroke-width=\"" +
               F1(kOutline) + "\" stroke-linejoin=\"round\"/>\n";
    }
    for (size_t i = 0; i < closed.size(); ++i) {
        std::string f = i < fills.size() ? fills[i] : fill;
        // Without a stroke in the picture, each shape gets an outline darkened from its own fill,
        // not from the common one.
        std::string s = Colour(picStroke, Darker(f));
        std::vector<P2> pts;
        for (auto& n : closed[i]) pts.push_back(at(n));
        out += "  <polygon points=\"" + cv.Pts(pts) + "\" fill=\"" + f + "\" stroke=\"" + s + "\" stroke-width=\"" +
               F1(kOutline) + "\" stroke-linejoin=\"round\"/>\n";
    }
    for (auto& names : open) {
        std::vector<P2> pts;
        for (auto& n : names) pts.push_back(at(n));
        // Open paths have no fill to show them, so they are drawn thicker, at 5.0 * 2.2 = 11
        // pixels.
        out += "  <polyline points=\"" + cv.Pts(pts) + "\" fill=\"none\" stroke=\"" + stroke + "\" stroke-width=\"" +
               F1(kOutline * 2.2) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
    }
    for (auto& d : details) {
        std::string f = Truthy(d, "fill") ? Colour(Str(d, "fill"), "none") : "none";
        bool hasStroke = Truthy(d, "stroke");
        std::string s = hasStroke ? Colour(Str(d, "stroke"), "") : "";
        double sw = hasStroke ? cv.Len(d.contains("width") ? d["width"].get<double>() : 0.08) : 0;
        std::string common = " fill=\"" + f + "\"";
        if (hasStroke && !s.empty())
            common += " stroke=\"" + s + "\" stroke-width=\"" + F1(sw) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
        // Not tested with Truthy, because an opacity of 0 is a real value and has to be written.
        if (d.contains("opacity") && !d["opacity"].is_null()) common += " opacity=\"" + Text(d["opacity"]) + "\"";
        if (d.contains("poly")) {
            out += "  <polygon points=\"" + cv.Pts(DetailPoints(d)) + "\"" + common + "/>\n";
        } else if (d.contains("line")) {
            std::string ls = !s.empty() ? s : stroke;
            double lw = sw != 0 ? sw : cv.Len(0.12);
            out += "  <polyline points=\"" + cv.Pts(DetailPoints(d)) + "\" fill=\"none\" stroke=\"" + ls +
                   "\" stroke-width=\"" + F1(lw) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
        } else if (d.contains("circle")) {
            double x = d["circle"][0], y = d["circle"][1], r = d["circle"][2];
            out += "  <circle cx=\"" + N(cv.X(x)) + "\" cy=\"" + N(cv.Y(y)) + "\" r=\"" + N(cv.Len(r)) + "\"" + common + "/>\n";
        } else if (d.contains("rect")) {
            double x = d["rect"][0], y = d["rect"][1], w = d["rect"][2], h = d["rect"][3];
            double rx = cv.Len(d.contains("round") ? d["round"].get<double>() : 0.06);
            // The source gives the bottom left corner and SVG wants the top left, so the top edge
            // y + h is converted: [0, 1, 2, 0.5] starts at Y(1.5).
            out += "  <rect x=\"" + N(cv.X(x)) + "\" y=\"" + N(cv.Y(y + h)) + "\" width=\"" + N(cv.Len(w)) +
                   "\" height=\"" + N(cv.Len(h)) + "\" rx=\"" + N(rx) + "\"" + common + "/>\n";
        }
    }
    out += "</svg>\n";
    return out;
}

}  // namespace puzzle
