#!/bin/sh
# Plays the sandbox's stored solution with one player build while recording its input, replays
# the recording with another build, and compares the state hash of every frame. Used to check
# that a GCC build and a Clang build agree: `tools/compare_replay_hashes.sh build/pinstring
# build-fuzz/pinstring` (the fuzz build is Clang with ASan/UBSan, and has the player too).
set -eu
first=${1:-build/pinstring}
second=${2:-build-fuzz/pinstring}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat "$root/content/scenes/sandbox.solution"; printf 'frames 30\nquit\n'; } > "$work/play.script"
common="--headless --scene sandbox --window 540x960 --content $root/content"
# shellcheck disable=SC2086
"$first" $common --data-dir "$work/a" --script "$work/play.script" --record "$work/solution.rec" --hash \
  --log "$work/a.log" | grep '^hash ' > "$work/a.hash"
# shellcheck disable=SC2086
"$second" $common --data-dir "$work/b" --replay "$work/solution.rec" --hash --log "$work/b.log" \
  | grep '^hash ' > "$work/b.hash"
frames=$(wc -l < "$work/a.hash")
if cmp -s "$work/a.hash" "$work/b.hash"; then
  echo "same state hash in all $frames frames; final $(tail -n 1 "$work/a.hash")"
else
  echo "state hashes differ:"
  diff "$work/a.hash" "$work/b.hash" | head -n 5
  echo "final: $(tail -n 1 "$work/a.hash") vs $(tail -n 1 "$work/b.hash")"
  exit 1
fi
