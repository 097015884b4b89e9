#!/usr/bin/env python3
"""Difficulty of the campaign: solves every level of the build list with the game's solver
(`pinstring --solve`) and writes docs/difficulty.md (a table of every level and the rank
correlation of play order and difficulty) and docs/difficulty.svg (difficulty by level number).

    tools/difficulty_table.py            # writes both files
    tools/difficulty_table.py --check    # fails when either is not what the levels give

The player is build/pinstring beside the tools, or --player / $PINSTRING_PLAYER.
"""

import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from levelkit.geom import SourceError
from levelkit.player import find_player

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
GOAL = 0.7


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            out[order[k]] = (i + j) / 2.0 + 1
        i = j + 1
    return out


def spearman(a, b):
    ra, rb = ranks(a), ranks(b)
    n = len(a)
    ma, mb = sum(ra) / n, sum(rb) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(ra, rb))
    va = sum((x - ma) ** 2 for x in ra)
    vb = sum((y - mb) ** 2 for y in rb)
    return cov / (va * vb) ** 0.5 if va and vb else 0.0


def measure(player):
    with open(os.path.join(ROOT, "content/scenes.json")) as f:
        scenes = json.load(f)["scenes"][1:]
    with open(os.path.join(ROOT, "content/catalogs/levels.json")) as f:
        groups = sorted(json.load(f)["AllGroups"], key=lambda g: g["requiredLevels"])
    group_of = {}
    for gi, g in enumerate(groups):
        for lv in g["AllLevels"]:
            group_of[lv["scene"].split("/")[-1]] = gi + 1
    names = [s.split("/")[-1][:-len(".json")] for s in scenes]

    def one(name):
        run = subprocess.run([player, "--solve", "levels/" + name], capture_output=True, text=True)
        if run.returncode not in (0, 3):
            raise SystemExit("difficulty_table: %s: %s" % (name, run.stderr.strip()))
        return json.loads(run.stdout)

    with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        reports = list(pool.map(one, names))
    return [(i + 1, group_of.get(n, 0), n, r) for i, (n, r) in enumerate(zip(names, reports))]


def table(rows):
    rho = spearman([r[0] for r in rows], [r[3]["difficulty"] for r in rows])
    per_group = {}
    for number, group, _, rep in rows:
        per_group.setdefault(group, []).append((number, rep["difficulty"]))
    lines = ["# Difficulty of the levels",
             "",
             "Written by `tools/difficulty_table.py` from the game's solver (`pinstring --solve`): for every level in",
             "play order, the measured `difficulty` (it rises with the candidate routes a person weighs per rope, decoys",
             "on plausible routes, ropes whose choices constrain each other, shared and tight budgets and a hidden",
             "track), the candidate routes per rope within its budget, the decoys on plausible routes, the choices of",
             "one route per rope that win, and whether the track is hidden. Every level is solvable and its answer is",
             "confirmed by playing it with the real rope code.",
             "",
             "Rank correlation (Spearman) of level number and difficulty: **%.2f** (goal at least %.1f)." % (rho, GOAL),
             ""]
    for g in sorted(per_group):
        pts = per_group[g]
        lines.append("- group %d: levels %d to %d, difficulty %.2f to %.2f, rank correlation within the group %.2f"
                     % (g, pts[0][0], pts[-1][0], min(p[1] for p in pts), max(p[1] for p in pts),
                        spearman([p[0] for p in pts], [p[1] for p in pts])))
    lines += ["", "![Difficulty by level number](difficulty.svg)", "",
              "| level | group | name | difficulty | candidate routes | decoys | winning choices | track |",
              "|---:|---:|---|---:|---|---:|---:|---|"]
    for number, group, name, rep in rows:
        lines.append("| %d | %d | %s | %.2f | %s | %d | %d | %s |" % (
            number, group, name, rep["difficulty"], ", ".join(str(c) for c in rep["candidates"]), rep["decoys"],
            rep["winningChoices"], "hidden" if rep["hiddenTrack"] else "shown"))
    return "\n".join(lines) + "\n", rho


def plot(rows):
    w, h, left, right, top, bottom = 720, 300, 48, 16, 20, 36
    top_value = max(r[3]["difficulty"] for r in rows)
    ymax = max(5.0, float(int(top_value / 5 + 1) * 5))
    n = len(rows)

    def x(i):
        return left + (w - left - right) * (i - 0.5) / n

    def y(v):
        return top + (h - top - bottom) * (1 - v / ymax)

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h),
           '  <title>Difficulty by level number</title>',
           '  <rect width="%d" height="%d" fill="#FFFDF8"/>' % (w, h)]
    step = 5
    v = 0
    while v <= ymax:
        out.append('  <line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#E4DCCD" stroke-width="1"/>' % (left, y(v), w - right, y(v)))
        out.append('  <text x="%d" y="%.1f" font-family="sans-serif" font-size="11" text-anchor="end" fill="#6B6257">%d</text>'
                   % (left - 6, y(v) + 4, v))
        v += step
    colours = ["#3D8BE5", "#3FAE5A", "#F0852D", "#9A5BD3"]
    for number, group, name, rep in rows:
        bar_w = (w - left - right) / n * 0.72
        c = colours[(group - 1) % len(colours)]
        opacity = "0.55" if rep["hiddenTrack"] else "1"
        out.append('  <rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" fill-opacity="%s"><title>%d %s: %.2f</title></rect>'
                   % (x(number) - bar_w / 2, y(rep["difficulty"]), bar_w, y(0) - y(rep["difficulty"]), c, opacity,
                      number, name, rep["difficulty"]))
    for number in range(8, n + 1, 8):
        out.append('  <text x="%.1f" y="%d" font-family="sans-serif" font-size="11" text-anchor="middle" fill="#6B6257">%d</text>'
                   % (x(number), h - bottom + 16, number))
    out.append('  <text x="%d" y="%d" font-family="sans-serif" font-size="12" text-anchor="middle" fill="#3B352E">level number '
               '(colour: group; pale: track hidden)</text>' % ((left + w - right) // 2, h - 6))
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--player")
    args = ap.parse_args()
    try:
        player = find_player(args.player)
    except SourceError as e:
        sys.exit("difficulty_table: %s" % e)
    rows = measure(player)
    unsolved = [name for _, _, name, rep in rows if not (rep["solvable"] and rep["confirmed"])]
    if unsolved:
        sys.exit("difficulty_table: not solved and confirmed in play: " + ", ".join(unsolved))
    md, rho = table(rows)
    texts = {"docs/difficulty.md": md, "docs/difficulty.svg": plot(rows)}
    stale = []
    for rel, text in texts.items():
        path = os.path.join(ROOT, rel)
        current = open(path).read() if os.path.exists(path) else None
        if current == text:
            continue
        if args.check:
            stale.append(rel)
        else:
            with open(path, "w") as f:
                f.write(text)
            print("wrote", rel)
    if stale:
        sys.exit("difficulty_table: %s not what the levels give; run tools/difficulty_table.py" % ", ".join(stale))
    print("rank correlation %.3f" % rho)


if __name__ == "__main__":
    main()
