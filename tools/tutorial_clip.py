#!/usr/bin/env python3
"""Tutorial tool: builds the drag clip and the prefab instance of the first level's demonstration.

The demonstration (content/prefabs/tutorial.json) is placed as a scene root at the origin, so the
local positions its clips move the demo handle to are world positions. A level scene sets, on its
instance: the start point (where the handle starts, the rope's anchor), the target (the dock the
handle ends on) and the drag clip (the path between them). This module writes all three:

    tools/tutorial_clip.py instance --start=-1.5,0.3 --via=-2.1,-0.85 --via=-1.87,-1.53 \\
        --target=-1.5717,-1.485 [--snap=Level/Ropes/RopeB/Anchor/Pin/Dock] [--color=r,g,b,a]
                                    # prints the node (write negative numbers with "=")
    tools/tutorial_clip.py instance --solution=content/scenes/levels/triangle.solution --rope=RopeA \\
        --snap=Level/Ropes/RopeA/Anchor/Pin/Dock --speed=2.5   # the path of a rope's solution
    tools/tutorial_clip.py demo     # writes content/scenes/tutorial_demo.json from the sandbox

From Python: `instance_node(start, via, target, snap=None)` gives the same node,
`solution_path(text, rope)` the path of a rope in a solution script, and `drag_controller(points)`
only the drag clip's controller.
"""

import argparse
import json
import math
import os
import sys

PREFAB = "prefabs/tutorial.json"
# Seconds the handle rests on the start while the finger comes down and presses.
PREROLL = 0.6
# Drag speed in world units per second, and how far short of the target the drag lets go: the
# handle then glides into the target on its own, as a real handle settles into its dock.
SPEED = 1.1
STOP_SHORT = 0.14
SAMPLES_PER_UNIT = 10


