// TutorialClip: the demonstration's drag clip and prefab instance.
#include "puzzle/tutorial_clip.h"

#include <cmath>

#include "puzzle/content_json.h"

namespace puzzle {
namespace {

using engine::Json;

// Turns a rope's route into the JSON of the demonstration. InstanceNode joins start, via points
// and target into one list; DragController cuts that list short of the target, smooths it and
// samples it at eased distances to get timed keys for "Handle". The resulting controller goes into
// the instance node as its Animator component. The functions share no state.
constexpr const char* kPrefab = "prefabs/tutorial.json";
constexpr double kPreroll = 0.6;     // the handle rests on the start while the finger comes down
constexpr double kStopShort = 0.14;  // the drag lets go this far short of the target
constexpr int kSamplesPerUnit = 10;

// A smooth curve through the points (uniform Catmull-Rom), densely sampled.
std::vector<P2> CatmullRom(const std::vector<P2>& points, int perUnit) {
    // Fewer than three points come back unchanged, so a route without via points is a straight
    // line. Repeating the first and last point gives the end segments the four points the formula
    // needs.
    if (points.size() < 3) return points;
    std::vector<P2> ext{points.front()};
    ext.insert(ext.end(), points.begin(), points.end());
    ext.push_back(points.back());
    std::vector<P2> out{points.front()};
    for (size_t i = 1; i + 2 < ext.size(); ++i) {
        P2 p0 = ext[i - 1], p1 = ext[i], p2 = ext[i + 1], p3 = ext[i + 2];
        // A segment 1.25 long gets 12 samples, a tiny one still gets 2. k starts at 1 because t =
        // 1 lands on p2, the next segment's p1, and the joint would otherwise appear twice.
        int n = std::max(2, static_cast<int>(Dist(p1, p2) * perUnit));
        for (int k = 1; k <= n; ++k) {
            double t = static_cast<double>(k) / n, t2 = t * t, t3 = t * t * t;
            auto c = [&](double a0, double a1, double a2, double a3) {
                return 0.5 * ((2 * a1) + (-a0 + a2) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t2 +
                              (-a0 + 3 * a1 - 3 * a2 + a3) * t3);
            };
            out.push_back({c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return out;
}

double Ease(double u) { return u * u * (3 - 2 * u); }

}  // namespace

Json TutorialClip::DragController(std::vector<P2> pts, double speed) {
    // The drag must not come within reach of the target before it lets go: the demonstration
    // counts the handle as arrived within 0.01 of the target, and the clip would still move it.
    P2 end = pts.back();
    while (pts.size() > 2 && Dist(pts[pts.size() - 2], end) <= 2 * kStopShort) pts.erase(pts.end() - 2);
    P2 before = pts[pts.size() - 2];
    double d = Dist(before, end);
    // At distance 1, f is 0.86 and the drag ends 0.14 short. When the start is already within
    // 0.14, the end stays put, as f would be zero or negative.
    if (d > kStopShort) {
        double f = (d - kStopShort) / d;
        pts.back() = {before.x + (end.x - before.x) * f, before.y + (end.y - before.y) * f};
    }
    std::vector<P2> curve = CatmullRom(pts, kSamplesPerUnit);
    std::vector<double> lengths{0.0};
    for (size_t i = 0; i + 1 < curve.size(); ++i) lengths.push_back(lengths.back() + Dist(curve[i], curve[i + 1]));
    double total = lengths.back();
    // The speed must be above zero. 2.2 units at 1.1 per second take 2 s, so 40 keys follow the
    // preroll, the last at 2.6 s.
    double duration = std::max(0.6, total / speed);
    Json keys = Json::array();
    keys.push_back(Json::array({0.0, curve[0].x, curve[0].y, 0.0}));
    keys.push_back(Json::array({kPreroll, curve[0].x, curve[0].y, 0.0}));
    int count = std::max(8, static_cast<int>(duration * 20));
    size_t j = 0;
    for (int k = 1; k <= count; ++k) {
        // The eased distance never shrinks as k grows, so j only moves forward. Its bound keeps j
        // + 1 inside the table, and a span of zero length uses its first point instead of dividing
        // by zero.
        double s = Ease(static_cast<double>(k) / count) * total;
        while (j + 2 < lengths.size() && lengths[j + 1] < s) ++j;
        double span = lengths[j + 1] - lengths[j];
        double u = span <= 0 ? 0.0 : (s - lengths[j]) / span;
        double x = curve[j].x + (curve[j + 1].x - curve[j].x) * u;
        double y = curve[j].y + (curve[j + 1].y - curve[j].y) * u;
        keys.push_back(Json::array({ContentJson::Round(kPreroll + duration * k / count, 4), ContentJson::Round(x, 4),
                                    ContentJson::Round(y, 4), 0.0}));
    }
    // Read back from the rounded last key, so the clip's end and the Release event share that
    // key's time.
    double length = keys.back()[0].get<double>();
    Json track = Json::object();
    track["target"] = "Handle";
    track["property"] = "localPosition";
    track["keys"] = keys;
    Json fade = Json::object();
    fade["target"] = "Handle";
    fade["property"] = "color";
    fade["keys"] = Json::array({Json::array({0, 1, 1, 1, 0}), Json::array({0.3, 1, 1, 1, 1})});
    Json clip = Json::object();
    clip["length"] = length;
    clip["tracks"] = Json::array({track, fade});
    Json ev = Json::object();
    ev["time"] = length;
    ev["function"] = "Release";
    clip["events"] = Json::array({ev});
    Json state = Json::object();
    state["name"] = "Drag";
    state["loop"] = false;
    state["clip"] = clip;
    Json controller = Json::object();
    controller["defaultState"] = "Drag";
    controller["states"] = Json::array({state});
    return controller;
}

Json TutorialClip::InstanceNode(P2 start, const std::vector<P2>& via, P2 target, const std::string& snap,
                                std::optional<double> seconds, const Json& color, double speed) {
    std::vector<P2> pts{start};
    pts.insert(pts.end(), via.begin(), via.end());
    pts.push_back(target);
    Json node = Json::object();
    node["name"] = "Tutorial";
    node["prefab"] = kPrefab;
    Json components = Json::object();
    components["Animator"] = {{"controller", DragController(pts, speed)}};
    node["components"] = components;
    Json overrides = Json::object();
    overrides["StartPoint"] = {{"transform", {{"position", Json::array({start.x, start.y, 0})}}}};
    overrides["Handle"] = {{"transform", {{"position", Json::array({start.x, start.y, 0})}}}};
    overrides["Target"] = {{"transform", {{"position", Json::array({target.x, target.y, 0})}}}};
    node["overrides"] = overrides;
    if (!color.is_null()) node["components"]["LineRenderer"] = {{"startColor", color}, {"endColor", color}};
    // An empty snap or absent seconds leaves its field out; with neither, no Tutorial entry is
    // written.
    if (!snap.empty() || seconds) {
        Json fields = Json::object();
        if (!snap.empty()) fields["m_snappingPoint"] = snap;
        if (seconds) fields["m_seconds"] = *seconds;
        node["components"]["Tutorial"] = fields;
    }
    return node;
}

}  // namespace puzzle
