#!/usr/bin/env python3
"""Level tool: every level of the game is made here, from short level sources.

A level is a picture drawn in rope: pins stand on the outline of a shape, each rope starts at its
own anchor pin, wraps a run of outline pins in order and docks at a dock next to the pin where
the following run starts. The game's own board builder turns a level source
(tools/levels/NAME.json, format in puzzle/board_source.h) into the level scene, its solution (a
scenario script for the headless player that drags every rope past its run and drops it into its
dock, ending with an expectation of the win line) and its picture, and makes the board's checks:
this tool runs it (`pinstring --build-level`) for every level of the catalog. From the catalog
source (tools/levels/catalog.json, levelkit/catalog.py) it writes the level catalog and the build
list, so the two cannot disagree, and it refuses two levels of one shape.

    tools/rope_level.py                          # writes every level, the catalog, the build list, the sandbox
    tools/rope_level.py --check                  # fails when any written file is stale (the test suite runs it)
    tools/rope_level.py tools/levels/house.json  # one source only

The player is build/pinstring beside the tools, or the one named by --player or $PINSTRING_PLAYER
(build it first: cmake --build build --target pinstring).

The sandbox (tools/levels/sandbox.json) is the engine's demo board in the older single-file format
below (puzzle/sandbox_board.h), with its own outputs; the same builder writes it, keeping the quit
prompt, a root that lends the catalogs and the sandbox win logger.
    {"name": "sandbox", "camera": 4.2,
     "pins": {"LM": [-1.65, -0.85], ...},                     # outline and distractor pins
     "ropes": [{"name": "RopeA", "anchor": "EL", "at": [-1.5, 0.3], "color": "#E5533D",
                "length": 4.5, "pair": null, "run": ["LM"], "dock": "BL"}, ...],
     "distractors": ["D1", ...],
     "outputs": {"scene": "content/scenes/sandbox.json", "noroot": "content/scenes/sandbox_noroot.json",
                 "solution": "content/scenes/sandbox.solution"}}
There an anchor names the rope's own pin (created inside the rope) placed "at"; "dock" names the
pin (board pin or another rope's anchor) whose dock ends the rope.
"""

import argparse
import json
import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from levelkit.catalog import Catalog
from levelkit.geom import SourceError, fail
from levelkit.player import find_player

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
LEVELS_DIR = os.path.join(TOOLS_DIR, "levels")
GENERATED_DIRS = ("content/scenes/levels", "content/art/levels")



def read_source(path):
    try:
        with open(path) as f:
            return json.load(f)
    except OSError as e:
        raise SourceError("%s: cannot be read (%s)" % (path, e.strerror))
    except ValueError as e:
        raise SourceError("%s: not valid JSON (%s)" % (path, e))


def run_builder(player, path, args, files):
    """Runs the game's board builder on one source in a scratch folder; `files` maps each file it
    writes there to the name it goes by. Its texts by those names; its refusal as a SourceError."""
    out = tempfile.mkdtemp(prefix="rope_level_")
    try:
        run = subprocess.run([player, "--build-level", path, "--out", out] + args, capture_output=True, text=True)
        if run.returncode != 0:
            msg = (run.stderr.strip() or "the board builder failed (%d)" % run.returncode).splitlines()
            raise SourceError("\n".join(m[len("pinstring: "):] if m.startswith("pinstring: ") else m for m in msg))
        texts = {}
        for written, rel in files:
            with open(os.path.join(out, written)) as f:
                texts[rel] = f.read()
        return texts
    finally:
        shutil.rmtree(out, ignore_errors=True)


def sandbox_outputs(path, src, player=None):
    """The sandbox's files as the game's board builder writes them."""
    return run_builder(find_player(player), path, [], src.get("outputs", {}).items())


def shape_key(path, src):
    """The outline's pins about their centre, to a twentieth of a unit: two levels with the same
    key draw the same shape."""
    try:
        pts = [[float(v[0]), float(v[1])] for v in src.get("pins", {}).values()]
    except (TypeError, ValueError, IndexError, AttributeError):
        raise SourceError("%s: a pin is not an [x, y] pair of numbers" % path)
    if not pts:
        return ()
    cx, cy = sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)
    return tuple(sorted((round((p[0] - cx) * 20), round((p[1] - cy) * 20)) for p in pts))


