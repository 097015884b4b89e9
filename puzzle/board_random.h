// BoardRandom: the generator's own pseudo-random numbers (SplitMix64) and draws made of integer
// arithmetic only, so a seed gives the same board with every compiler and standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace puzzle {

class BoardRandom {
public:
    explicit BoardRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next();
    // 0 .. n-1, unbiased (n > 0).
    uint64_t Below(uint64_t n);
    // lo .. hi inclusive.
    int Range(int lo, int hi);
    // True num times in den.
    bool Chance(int num, int den);
    // lo .. hi in steps of 1/100 (a whole number of hundredths, exact in decimal).
    double Hundredths(int lo, int hi) { return Range(lo, hi) / 100.0; }
    template <typename T>
    void Shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(Below(i));
            std::swap(v[i - 1], v[j]);
        }
    }

private:
    uint64_t state_;
};

// Sine and cosine from the same few multiplications and additions everywhere (the C library's
// may differ in the last bit between platforms); good to 1e-12 on any angle.
double BoardSin(double x);
double BoardCos(double x);

}  // namespace puzzle
