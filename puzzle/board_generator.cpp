// BoardGenerator: outline, ropes, decoys, budgets and picture, kept when it measures right.
#include "puzzle/board_generator.h"

#include <algorithm>
#include <cmath>

#include "puzzle/board_builder.h"
#include "puzzle/board_player.h"
#include "puzzle/board_random.h"
#include "puzzle/content_json.h"
#include "puzzle/outline_library.h"

namespace puzzle {
namespace {

using engine::Json;

constexpr double kPi = 3.141592653589793;
// Half extents of the box that Place fits an outline into, 4.2 wide and 5.0 high, centred on the
// origin. Decoys may stand 0.3 outside it.
constexpr double kBoardHalfW = 2.1, kBoardHalfH = 2.5;  // where a shape's pins may stand

// What each level asks of a board: ropes, decoys, slack, hidden track, a shared budget.
struct Level {
    // Generate redraws outlines up to 32 times to land in this range, then keeps the last one
    // drawn whatever its size.
    int minPins, maxPins;  // the outline's size: the main source of a board's search
    int minRopes, maxRopes;
    int minDecoys, maxDecoys;
    int slackLo, slackHi;  // hundredths
    int hideChance;        // in 4
    int pairChance;        // in 4
};
// Indexed by difficulty - 1, so Generate checks the range before it reads a row. Slack 145 to 155
// means a rope may be 1.45 to 1.55 times the length it needs; lower rows leave less to spare.
const Level kLevels[5] = {
    {3, 6, 1, 2, 0, 0, 145, 155, 0, 0},
    {4, 8, 2, 2, 0, 1, 135, 145, 0, 0},
    {6, 10, 2, 3, 1, 2, 125, 135, 1, 0},
    {7, 12, 3, 4, 2, 3, 118, 126, 3, 1},
    {8, 14, 3, 5, 3, 4, 110, 118, 4, 2},
};

// Generate shuffles these and gives rope r entry r, so the list must hold at least as many colours
// as the largest maxRopes.
const char* const kColors[] = {"red", "blue", "green", "yellow", "purple", "orange", "teal", "pink", "brown"};
const char* const kBackgrounds[] = {"sky", "mint", "sand", "rose", "lilac", "peach", "lemon"};
const char* const kFills[] = {"red", "blue", "green", "yellow", "purple", "orange", "teal", "pink", "gold", "leaf", "sky"};

double Snap(double v) { return std::nearbyint(v * 100) / 100; }

// The outline turned, mirrored and scaled onto the board, snapped to hundredths.
std::vector<P2> Place(const OutlineLibrary::Outline& o, BoardRandom& rng) {
    std::vector<P2> pts = o.points;
    // Upright shapes tilt by at most 8 degrees and are not mirrored; the others may take any
    // whole-degree turn.
    double turn = o.upright ? rng.Range(-8, 8) : rng.Range(0, 359);
    bool mirror = !o.upright && rng.Chance(1, 2);
    double c = BoardCos(turn * kPi / 180), s = BoardSin(turn * kPi / 180);
    for (P2& p : pts) {
        if (mirror) p.x = -p.x;
        // Both coordinates are computed from the old point before the assignment. Setting p.x
        // first would feed the turned x into p.y.
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (P2 p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // The tighter direction decides, so the shape keeps its proportions. A shape 2 wide and 2 high
    // gets min(4.2 / 2, 5.0 / 2) = 2.1, then shrinks to 86 to 100 percent of that.
    double scale = std::min(2 * kBoardHalfW / (x1 - x0), 2 * kBoardHalfH / (y1 - y0)) * rng.Hundredths(86, 100);
    P2 mid{(x0 + x1) / 2, (y0 + y1) / 2};
    for (P2& p : pts) p = {Snap((p.x - mid.x) * scale), Snap((p.y - mid.y) * scale)};
    // Counter-clockwise, so every board runs the same way round.
    double area = 0;
    // Shoelace sum, twice the signed area: its sign gives the winding and its size does not matter
    // here.
    for (size_t i = 0; i < pts.size(); ++i) area += Cross(pts[i], pts[(i + 1) % pts.size()]);
    if (area < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}

// 0 gives A, 25 gives Z, 26 gives A1 and 27 gives B1, so no two indices share a name.
std::string PinName(int i) {
    std::string n;
    n += static_cast<char>('A' + i % 26);
    if (i >= 26) n += std::to_string(i / 26);
    return n;
}

// Where a decoy would catch a plausible wrong route: just outside a stretch (a rope swung wide),
// inside a corner (a route cutting it), or on the chord a rope would take to skip a pin.
P2 DecoySpot(const std::vector<P2>& pts, BoardRandom& rng) {
    size_t n = pts.size();
    size_t i = static_cast<size_t>(rng.Below(n));
    P2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
    P2 centre{};
    // The mean of the corners, which need not be the middle of the area. All three cases take
    // their inward or outward direction from it.
    for (P2 p : pts) centre = centre + p * (1.0 / static_cast<double>(n));
    switch (rng.Range(0, 2)) {
        case 0: {
            P2 mid = (a + b) * 0.5;
            P2 out = Norm(mid - centre);
            return mid + out * rng.Hundredths(55, 80);
        }
        case 1: return b + Norm(centre - b) * rng.Hundredths(65, 95);
        default: return (a + c) * 0.5 + Norm(centre - (a + c) * 0.5) * rng.Hundredths(0, 30);
    }
}

// Compares only the pins and their order, not the dock.
bool SameRun(const SolveReport::Route& route, const BoardSource::Rope& rope) {
    if (route.steps.size() != rope.run.size()) return false;
    for (size_t i = 0; i < rope.run.size(); ++i)
        if (route.steps[i].pin != rope.run[i]) return false;
    return true;
}

}  // namespace

// Generate treats the band as low inclusive and high exclusive, so a score on an edge belongs to
// the harder level: difficulty 3 covers 7.0 up to but not including 9.0. The last band is open in
// practice.
void BoardGenerator::Band(int difficulty, double& low, double& high) {
    static const double edges[6] = {0.0, 5.0, 7.0, 9.0, 11.5, 1e9};
    int d = std::clamp(difficulty, 1, 5);
    low = edges[d - 1];
    high = edges[d];
}

// The list is filled on the first call and kept in a static, so the returned pointer stays valid
// after the call.
const char* const* BoardGenerator::ShapeNames(int& count) {
    static std::vector<const char*> names;
    if (names.empty())
        for (int i = 0; i < OutlineLibrary::Count(); ++i) names.push_back(OutlineLibrary::Name(i));
    count = static_cast<int>(names.size());
    return names.data();
}

bool BoardGenerator::Generate(uint64_t seed, int difficulty, GeneratedBoard& out, std::string& error) {
    return Generate(seed, difficulty, Options{}, out, error);
}

bool BoardGenerator::Generate(uint64_t seed, int difficulty, const Options& options, GeneratedBoard& out,
                              std::string& error) {
    if (difficulty < 1 || difficulty > 5) {
        error = "the difficulty is 1 to 5";
        return false;
    }
    const Level& lv = kLevels[difficulty - 1];
    double low, high;
    Band(difficulty, low, high);
    // Seed and difficulty together fix the whole run; the multiplication wraps at 64 bits. All
    // attempts draw from this one stream, so adding, removing or reordering a draw changes what
    // existing seeds produce.
    BoardRandom rng(seed * 0x100000001B3ull + static_cast<uint64_t>(difficulty));
    std::string lastReason = "no candidate";
    for (int attempt = 1; attempt <= options.maxAttempts; ++attempt) {
        OutlineLibrary::Outline outline;
        for (int pick = 0; pick < 32; ++pick) {
            outline = OutlineLibrary::Make(static_cast<int>(rng.Below(static_cast<uint64_t>(OutlineLibrary::Count()))), rng);
            int size = static_cast<int>(outline.points.size());
            if (size >= lv.minPins && size <= lv.maxPins) break;
        }
        std::vector<P2> pts = Place(outline, rng);
        int n = static_cast<int>(pts.size());
        // Each rope takes at least two pins, so n / 2 caps the count: 5 pins allow 2 ropes even
        // when 3 were drawn.
        int ropes = std::min(rng.Range(lv.minRopes, lv.maxRopes), n / 2);
        if (ropes < 1) continue;

        BoardSource src;
        src.name = options.name;
        src.where = options.name;
        src.title = options.title.empty() ? outline.name : options.title;
        for (int i = 0; i < n; ++i) src.pins.emplace_back(PinName(i), pts[static_cast<size_t>(i)]);
        // Anchors: `ropes` cut points round the outline, each rope at least two pins long.
        std::vector<int> cuts;
        int start = static_cast<int>(rng.Below(static_cast<uint64_t>(n)));
        std::vector<int> lengths(static_cast<size_t>(ropes), 2);
        // Hands the pins left over to random ropes, so the lengths add up to n. With 7 pins and 2
        // ropes, {2, 2} may grow to {3, 4}.
        for (int left = n - 2 * ropes; left > 0; --left) ++lengths[static_cast<size_t>(rng.Below(static_cast<uint64_t>(ropes)))];
        std::vector<const char*> colors(std::begin(kColors), std::end(kColors));
        rng.Shuffle(colors);
        int at = start;
        // Each rope docks at the next one's anchor, and the last comes back to the first because
        // the lengths add up to n. Lengths 3 and 4 from pin A give A, run B C, dock D, then D, run
        // E F G, dock A. A single rope docks at its own anchor.
        for (int r = 0; r < ropes; ++r) {
            BoardSource::Rope rope;
            rope.name = std::string("Rope") + static_cast<char>('A' + r);
            rope.anchor = PinName(at % n);
            for (int k = 1; k < lengths[static_cast<size_t>(r)]; ++k) rope.run.push_back(PinName((at + k) % n));
            at += lengths[static_cast<size_t>(r)];
            rope.dock = PinName(at % n);
            rope.color = colors[static_cast<size_t>(r)];
            for (auto& [name, hex] : RopeColors())
                if (rope.color == name) rope.color = hex;
            rope.slack = rng.Hundredths(lv.slackLo, lv.slackHi);
            src.ropes.push_back(rope);
        }
        if (ropes >= 2 && rng.Chance(lv.pairChance, 4)) {
            size_t a = static_cast<size_t>(rng.Below(static_cast<uint64_t>(ropes)));
            // The neighbour round the outline, wrapping from the last rope to the first.
            size_t b = (a + 1) % static_cast<size_t>(ropes);
            src.ropes[a].pair = src.ropes[b].name;
            src.ropes[b].color = src.ropes[a].color;
        }
        int decoys = rng.Range(lv.minDecoys, lv.maxDecoys);
        // d counts accepted decoys and tries counts draws, so a crowded board may end up with
        // fewer than asked for. The solver's decoy count is held against minDecoys further down.
        for (int d = 0, tries = 0; d < decoys && tries < 12; ++tries) {
            P2 p = DecoySpot(pts, rng);
            p = {Snap(p.x), Snap(p.y)};
            if (std::fabs(p.x) > kBoardHalfW + 0.3 || std::fabs(p.y) > kBoardHalfH + 0.3) continue;
            // Apart from every pin, so each decoy reads as a pin of its own.
            bool apart = true;
            for (auto& [name, at] : src.pins) apart = apart && Dist(at, p) >= 0.6;
            for (auto& [name, at] : src.distractors) apart = apart && Dist(at, p) >= 0.6;
            if (!apart) continue;
            // Tested on a copy, so a decoy that Prepare refuses leaves src as it was.
            BoardSource trial = src;
            trial.distractors.emplace_back("X" + std::to_string(d), p);
            BoardBuilder check;
            std::string why;
            if (!check.Prepare(trial, 0, false, why)) continue;
            src = trial;
            ++d;
        }
        src.hideTrack = rng.Chance(lv.hideChance, 4);
        src.picture = Json::object();
        src.picture["bg"] = kBackgrounds[rng.Below(std::size(kBackgrounds))];
        src.picture["fill"] = kFills[rng.Below(std::size(kFills))];

        // The builder holds its source by pointer, so src must stay alive and unchanged until
        // Solution and Picture have been called.
        BoardBuilder builder;
        std::string why;
        if (!builder.Prepare(src, 0, false, why)) {
            lastReason = why;
            continue;
        }
        Json scene = builder.Scene();
        BoardSolver::Options so;
        // Play is left to Verify, which runs only for a candidate that has passed every other
        // check.
        so.confirmByPlay = false;
        SolveReport report = BoardSolver::Solve(scene, so);
        if (!report.solvable) {
            lastReason = "the solver finds no winning route";
            continue;
        }
        if (report.difficulty < low || report.difficulty >= high) {
            lastReason = "difficulty " + ContentJson::Number(report.difficulty) + " is outside the band";
            continue;
        }
        // Decoys count where a route could plausibly go, not anywhere on the board.
        if (report.decoys < lv.minDecoys) {
            lastReason = "too few decoys on plausible routes";
            continue;
        }
        // The shortest winning choice must be the board's own: no shortcut wins.
        bool own = report.routes.size() == src.ropes.size();
        // Routes are matched to ropes by position, so both lists must run in the same order.
        for (size_t i = 0; own && i < src.ropes.size(); ++i) own = SameRun(report.routes[i], src.ropes[i]);
        if (!own) {
            lastReason = "a shorter route wins";
            continue;
        }
        GeneratedBoard board;
        board.seed = seed;
        board.difficulty = difficulty;
        board.source = src;
        board.scene = scene;
        board.solution = builder.Solution();
        board.picture = builder.Picture();
        board.report = report;
        board.attempts = attempt;
        if (options.verifyByPlay) {
            if (!Verify(board, why)) {
                lastReason = why;
                continue;
            }
            board.report.confirmed = true;
        }
        // The only write to out: on failure the caller's board is untouched.
        out = std::move(board);
        return true;
    }
    error = "no board for seed " + std::to_string(seed) + " at difficulty " + std::to_string(difficulty) + " in " +
            std::to_string(options.maxAttempts) + " tries (last: " + lastReason + ")";
    return false;
}

// Plays the scene with its own solution script. A play error is reported ahead of a missing win,
// since it is the more exact reason.
bool BoardGenerator::Verify(const GeneratedBoard& board, std::string& error) {
    BoardPlayer::Result r = BoardPlayer::Play(board.scene, board.solution);
    if (!r.error.empty()) {
        error = r.error;
        return false;
    }
    if (!r.won) {
        error = "the solution does not win in play";
        return false;
    }
    return true;
}

}  // namespace puzzle
