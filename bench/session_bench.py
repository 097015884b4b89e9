#!/usr/bin/env python3
"""A player's session, measured: every level of the catalogue played to its win in one process
of the headless player, through the real flow (the grid, the level's next button, the back
button, the menu scrolled, the skins window opened), every frame drawn, at 1080x1920 and
1080x2340. Reads the player's --frame-times lines and prints p50, p99 and max per phase and per
kind of moment, the grid tap to the level on screen, peak resident memory and its growth per
level. Writes the figures as JSON beside the other benchmarks' (bench_table.py reads them).

  bench/session_bench.py BUILD_DIR [--levels N] [--sizes 1080x1920,1080x2340] [--keep DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHASES = ["update", "physics", "layout", "raster", "draw"]
MOMENTS = ["drag", "press", "release", "win", "load", "scroll", "skins", "tap"]


def level_scenes():
    with open(os.path.join(ROOT, "content", "scenes.json")) as f:
        scenes = json.load(f)["scenes"]
    return [s for s in scenes[1:]]  # build index 0 is the menu


def session_script(levels):
    """The script of one session: each level opened from the grid, played by its stored
    solution, and left by its next button (which goes back to the menu); every eighth level the
    menu is scrolled first, every sixteenth the skins window opened and closed."""
    out = ["wait 2", "expect-log ShowSecletLevel"]
    for n in range(1, len(levels) + 1):
        solution = "content/" + levels[n - 1][:-len(".json")] + ".solution"
        if n % 8 == 1:
            out += ["moment scroll", "scroll-screen 540 960 -3", "frames 20",
                    "scroll-screen 540 960 3", "frames 20", "moment"]
        if n % 16 == 1:
            out += ["moment skins", "tap UI/MenuCanvas/TopBar/Skins", "wait 1",
                    "tap SkinsCanvas/SkinsWindow/Close", "wait 1", "moment"]
        out += ["open-level %d" % n, "include " + solution, "wait 3.5", "expect-log LevelComplete",
                "tap LevelUI/LevelCanvas/Skip", "wait 1.5"]
    return "\n".join(out) + "\n"


def pct(values, p):
    if not values:
        return 0.0
    v = sorted(values)
    k = min(len(v) - 1, max(0, int(-(-len(v) * p // 100)) - 1))
    return v[k]


def summarise(frames, skip=5):
    body = frames[skip:]
    out = {"frames": len(frames)}
    def stats(vals):
        return {"p50": pct(vals, 50), "p99": pct(vals, 99), "max": max(vals) if vals else 0.0, "n": len(vals)}
    out["frame"] = stats([f["ms"] for f in body])
    out["phases"] = {p: stats([f[p] for f in body]) for p in PHASES}
    out["moments"] = {m: stats([f["ms"] for f in body if f.get("moment") == m]) for m in MOMENTS}
    out["over_16_7"] = sum(1 for f in body if f["ms"] > 16.7)
    # Frames that rasterised art themselves (the player's "art" list), and the costliest of them.
    made = [f for f in frames if f.get("art")]
    out["art_frames"] = len(made)
    out["art_worst"] = [{"frame": f["frame"], "raster": f["raster"], "moment": f.get("moment", ""), "art": f["art"]}
                        for f in sorted(made, key=lambda f: -f["raster"])[:3]]
    # Grid taps: consecutive frames labelled "load" summed, from the tap's frame to the level's
    # first frame drawn.
    loads, run = [], None
    for f in frames:
        if f.get("moment") == "load":
            run = (run or 0) + f["ms"]
        elif run is not None:
            loads.append(run)
            run = None
    out["grid_tap_ms"] = {"first": loads[0] if loads else 0.0, "rest_max": max(loads[1:]) if len(loads) > 1 else 0.0,
                          "rest_p50": pct(loads[1:], 50), "n": len(loads)}
    rss = [f.get("rss_mib", 0) for f in frames]
    out["peak_rss_mib"] = max(rss) if rss else 0
    return out


def rss_per_level(frames, log_lines):
    """RSS at each win (the frame labelled "win"), and the growth per level from level 10 on."""
    wins = [f["rss_mib"] for f in frames if f.get("moment") == "win"]
    growth = 0.0
    if len(wins) > 11:
        growth = (wins[-1] - wins[9]) / (len(wins) - 10)
    return wins, growth


def player(build, size, data, script_text, work, tag):
    """Runs the headless player on a script; returns (exit code, frame lines, log path)."""
    script = os.path.join(work, tag + ".script")
    with open(script, "w") as f:
        f.write(script_text)
    times = os.path.join(work, tag + ".jsonl")
    log = os.path.join(work, tag + ".log")
    cmd = [os.path.join(build, "pinstring"), "--headless", "--draw-every-frame", "--ads", "off",
           "--window", size, "--data-dir", data, "--script", script, "--frame-times", times, "--log", log]
    rc = subprocess.run(cmd, cwd=ROOT).returncode
    frames = [json.loads(line) for line in open(times)] if os.path.exists(times) else []
    return rc, frames, log


def past_tutorial_data(work):
    """A data folder in `work` whose preferences say the tutorial is done, so a run opens the menu."""
    data = os.path.join(work, "data")
    os.makedirs(data)
    with open(os.path.join(data, "preferences.json"), "w") as f:
        json.dump({"version": 1, "values": {"Tutorial": {"type": "int", "value": 1}}}, f)
    return data


def starts(build, size):
    """The title's first frame and a grid tap to level 1 drawn, in a first session (no rasters
    on disk) and in the session after it (the rasters it left)."""
    work = tempfile.mkdtemp(prefix="pinstring-start-")
    try:
        data = past_tutorial_data(work)
        text = "wait 2\nexpect-log ShowSecletLevel\nopen-level 1\nframes 2\n"
        out = {}
        for tag in ("cold", "warm"):
            rc, frames, _ = player(build, size, data, text, work, tag)
            tap = sum(f["ms"] for f in frames if f.get("moment") == "load")
            out[tag] = {"exit": rc, "title_first_frame_ms": frames[0]["ms"] if frames else 0.0, "grid_tap_ms": tap}
        return out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(build, size, levels, keep):
    work = tempfile.mkdtemp(prefix="pinstring-session-")
    try:
        data = past_tutorial_data(work)
        script = os.path.join(work, "session.script")
        with open(script, "w") as f:
            f.write(session_script(levels))
        times = os.path.join(work, "frames.jsonl")
        log = os.path.join(work, "log.txt")
        cmd = [os.path.join(build, "pinstring"), "--headless", "--draw-every-frame", "--ads", "off",
               "--window", size, "--data-dir", data, "--script", script, "--frame-times", times, "--log", log]
        rc = subprocess.run(cmd, cwd=ROOT).returncode
        if rc != 0:
            sys.stderr.write("session at %s failed (exit %d); log: %s\n" % (size, rc, log))
            keep = keep or work
        frames = [json.loads(line) for line in open(times)]
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(times, os.path.join(keep, "frames_%s.jsonl" % size))
            shutil.copy(log, os.path.join(keep, "log_%s.txt" % size))
        s = summarise(frames)
        s["rss_at_wins"], s["rss_growth_per_level_mib"] = rss_per_level(frames, None)
        s["exit"] = rc
        return s
    finally:
        shutil.rmtree(work, ignore_errors=True)


def fmt(st):
    return "%6.2f %6.2f %7.2f" % (st["p50"], st["p99"], st["max"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--levels", type=int, default=0)
    ap.add_argument("--sizes", default="1080x1920,1080x2340")
    ap.add_argument("--keep", default="")
    a = ap.parse_args()
    levels = level_scenes()
    if a.levels:
        levels = levels[:a.levels]
    results = {}
    load = os.getloadavg()
    for size in a.sizes.split(","):
        s = run(a.build, size, levels, a.keep)
        s["starts"] = starts(a.build, size)
        results[size] = s
        print("== session %s: %d levels, %d frames, exit %d (load average %.1f %.1f %.1f)" %
              (size, len(levels), s["frames"], s["exit"], *load))
        print("%-10s %6s %6s %7s %6s" % ("", "p50", "p99", "max", "n"))
        print("%-10s %s %6d" % ("frame", fmt(s["frame"]), s["frame"]["n"]))
        for p in PHASES:
            print("%-10s %s" % (p, fmt(s["phases"][p])))
        for m in MOMENTS:
            print("%-10s %s %6d" % (m, fmt(s["moments"][m]), s["moments"][m]["n"]))
        g = s["grid_tap_ms"]
        print("frames over 16.7 ms (after the first 5): %d" % s["over_16_7"])
        print("frames that rasterised art themselves: %d; costliest: %s" % (s["art_frames"], "; ".join(
            "#%d %.1f ms %s(%s)" % (w["frame"], w["raster"], w["moment"] + " " if w["moment"] else "", ", ".join(w["art"][:3]))
            for w in s["art_worst"])))
        print("grid tap to level on screen: first %.1f ms, later p50 %.1f max %.1f (%d taps)" %
              (g["first"], g["rest_p50"], g["rest_max"], g["n"]))
        print("peak RSS %.1f MiB, growth per level from level 10: %+.2f MiB" %
              (s["peak_rss_mib"], s["rss_growth_per_level_mib"]))
        for tag in ("cold", "warm"):
            st = s["starts"][tag]
            print("%s art on disk: title's first frame %.1f ms, grid tap to level 1 drawn %.1f ms" %
                  ("no" if tag == "cold" else "the last session's", st["title_first_frame_ms"], st["grid_tap_ms"]))
        sys.stdout.flush()
    out = os.path.join(a.build, "bench", "session_bench.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump({"load_average": load, "sizes": results}, f, indent=1)
    ok = all(r["exit"] == 0 and all(st["exit"] == 0 for st in r["starts"].values()) for r in results.values())
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
