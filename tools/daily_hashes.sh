#!/usr/bin/env bash
# Prints the daily board of COUNT consecutive days from FROM, one "DATE SEED DIFFICULTY HASH" line
# a day, as a player binary builds them: compare the output of two builds (GCC and Clang, two
# machines) to check that every player gets the same board.
#   tools/daily_hashes.sh [PLAYER] [FROM] [COUNT]     (build/pinstring 2027-01-01 14)
set -euo pipefail
player=${1:-build/pinstring}
from=${2:-2027-01-01}
count=${3:-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait 0.5\ndump %s/dump.json\n' "$work" > "$work/script"
for ((i = 0; i < count; i++)); do
    day=$(date -u -d "$from + $i day" +%F)
    rm -rf "$work/data"
    "$player" --headless --daily "$day" --today "$day" --data-dir "$work/data" --script "$work/script" > /dev/null 2>&1
    python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["daily"]["board"]; print(b["date"], b["seed"], b["difficulty"], b["boardHash"])' "$work/dump.json"
done