def _catmull_rom(points, per_unit):
    """A smooth curve through the points (centripetal-free, uniform Catmull-Rom), densely sampled."""
    if len(points) < 3:
        return [list(p) for p in points]
    ext = [points[0]] + points + [points[-1]]
    out = [list(points[0])]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(2, int(math.dist(p1, p2) * per_unit))
        for k in range(1, n + 1):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append([0.5 * ((2 * p1[c]) + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
                               + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in range(2)])
    return out


def _ease(u):
    """Slow start and slow end, as a finger drags."""
    return u * u * (3 - 2 * u)


def drag_controller(points, speed=SPEED, preroll=PREROLL, stop_short=STOP_SHORT):
    """The tutorial animator's controller: state "Drag" moves the child "Handle" from points[0]
    through the others toward points[-1] (stopping `stop_short` before it) and calls Release."""
    pts = [list(map(float, p[:2])) for p in points]
    if len(pts) < 2:
        raise ValueError("a drag needs a start and a target")
    # The drag must not come within reach of the target before it lets go: the demonstration
    # counts the handle as arrived within 0.01 of the target, and the clip would still move it.
    end = pts[-1]
    while len(pts) > 2 and math.dist(pts[-2], end) <= 2 * stop_short:
        del pts[-2]
    before = pts[-2]
    d = math.dist(before, end)
    if d > stop_short:
        f = (d - stop_short) / d
        pts[-1] = [before[0] + (end[0] - before[0]) * f, before[1] + (end[1] - before[1]) * f]
    curve = _catmull_rom(pts, SAMPLES_PER_UNIT)
    lengths = [0.0]
    for a, b in zip(curve, curve[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    duration = max(0.6, total / speed)
    keys = [[0.0, curve[0][0], curve[0][1], 0.0], [preroll, curve[0][0], curve[0][1], 0.0]]
    count = max(8, int(duration * 20))
    j = 0
    for k in range(1, count + 1):
        s = _ease(k / count) * total
        while j < len(lengths) - 2 and lengths[j + 1] < s:
            j += 1
        span = lengths[j + 1] - lengths[j]
        u = 0.0 if span <= 0 else (s - lengths[j]) / span
        x = curve[j][0] + (curve[j + 1][0] - curve[j][0]) * u
        y = curve[j][1] + (curve[j + 1][1] - curve[j][1]) * u
        keys.append([round(preroll + duration * k / count, 4), round(x, 4), round(y, 4), 0.0])
    length = keys[-1][0]
    return {
        "defaultState": "Drag",
        "states": [{"name": "Drag", "loop": False, "clip": {
            "length": length,
            "tracks": [
                {"target": "Handle", "property": "localPosition", "keys": keys},
                {"target": "Handle", "property": "color", "keys": [[0, 1, 1, 1, 0], [0.3, 1, 1, 1, 1]]},
            ],
            "events": [{"time": length, "function": "Release"}]}}],
    }


def instance_node(start, via, target, snap=None, seconds=None, color=None, speed=SPEED):
    """The prefab instance a level scene lists as a root object. `snap` names the scene object the
    handle must end on (m_snappingPoint, e.g. the dock of the rope); without it the prefab's own
    "Target" (placed at `target`) is the snapping point. `color` ([r, g, b, a], 0..1) is the demo
    line's colour; give it the colour of the rope being shown. `speed` is the drag's pace in world
    units per second (a long first-level run reads better a little faster, about 2.5)."""
    start = [float(start[0]), float(start[1])]
    target = [float(target[0]), float(target[1])]
    node = {
        "name": "Tutorial",
        "prefab": PREFAB,
        "components": {"Animator": {"controller": drag_controller([start] + [list(v) for v in via] + [target], speed=speed)}},
        "overrides": {
            "StartPoint": {"transform": {"position": [start[0], start[1], 0]}},
            "Handle": {"transform": {"position": [start[0], start[1], 0]}},
            "Target": {"transform": {"position": [target[0], target[1], 0]}},
        },
    }
    if color is not None:
        node["components"]["LineRenderer"] = {"startColor": list(color), "endColor": list(color)}
    if snap or seconds is not None:
        fields = {}
        if snap:
            fields["m_snappingPoint"] = snap
        if seconds is not None:
            fields["m_seconds"] = float(seconds)
        node["components"]["Tutorial"] = fields
    return node


def solution_path(solution_text, rope, spacing=0.15):
    """The drag path of one rope from a level's solution script (tools/rope_level.py writes one):
    its press point, then every drag target (a rope aims half a unit above the finger), thinned
    to points at least `spacing` apart; the last point is where the rope docks. A path taken from
    the solution keeps the solution's distance from the pins, which the demo line needs: a pin that
    passes within 0.17 of the handle is caught late, on its far side."""
    points, inside = [], False
    for line in solution_text.splitlines():
        words = line.split()
        if line.startswith("#"):
            inside = line[1:].strip() == rope
            continue
        if not inside or not words:
            continue
        if words[0] == "press":
            points = [[float(words[1]), float(words[2])]]
        elif words[0] == "move" and points:
            points.append([float(words[1]), float(words[2]) + 0.5])
        elif words[0] == "release":
            break
    if len(points) < 2:
        raise ValueError("no drag of %s in the solution" % rope)
    kept = [points[0]]
    for p in points[1:-1]:
        if math.dist(p, kept[-1]) >= spacing:
            kept.append(p)
    kept.append(points[-1])
    return kept


# --- the demo scene -----------------------------------------------------------------------------

def _prefix_refs(value, roots, prefix):
    """Rewrites scene references that start at one of `roots` so they start under `prefix`."""
    if isinstance(value, str):
        head = value.split("/", 1)[0]
        return prefix + "/" + value if head in roots else value
    if isinstance(value, list):
        return [_prefix_refs(v, roots, prefix) for v in value]
    if isinstance(value, dict):
        return {k: v if k in ("name", "prefab", "type") else _prefix_refs(v, roots, prefix) for k, v in value.items()}
    return value


def demo_scene(sandbox, solution):
    """The sandbox board under a "Level" root with a HintSystem, plus the demonstration of RopeA
    along its solution: from its anchor around the outside of LM into its dock (RopeB's anchor
    dock)."""
    objects = sandbox["objects"]
    board = [o for o in objects if o.get("name") in ("Board", "Ropes")]
    others = [o for o in objects if o.get("name") not in ("Board", "Ropes")]
    roots = {"Board", "Ropes"}
    board = [_prefix_refs(o, roots, "Level") for o in board]
    level = {"name": "Level", "components": [{"type": "HintSystem"}], "children": board}
    path = solution_path(solution, "RopeA")
    tutorial = instance_node(path[0], path[1:-1], path[-1], snap="Level/Ropes/RopeB/Anchor/Pin/Dock",
                             color=[0.898, 0.3255, 0.2392, 1])
    return {"objects": others + [level, tutorial]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = ap.add_subparsers(dest="cmd", required=True)
    inst = sub.add_parser("instance", help="print the tutorial instance node for a level scene")
    inst.add_argument("--start", help="x,y where the handle starts (the rope's anchor)")
    inst.add_argument("--via", action="append", default=[])
    inst.add_argument("--target", help="x,y the handle ends on (the dock)")
    inst.add_argument("--solution", help="take start, path and target from this solution script")
    inst.add_argument("--rope", help="the rope of --solution to show")
    inst.add_argument("--snap")
    inst.add_argument("--seconds", type=float)
    inst.add_argument("--color", help="r,g,b,a of the demo line (0..1)")
    inst.add_argument("--speed", type=float, default=SPEED, help="drag speed, world units per second")
    demo = sub.add_parser("demo", help="write content/scenes/tutorial_demo.json")
    demo.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()

    def xy(text):
        x, y = text.split(",")
        return [float(x), float(y)]

    if args.cmd == "instance":
        color = [float(c) for c in args.color.split(",")] if args.color else None
        if args.solution:
            with open(args.solution) as f:
                path = solution_path(f.read(), args.rope)
            start, via, target = path[0], path[1:-1], path[-1]
        elif args.start and args.target:
            start, via, target = xy(args.start), [xy(v) for v in args.via], xy(args.target)
        else:
            ap.error("give --start and --target, or --solution and --rope")
        node = instance_node(start, via, target, args.snap, args.seconds, color, args.speed)
        json.dump(node, sys.stdout, indent=2)
        sys.stdout.write("\n")
    else:
        with open(os.path.join(args.root, "content/scenes/sandbox.json")) as f:
            sandbox = json.load(f)
        with open(os.path.join(args.root, "content/scenes/sandbox.solution")) as f:
            solution = f.read()
        out = os.path.join(args.root, "content/scenes/tutorial_demo.json")
        with open(out, "w") as f:
            json.dump(demo_scene(sandbox, solution), f, indent=2)
            f.write("\n")
        print("wrote content/scenes/tutorial_demo.json")


if __name__ == "__main__":
    main()