def build_level(player, root, path, name, number):
    """The level's scene, solution and picture as the game's board builder writes them."""
    files = [("%s.%s" % (name, ext), rel % name)
             for ext, rel in (("json", "content/scenes/levels/%s.json"), ("solution", "content/scenes/levels/%s.solution"),
                              ("svg", "content/art/levels/%s.svg"))]
    return run_builder(player, path, ["--name", name, "--number", str(number), "--root", root], files)


def game_outputs(root, levels_dir, only=None, player=None):
    """Every file the catalog and its level sources give (only: the one level source to build)."""
    cat = Catalog(os.path.join(levels_dir, "catalog.json"))
    texts = {} if only else cat.outputs()
    listed = set()
    errors = []
    shapes = {}
    jobs = []
    for number, _, entry in cat.numbered():
        name = entry["name"]
        listed.add(name)
        path = os.path.join(levels_dir, name + ".json")
        if only and os.path.abspath(path) != os.path.abspath(only):
            continue
        if not os.path.exists(path):
            raise SourceError("%s lists level '%s' but %s does not exist" % (cat.path, name, path))
        try:
            src = read_source(path)
            same = shapes.setdefault(shape_key(path, src), name)
            if same != name:
                errors.append("%s: the same shape as level '%s'" % (path, same))
            jobs.append((path, name, number))
        except SourceError as e:
            errors.append(str(e))
    for fn in sorted(os.listdir(levels_dir)):
        stem, ext = os.path.splitext(fn)
        if ext == ".json" and stem not in listed and stem not in ("catalog", "sandbox"):
            raise SourceError("%s is no level of %s" % (os.path.join(levels_dir, fn), cat.path))
    if jobs:
        player = find_player(player)

        def one(job):
            try:
                return build_level(player, root, *job), None
            except SourceError as e:
                return None, str(e)

        with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
            for made, error in pool.map(one, jobs):
                if error:
                    errors.append(error)
                else:
                    texts.update(made)
    if errors:
        raise SourceError("\n".join(errors))
    if only and not texts:
        raise SourceError("%s is not listed in %s" % (only, cat.path))
    return texts


def stray_files(root, texts):
    """Generated folders hold only what the sources give."""
    out = []
    for folder in GENERATED_DIRS:
        full = os.path.join(root, folder)
        if not os.path.isdir(full):
            continue
        for fn in sorted(os.listdir(full)):
            rel = folder + "/" + fn
            if rel not in texts:
                out.append(rel)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("source", nargs="?", help="one level source (default: the catalog, every level and the sandbox)")
    ap.add_argument("--check", action="store_true",
                    help="validate, and fail when the written files differ from what the sources give")
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                    help="repository root the outputs are relative to")
    ap.add_argument("--levels", default=LEVELS_DIR, help="folder of the catalog and level sources")
    ap.add_argument("--player", help="the pinstring player whose board builder makes the levels")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    texts = {}
    strays = []
    try:
        if args.source:
            src = read_source(args.source)
            texts = (sandbox_outputs(args.source, src, args.player) if "outputs" in src
                     else game_outputs(root, args.levels, args.source, args.player))
        else:
            sandbox = os.path.join(args.levels, "sandbox.json")
            if os.path.exists(sandbox):
                texts = sandbox_outputs(sandbox, read_source(sandbox), args.player)
            texts.update(game_outputs(root, args.levels, player=args.player))
            strays = stray_files(root, texts)
    except SourceError as e:
        fail(str(e))
    stale = []
    for rel, text in sorted(texts.items()):
        path = os.path.join(root, rel)
        try:
            with open(path) as f:
                current = f.read()
        except OSError:
            current = None
        if current == text:
            continue
        if args.check:
            stale.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
            print("wrote", rel)
    if args.check:
        problems = ["%s is not what its source gives" % rel for rel in stale]
        problems += ["%s is no output of any level source" % rel for rel in strays]
        if problems:
            fail("; ".join(problems) + "; run tools/rope_level.py")
    else:
        for rel in strays:
            os.remove(os.path.join(root, rel))
            print("removed", rel)


if __name__ == "__main__":
    main()
