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
below, with its own outputs; it keeps the quit prompt, a root that lends the catalogs and the
sandbox win logger.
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
import math
import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from levelkit.catalog import Catalog
from levelkit.geom import SourceError, add, color, drag_lines, dumps, fail, length, mul, norm, r4, sub

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
LEVELS_DIR = os.path.join(TOOLS_DIR, "levels")
DEFAULT_PLAYER = os.path.join(TOOLS_DIR, "..", "build", "pinstring")
GENERATED_DIRS = ("content/scenes/levels", "content/art/levels")

DOCK_BEFORE_PIN = 0.52     # the dock lies this far before its pin along the incoming stretch
ZONE_SIZE = [0.5, 0.5, 0.4]
BACKING_WIDTH = 0.7
BACKING_DEPTH = 0.4
BACKING_Z = 0.4            # behind the board: probes start 0.5 in front of the rope
WAYPOINT_OUT = 0.45        # how far outside a pin the solution swings the handle
STEP = 0.035               # solution pointer step per frame, world units
TARGET_ABOVE_FINGER = 0.5  # ropes head half a unit above the finger
HIDE_LAYER_BIT = 1 << 10
EVENT_DEAF_LAYERS = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11)  # pins, win check, hidden, docks


class Level:
    def __init__(self, src):
        self.src = src
        self.name = src["name"]
        self.pins = {k: list(map(float, v)) for k, v in src.get("pins", {}).items()}
        self.ropes = [dict(r) for r in src["ropes"]]
        self.share_pair_settings()
        self.anchors = {}
        for r in self.ropes:
            if r["anchor"] in self.pins or r["anchor"] in self.anchors:
                fail("anchor '%s' of %s is not a new pin name" % (r["anchor"], r["name"]))
            self.anchors[r["anchor"]] = list(map(float, r["at"]))
        self.all_pins = dict(self.pins)
        self.all_pins.update(self.anchors)
        self.distractors = src.get("distractors", [])
        self.validate()
        pts = [self.all_pins[k] for k in self.outline_names()]
        self.centre = [sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)]

    def share_pair_settings(self):
        # As the authoring rule has it: a rope's length budget and its colour (unless fully
        # transparent) are copied to its paired rope, so a pair shares one budget and one colour.
        # The first rope of each pair, in source order, gives its settings.
        by_name = {r["name"]: r for r in self.ropes}
        done = set()
        for r in self.ropes:
            pair = r.get("pair")
            if not pair or r["name"] in done or pair not in by_name:
                continue
            p = by_name[pair]
            p["length"] = r["length"]
            c = r["color"].lstrip("#")
            if len(c) < 8 or c[6:8].lower() != "00":
                p["color"] = r["color"]
            done.update({r["name"], pair})

    def outline_names(self):
        names = []
        for r in self.ropes:
            names += [r["anchor"]] + r["run"]
        return names

    def validate(self):
        for r in self.ropes:
            for p in r["run"] + [r["dock"]]:
                if p not in self.all_pins:
                    fail("%s names unknown pin '%s'" % (r["name"], p))
            if r.get("pair") and r["pair"] not in [o["name"] for o in self.ropes]:
                fail("%s pairs with unknown rope '%s'" % (r["name"], r["pair"]))
        for d in self.distractors:
            if d not in self.pins:
                fail("unknown distractor '%s'" % d)
        for r in self.ropes:
            dock = self.dock_position(r)
            # The zero point means "no target" to a rope: a dock there would never be reached.
            if length(dock) < 1e-3:
                fail("%s docks at the world origin" % r["name"])

    def chain(self, r):
        """The rope's stretch of outline: anchor, run pins, dock pin."""
        return [self.all_pins[r["anchor"]]] + [self.all_pins[p] for p in r["run"]] + [self.all_pins[r["dock"]]]

    def dock_position(self, r):
        c = self.chain(r)
        return add(c[-1], mul(norm(sub(c[-2], c[-1])), DOCK_BEFORE_PIN))

    def outward(self, p, prev, nxt):
        # Outward bisector at p: away from the centre of the shape, averaged with the edge normals.
        n = norm(sub(p, self.centre))
        if prev is not None and nxt is not None:
            e1, e2 = norm(sub(p, prev)), norm(sub(nxt, p))
            n1, n2 = [e1[1], -e1[0]], [e2[1], -e2[0]]
            cand = norm(add(n1, n2))
            if cand[0] * n[0] + cand[1] * n[1] < 0:
                cand = mul(cand, -1)
            if length(cand) > 0:
                n = cand
        return n

    # --- scene --------------------------------------------------------------------------------
    def pin_node(self, name, pos, dock_at=None, owner=None):
        node = {"name": name, "prefab": "prefabs/pin.json", "transform": {"position": r4(pos) + [0]}}
        if dock_at is not None:
            node["children"] = [{"prefab": "prefabs/dock.json", "name": "Dock",
                                 "transform": {"position": r4(sub(dock_at, pos)) + [0]},
                                 "components": {"DockMark": {"rope": "Ropes/" + owner}}}]
        return node

    def dock_owner(self, pin):
        """The rope that ends in the dock on this pin; the dock shows its colour."""
        return next((r["name"] for r in self.ropes if r["dock"] == pin), None)

    def docks_by_pin(self):
        out = {}
        for r in self.ropes:
            if r["dock"] in out:
                fail("pin '%s' carries two docks" % r["dock"])
            out[r["dock"]] = self.dock_position(r)
        return out

    def stretches(self):
        """Every piece of outline a rope should cover: (start, end) pairs."""
        out = []
        for r in self.ropes:
            c = self.chain(r)
            pts = c[:-1] + [self.dock_position(r)]
            out += [(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
        return out

    def build(self, with_root):
        docks = self.docks_by_pin()
        objects = [{"name": "Main Camera", "tag": "MainCamera",
                    "transform": {"position": [0, 0, -10]},
                    "components": [{"type": "Camera", "orthographicSize": self.src.get("camera", 4.2),
                                    "backgroundColor": [0.16, 0.13, 0.12, 1],
                                    "cullingMask": ~HIDE_LAYER_BIT, "eventMask": ~EVENT_DEAF_LAYERS}]}]
        if with_root:
            # A board played on its own: the root only lends its catalogs (disabled, it never
            # starts the menu/level flow).
            objects.append({"name": "Root", "components": [{
                "type": "GameManager", "enabled": False, "stringSkins": "catalogs/string_skins.json",
                "boardSkins": "catalogs/board_skins.json", "pinSkins": "catalogs/pin_skins.json",
                "QuitPopUp": "QuitPopUpCanvas/QuitPopUp"}]})
        # The back key with no screen open offers to quit.
        objects.append({"prefab": "prefabs/ui/quit_pop_up.json"})
        board = {"name": "Board", "children": [
            {"name": "Background", "transform": {"position": [0, 0, 1]},
             "components": [{"type": "MeshRenderer", "shape": "RoundedRect", "size": [5.2, 6.6], "cornerRadius": 0.35,
                             "material": "materials/board_wood.json", "sortingOrder": -10}]}]}
        backing = {"name": "Backing", "layer": "WinCheck", "children": []}
        for i, (a, b) in enumerate(self.stretches()):
            mid = mul(add(a, b), 0.5)
            d = sub(b, a)
            ang = math.degrees(math.atan2(d[1], d[0]))
            lng = length(d) + BACKING_WIDTH
            backing["children"].append({
                "name": "Strip%d" % i, "layer": "WinCheck",
                "transform": {"position": r4(mid) + [0], "rotation": [0, 0, round(ang, 3)]},
                "components": [
                    {"type": "BoxCollider", "center": [0, 0, BACKING_Z], "size": [round(lng, 4), BACKING_WIDTH, BACKING_DEPTH]},
                    {"type": "MeshRenderer", "shape": "RoundedRect", "size": [round(lng, 4), BACKING_WIDTH * 0.8],
                     "cornerRadius": BACKING_WIDTH * 0.4, "color": [0.3, 0.2, 0.14, 0.13], "sortingOrder": -5}]})
        board["children"].append(backing)
        zones = []
        for (a, b) in self.stretches():
            mid = mul(add(a, b), 0.5)
            zones.append({"type": "BoxCollider", "center": r4(mid) + [0], "size": ZONE_SIZE})
        pins = {"name": "Pins", "layer": "WinCheck", "components": zones, "children": []}
        for name, pos in self.pins.items():
            pins["children"].append(self.pin_node(name, pos, docks.get(name), self.dock_owner(name)))
        board["children"].append(pins)
        objects.append(board)

        ropes = {"name": "Ropes", "components": [{"type": "CompletionVerifier", "checkBetweenPoints": 3},
                                                 {"type": "SandboxWinLogger"}], "children": []}
        for r in self.ropes:
            at = self.all_pins[r["anchor"]]
            required = ["Ropes/%s/Anchor/Pin" % r["name"]] + ["Board/Pins/%s" % p for p in r["run"]]
            fields = {"m_ropeLength": r["length"], "m_ropeColor": color(r["color"]), "requiredPins": required}
            if r.get("pair"):
                fields["m_pullRope"] = "Ropes/" + r["pair"]
            node = {"name": r["name"], "prefab": "prefabs/rope.json", "transform": {"position": r4(at) + [0]},
                    "components": {"PullRope": fields}}
            # The rope's anchor pin carries an inactive dock; a rope that ends here switches it on.
            dock_here = docks.get(r["anchor"])
            if dock_here is not None:
                node["overrides"] = {"Anchor/Pin/Dock": {"active": True,
                                                         "transform": {"position": r4(sub(dock_here, at)) + [0]},
                                                         "components": {"DockMark": {"rope": "Ropes/" + self.dock_owner(r["anchor"])}}}}
            ropes["children"].append(node)
        objects.append(ropes)
        return {"objects": objects}

    # --- solution -----------------------------------------------------------------------------
    def rope_waypoints(self, r):
        c = self.chain(r)
        pts = []
        for i in range(1, len(c) - 1):
            n = self.outward(c[i], c[i - 1], c[i + 1])
            pts.append(add(c[i], mul(n, WAYPOINT_OUT)))
        dock = self.dock_position(r)
        prev = c[-2]
        n = self.outward(dock, prev, c[-1])
        pts.append(add(dock, mul(n, 0.3)))
        pts.append(dock)
        return pts

    def solution(self):
        lines = ["# Solution of level '%s', written by tools/rope_level.py: every rope is dragged" % self.name,
                 "# around the outside of its run of pins and dropped into its dock."]
        for r in self.ropes:
            lines.append("# %s" % r["name"])
            lines += drag_lines(self.all_pins[r["anchor"]], self.rope_waypoints(r), STEP, TARGET_ABOVE_FINGER)
            lines.append("frames 30")
            lines.append("release")
            lines.append("frames 20")
        return "\n".join(lines) + "\n"


def read_source(path):
    try:
        with open(path) as f:
            return json.load(f)
    except OSError as e:
        raise SourceError("%s: cannot be read (%s)" % (path, e.strerror))
    except ValueError as e:
        raise SourceError("%s: not valid JSON (%s)" % (path, e))


def sandbox_outputs(src):
    level = Level(src)
    out = src.get("outputs", {})
    texts = {}
    if "scene" in out:
        texts[out["scene"]] = dumps(level.build(True)) + "\n"
    if "noroot" in out:
        texts[out["noroot"]] = dumps(level.build(False)) + "\n"
    if "solution" in out:
        texts[out["solution"]] = level.solution()
    return texts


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
    out = tempfile.mkdtemp(prefix="rope_level_")
    try:
        run = subprocess.run([player, "--build-level", path, "--out", out, "--name", name,
                              "--number", str(number), "--root", root], capture_output=True, text=True)
        if run.returncode != 0:
            msg = (run.stderr.strip() or "the board builder failed (%d)" % run.returncode).splitlines()
            raise SourceError("\n".join(m[len("pinstring: "):] if m.startswith("pinstring: ") else m for m in msg))
        texts = {}
        for ext, rel in (("json", "content/scenes/levels/%s.json"), ("solution", "content/scenes/levels/%s.solution"),
                         ("svg", "content/art/levels/%s.svg")):
            with open(os.path.join(out, "%s.%s" % (name, ext))) as f:
                texts[rel % name] = f.read()
        return texts
    finally:
        shutil.rmtree(out, ignore_errors=True)


def find_player(player):
    player = player or os.environ.get("PINSTRING_PLAYER") or DEFAULT_PLAYER
    if not (os.path.isfile(player) and os.access(player, os.X_OK)):
        raise SourceError("the player %s is not built (cmake --build build --target pinstring)" % player)
    return os.path.abspath(player)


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
            texts = sandbox_outputs(src) if "outputs" in src else game_outputs(root, args.levels, args.source, args.player)
        else:
            sandbox = os.path.join(args.levels, "sandbox.json")
            if os.path.exists(sandbox):
                with open(sandbox) as f:
                    texts = sandbox_outputs(json.load(f))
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
