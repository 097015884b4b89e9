#!/usr/bin/env bash
# Writes the README's screenshots of the daily puzzle and practice (docs/daily_*.png): the menu
# with its Daily and Practice buttons, the calendar (this month and the one before) of a player with a few days behind them, a
# daily board, its won screen after Share, and the practice picker. The day is fixed (--today),
# so the pictures do not change from one run to the next. Run from the repository root after
# building.
set -euo pipefail
cd "$(dirname "$0")/.."
player=build/pinstring
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=2027-01-02

# A player past the tutorial: December 2026 has days won on their day (the 19th-21st, the
# 21st with a hint), one won later (the 5th) and one tried (the 3rd); the 1st of January tried.
mkdir -p "$work/data"
cat > "$work/data/preferences.json" <<'JSON'
{"version":1,"values":{
 "Tutorial":{"type":"int","value":1},"Level0":{"type":"int","value":2047},"Level1":{"type":"int","value":3},
 "DailyDay202612":{"type":"int","value":1835008},"DailyLate202612":{"type":"int","value":16},
 "DailyHinted202612":{"type":"int","value":1048592},"DailyTried202612":{"type":"int","value":1835028},
 "DailyTried202701":{"type":"int","value":1},"DailyStreak":{"type":"int","value":3},
 "DailyStreakDay":{"type":"int","value":20808},"DailyBestStreak":{"type":"int","value":3},
 "PracticeWon1":{"type":"int","value":4},"PracticeWon2":{"type":"int","value":2},"PracticeWon3":{"type":"int","value":1}}}
JSON
run() {  # extra options, script text
    printf '%s\n' "$2" > "$work/script"
    # shellcheck disable=SC2086
    "$player" --headless --window 1080x1920 --today "$today" $1 --data-dir "$work/data" --script "$work/script" \
        > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
}

cp "$work/data/preferences.json" "$work/fresh.json"
run "--scene main" "wait 2
screenshot docs/daily_menu.png
tap Daily
frames 2
screenshot docs/daily_calendar.png
tap UI/DailyCanvas/Calendar/Panel/Prev
frames 2
screenshot docs/daily_calendar_before.png
key escape
frames 1
tap Practice
frames 2
tap Difficulty3
frames 1
screenshot docs/practice.png"

cp "$work/fresh.json" "$work/data/preferences.json"
run "--daily $today" "wait 2
screenshot docs/daily_board.png
include-solution
wait 4
tap Share
wait 0.5
screenshot docs/daily_won.png"
echo "wrote docs/daily_menu.png docs/daily_calendar*.png docs/practice.png docs/daily_board.png docs/daily_won.png"
