// DailySeed: day -> seed -> sub-seeds by splitmix64 mixing; weekday -> difficulty.
#include "flow/daily_seed.h"

namespace {

// Unsigned arithmetic wraps by definition, which keeps the result the same everywhere.
// Neighbouring inputs come out far apart.
uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint32_t DailySeed::SeedOf(const CalendarDate& date, int attempt) {
    const uint64_t day = static_cast<uint64_t>(date.year) * 10000u + static_cast<uint64_t>(date.month) * 100u +
                         static_cast<uint64_t>(date.day);
    // The attempt is added only after the day is mixed; added to the plain digits, attempt 1 of a
    // day would equal attempt 0 of the next.
    const uint64_t z = Mix(Mix(day ^ 0x50696E7374726E67ull) + static_cast<uint64_t>(attempt));
    return static_cast<uint32_t>(z >> 32);
}

int DailySeed::DifficultyOf(const CalendarDate& date) {
    // Indexed from Monday at 0, so Saturday, weekday 6, reads entry 5 and gets 4.
    static constexpr int kByWeekday[7] = {1, 2, 2, 3, 4, 4, 5};
    return kByWeekday[date.Weekday() - 1];
}
