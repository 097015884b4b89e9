// The solver and the generator: the slowest shipped level to solve (goal 1 s, the confirming play
// included) and the slowest board to generate over 50 seeds of each difficulty (goal 500 ms,
// the play that verifies it included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "puzzle/board_generator.h"
#include "puzzle/board_solver.h"

namespace {

namespace fs = std::filesystem;
// Content paths are joined onto this root, set at build time, so they don't hang on the working
// directory.
const fs::path kSource = PINSTRING_SOURCE_DIR;

// Copies the whole file unchanged through its stream buffer. A file that cannot be opened gives an
// empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The double-based milli duration keeps fractions, so 1500 microseconds come back as 1.5. t0 must
// come from the same steady clock.
double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

class Quiet : public engine::LogSink {
public:
    Quiet() { engine::Log::SetEchoToStderr(false); }
    void Write(const engine::LogEntry&) override {}
};

void BM_SolveShippedLevels(benchmark::State& state) {
    Quiet quiet;
    engine::Json build = engine::Json::parse(Read(kSource / "content/scenes.json"));
    for (auto _ : state) {
        double worst = 0, total = 0;
        int solved = 0, count = 0;
        // Starts at 1, so the first listed scene is left out of the timing.
        for (size_t i = 1; i < build["scenes"].size(); ++i) {
            // Only the bare name is kept, so an entry like "a/b.json" gives "b", used for both the
            // level and its solution.
            std::string name = fs::path(build["scenes"][i].get<std::string>()).stem().string();
            engine::Json scene = engine::Json::parse(Read(kSource / "content/scenes/levels" / (name + ".json")));
            puzzle::BoardSolver::Options options;
            options.storedSolution = Read(kSource / "content/scenes/levels" / (name + ".solution"));
            // The clock starts once both files are read and parsed, so worst and mean cover Solve
            // alone.
            auto t0 = std::chrono::steady_clock::now();
            puzzle::SolveReport r = puzzle::BoardSolver::Solve(scene, options);
            double ms = Ms(t0);
            worst = std::max(worst, ms);
            total += ms;
            // Adds 1 only when the level is both solvable and confirmed.
            solved += r.solvable && r.confirmed;
            ++count;
        }
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = total / count;
        state.counters["solved"] = solved;
    }
}
BENCHMARK(BM_SolveShippedLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Generate(benchmark::State& state) {
    Quiet quiet;
    int d = static_cast<int>(state.range(0));
    puzzle::BoardGenerator::Options options;
    options.verifyByPlay = true;
    for (auto _ : state) {
        double worst = 0, total = 0;
        // Fixed seeds make runs comparable; the mean below divides by the same 50.
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            puzzle::GeneratedBoard b;
            std::string error;
            auto t0 = std::chrono::steady_clock::now();
            puzzle::BoardGenerator::Generate(seed, d, options, b, error);
            double ms = Ms(t0);
            worst = std::max(worst, ms);
            total += ms;
        }
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = total / 50;
    }
}
// DenseRange includes both ends, giving five runs, each with its own counters over 50 boards.
BENCHMARK(BM_Generate)->ArgName("difficulty")->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
