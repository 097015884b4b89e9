#!/usr/bin/env python3
"""Prints the measured figures of the benchmarks (their JSON output) as one table, each beside
its goal. Usage: bench_table.py DIR (the folder the *_bench.json files were written to)."""
import json
import os
import sys

# (label, benchmark file, benchmark name, counter, goal or None, unit)
ROWS = [
    ("sandbox frame, rope dragged: median", "game_bench", "BM_SandboxFrame/busy:1/iterations:1", "median_ms", 5, "ms"),
    ("sandbox frame, rope dragged: p99", "game_bench", "BM_SandboxFrame/busy:1/iterations:1", "p99_ms", 8, "ms"),
    ("sandbox frame, picking a rope up: worst", "game_bench", "BM_SandboxFrame/busy:1/iterations:1", "drag_start_max_ms", None, "ms"),
    ("sandbox frame, idle: median", "game_bench", "BM_SandboxFrame/busy:0/iterations:1", "median_ms", 1, "ms"),
    ("sandbox frame, idle: p99", "game_bench", "BM_SandboxFrame/busy:0/iterations:1", "p99_ms", None, "ms"),
    ("10 ropes, one dragged: median", "game_bench", "BM_GeneratedLevelFrame/ropes:10/busy:1/iterations:1", "median_ms", 5, "ms"),
    ("10 ropes, one dragged: p99", "game_bench", "BM_GeneratedLevelFrame/ropes:10/busy:1/iterations:1", "p99_ms", 8, "ms"),
    ("10 ropes, idle: median", "game_bench", "BM_GeneratedLevelFrame/ropes:10/busy:0/iterations:1", "median_ms", 1, "ms"),
    ("30 ropes, one dragged: median", "game_bench", "BM_GeneratedLevelFrame/ropes:30/busy:1/iterations:1", "median_ms", 10, "ms"),
    ("30 ropes, one dragged: p99", "game_bench", "BM_GeneratedLevelFrame/ropes:30/busy:1/iterations:1", "p99_ms", 10, "ms"),
    ("30 ropes, idle: median", "game_bench", "BM_GeneratedLevelFrame/ropes:30/busy:0/iterations:1", "median_ms", 1, "ms"),
    ("house, rope dragged round its pins: median", "game_bench", "BM_ShippedLevelFrame/busy:1/iterations:1", "median_ms", 5, "ms"),
    ("house, rope dragged round its pins: p99", "game_bench", "BM_ShippedLevelFrame/busy:1/iterations:1", "p99_ms", 8, "ms"),
    ("house, picking a rope up: worst", "game_bench", "BM_ShippedLevelFrame/busy:1/iterations:1", "drag_start_max_ms", 4, "ms"),
    ("house, idle: median", "game_bench", "BM_ShippedLevelFrame/busy:0/iterations:1", "median_ms", 1, "ms"),
    ("menu grid scrolled by a finger: p99", "ui_bench", "BM_MenuScroll/iterations:1", "p99_ms", 4, "ms"),
    ("menu grid scrolled by a finger: worst", "ui_bench", "BM_MenuScroll/iterations:1", "max_ms", None, "ms"),
    ("sandbox load + first frame (art cached)", "game_bench", "BM_SandboxLoad/cold:0/iterations:1", "median_ms", 10, "ms"),
    ("sandbox load + first frame (cold cache)", "game_bench", "BM_SandboxLoad/cold:1/iterations:1", "median_ms", None, "ms"),
    ("start to first frame (player process)", "game_bench", "BM_StartToFirstFrame/iterations:1", "median_ms", 100, "ms"),
    ("peak RSS of that run", "game_bench", "BM_StartToFirstFrame/iterations:1", "peak_rss_mib", 40, "MiB"),
    ("stripped player binary", "game_bench", "BM_StartToFirstFrame/iterations:1", "stripped_mib", 3.6, "MiB"),
    ("raycast wrapper / raw Box2D, 10 pins", "physics_bench", "BM_Raycast/10", "ratio", 1.2, "x"),
    ("level frame drawn whole: median", "game_bench", "BM_LevelFrameWholeAgainstMemcpy/iterations:1", "frame_ms", None, "ms"),
    ("level frame drawn whole / memcpy of a frame", "game_bench", "BM_LevelFrameWholeAgainstMemcpy/iterations:1", "ratio", 15, "x"),
    ("daily board opened (build, load, first frame): median", "daily_bench", "BM_OpenDailyBoard/iterations:1", "median_ms", 300, "ms"),
    ("daily board opened: slowest day of the week", "daily_bench", "BM_OpenDailyBoard/iterations:1", "max_ms", 300, "ms"),
    ("daily board opened first in a run (level art cold)", "daily_bench", "BM_OpenDailyBoard/iterations:1", "first_of_run_ms", None, "ms"),
    ("render_bench board frame, cached", "render_bench", "BM_BoardFrame/cached:1/repeats:5_median", "real_time", 5, "ms"),
    ("render_bench board frame, drawn whole", "render_bench", "BM_BoardFrame/cached:0/repeats:5_median", "real_time", None, "ms"),
    ("solve a shipped level, confirmed in play: worst", "puzzle_bench", "BM_SolveShippedLevels/iterations:1", "worst_ms", 1000, "ms"),
] + [("generate a board of difficulty %d: worst of 50" % d, "puzzle_bench", "BM_Generate/difficulty:%d/iterations:1" % d,
      "worst_ms", 500, "ms") for d in range(1, 6)]


def load(folder, name):
    path = os.path.join(folder, name + ".json")
    try:
        with open(path) as f:
            return {b["name"]: b for b in json.load(f).get("benchmarks", [])}
    except (OSError, ValueError):
        return {}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    files = {}
    lines = []
    for label, file, bench, counter, goal, unit in ROWS:
        runs = files.setdefault(file, load(folder, file))
        entry = runs.get(bench)
        value = entry.get(counter) if entry else None
        if isinstance(value, (int, float)) and counter == "real_time" and entry.get("time_unit") == "us":
            value /= 1000.0
        shown = "%.3g %s" % (value, unit) if isinstance(value, (int, float)) else "not run"
        goal_text = "<= %g %s" % (goal, unit) if goal is not None else "-"
        if goal is None or not isinstance(value, (int, float)):
            verdict = ""
        else:
            verdict = "ok" if value <= goal else "MISSED"
        lines.append((label, shown, goal_text, verdict))
    widths = [max(len(row[i]) for row in lines + [("figure", "measured", "goal", "")]) for i in range(4)]
    print()
    print("  ".join(h.ljust(w) for h, w in zip(("figure", "measured", "goal", ""), widths)))
    print("  ".join("-" * w for w in widths))
    for row in lines:
        print("  ".join(c.ljust(w) for c, w in zip(row, widths)))


if __name__ == "__main__":
    main()
