// PracticeRecord: the only progress practice keeps, a count of boards won at each difficulty
// ("PracticeWon1" … "PracticeWon5").
#pragma once

#include <string>

class PracticeRecord {
public:
    static constexpr int kMinDifficulty = 1;
    static constexpr int kMaxDifficulty = 5;

    static std::string Key(int difficulty) { return "PracticeWon" + std::to_string(difficulty); }
    static int Won(int difficulty);
    // One more board won at `difficulty` (1-5; anything else is ignored), saved at once.
    static void AddWin(int difficulty);
};
