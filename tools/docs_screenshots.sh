#!/usr/bin/env bash
# Writes the README's screenshots (docs/*.png) with the headless player: the menu of a player
# well into the game, a level in play with a rope mid-drag, a won level with its picture and
# stars, and the skins window on each tab. Run from the repository root after building.
set -euo pipefail
cd "$(dirname "$0")/.."
player=build/pinstring
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefs() {  # a data folder whose player has completed the first N levels of group 0
    mkdir -p "$work/$1"
    local bits=$(( (1 << $2) - 1 ))
    printf '{"version":1,"values":{"Tutorial":{"type":"int","value":1},"Level0":{"type":"int","value":%d},"Level1":{"type":"int","value":3}}}' \
        "$bits" > "$work/$1/preferences.json"
}
run() {  # data folder, script text
    printf '%s\n' "$2" > "$work/script"
    "$player" --headless --window 1080x1920 --data-dir "$work/$1" --script "$work/script" > "$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
}

prefs menu 11
run menu "wait 4
screenshot docs/menu.png
tap UI/MenuCanvas/TopBar/Skins
wait 1
screenshot docs/skins_board.png
tap SkinsCanvas/SkinsWindow/Tabs/String
wait 0.5
screenshot docs/skins_strings.png
tap SkinsCanvas/SkinsWindow/Tabs/Pin
wait 0.5
screenshot docs/skins_pins.png"

# A level in play: the first rope of "heart" docked, the second one on its way round.
prefs level 11
solution=content/scenes/levels/heart.solution
second=$(grep -n '^# RopeB' "$solution" | cut -d: -f1)
head -n $((second - 1)) "$solution" > "$work/first.solution"
sed -n "$second,\$p" "$solution" | grep -m 60 -E '^(press|move)' > "$work/second.partial"
run level "wait 4
tap Level9
wait 3
include $work/first.solution
include $work/second.partial
frames 2
screenshot docs/level.png"

prefs won 11
run won "wait 4
tap Level9
wait 3
include $solution
wait 4
screenshot docs/won.png"
echo "wrote docs/menu.png docs/level.png docs/won.png docs/skins_*.png"
