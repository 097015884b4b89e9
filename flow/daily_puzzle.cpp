// DailyPuzzle: today, practice seeds and handing a board to the root's scene flow.
#include "flow/daily_puzzle.h"

#include <random>
#include <string>

#include "engine/core/log.h"
#include "flow/board_factory.h"
#include "flow/daily_calendar.h"
#include "flow/game_manager.h"
#include "flow/practice_record.h"

namespace {
// What is set for the run, held in memory only. An empty value means the default: the device's
// day, no board asked for at start, and a practice seed still to be drawn.
struct State {
    std::optional<CalendarDate> today;
    std::optional<CalendarDate> startRequest;
    std::optional<uint32_t> practiceNext;
};
// Built at the first call, so it is ready even for a caller that runs during static
// initialisation.
State& S() {
    static State s;
    return s;
}
}  // namespace

// Asked afresh on each call, so without a set day the answer changes at local midnight.
CalendarDate DailyPuzzle::Today() { return S().today ? *S().today : CalendarDate::Today(); }

void DailyPuzzle::SetToday(std::optional<CalendarDate> today) { S().today = today; }

bool DailyPuzzle::OpenDaily(const CalendarDate& date) {
    if (!DailyCalendar::Playable(date, Today())) {
        engine::Log::Warning("The daily board of " + date.ToString() + " cannot be played on " + Today().ToString());
        return false;
    }
    GameManager* root = GameManager::Instance();
    if (!root) {
        engine::Log::Error("No main scene to open the daily board of " + date.ToString() + " in");
        return false;
    }
    // The date is captured by value, so the builder does not depend on the caller's object still
    // existing when it runs.
    root->LoadGeneratedLevel([date](GeneratedLevel& out, std::string& error) {
        return BoardFactory::BuildDaily(date, out, error);
    });
    // True says that the board was handed to the root, not that it was built; a build failure is
    // reported through the builder's own result.
    return true;
}

bool DailyPuzzle::OpenPractice(int difficulty) {
    if (difficulty < PracticeRecord::kMinDifficulty || difficulty > PracticeRecord::kMaxDifficulty) {
        engine::Log::Warning("No practice at difficulty " + std::to_string(difficulty));
        return false;
    }
    GameManager* root = GameManager::Instance();
    if (!root) {
        engine::Log::Error("No main scene to open a practice board in");
        return false;
    }
    // Drawn after the checks, so a refused request uses up no seed, and outside the builder, so
    // running that again would give the same board.
    const uint32_t seed = NextPracticeSeed();
    root->LoadGeneratedLevel([difficulty, seed](GeneratedLevel& out, std::string& error) {
        return BoardFactory::BuildPractice(difficulty, seed, out, error);
    });
    return true;
}

uint32_t DailyPuzzle::NextPracticeSeed() {
    if (!S().practiceNext) S().practiceNext = std::random_device{}();
    // Returns the seed and then steps it: a start of 7 gives 7, 8, 9. Being unsigned, it wraps to
    // 0 after the largest value.
    return (*S().practiceNext)++;
}

void DailyPuzzle::SetPracticeSeedStart(uint32_t start) { S().practiceNext = start; }

void DailyPuzzle::OpenOnStart(const CalendarDate& date) { S().startRequest = date; }

// Hands the request out once; a second call gets nothing, so the board is not opened again by a
// later start of the root.
std::optional<CalendarDate> DailyPuzzle::TakeStartRequest() {
    auto request = S().startRequest;
    S().startRequest.reset();
    return request;
}
