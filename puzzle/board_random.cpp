// BoardRandom: SplitMix64 and integer-based draws; a portable sine.
#include "puzzle/board_random.h"

#include <cmath>

namespace puzzle {

uint64_t BoardRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t BoardRandom::Below(uint64_t n) {
    // Rejects the top sliver that would make some results likelier.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = Next();
    while (v >= limit);
    return v % n;
}

int BoardRandom::Range(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<uint64_t>(hi - lo) + 1));
}

bool BoardRandom::Chance(int num, int den) { return static_cast<int>(Below(static_cast<uint64_t>(den))) < num; }

double BoardSin(double x) {
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kPi = 3.141592653589793;
    // Into [-pi, pi], then into [-pi/2, pi/2] by symmetry, then a Taylor series.
    double k = std::nearbyint(x / kTwoPi);
    x = x - k * kTwoPi;
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    double x2 = x * x, term = x, sum = x;
    for (int n = 1; n <= 11; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum = sum + term;
    }
    return sum;
}

double BoardCos(double x) { return BoardSin(x + 1.5707963267948966); }

}  // namespace puzzle
