// PracticeRecord: the per-difficulty win counts.
#include "flow/practice_record.h"

#include "engine/platform/preferences.h"

// Counts are kept in the preferences under one key per difficulty, so a difficulty with no stored
// win reads as 0.
int PracticeRecord::Won(int difficulty) { return engine::Preferences::GetInt(Key(difficulty), 0); }

void PracticeRecord::AddWin(int difficulty) {
    if (difficulty < kMinDifficulty || difficulty > kMaxDifficulty) return;
    engine::Preferences::SetInt(Key(difficulty), Won(difficulty) + 1);
    engine::Preferences::Save();
}
