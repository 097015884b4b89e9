"""Plane vector helpers and the content JSON writer shared by the level tool's modules."""

import json
import math
import sys


class SourceError(Exception):
    """A level or catalog source that cannot be built; the message names the file and the fault."""


def fail(msg):
    sys.stderr.write("rope_level: " + msg + "\n")
    sys.exit(1)


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1]]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1]]


def mul(a, s):
    return [a[0] * s, a[1] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def length(a):
    return math.hypot(a[0], a[1])


def norm(a):
    n = length(a)
    return [a[0] / n, a[1] / n] if n > 1e-9 else [0.0, 0.0]


def dist(a, b):
    return length(sub(a, b))


def r4(v):
    return [round(x, 4) for x in v]


def polyline_length(pts):
    return sum(dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def point_segment_distance(p, a, b):
    ab = sub(b, a)
    t = 0.0 if dot(ab, ab) < 1e-12 else max(0.0, min(1.0, dot(sub(p, a), ab) / dot(ab, ab)))
    return dist(p, add(a, mul(ab, t)))


def dumps(value, indent=0):
    """JSON with objects one key a line and arrays of plain values on one line."""
    pad, inner = "  " * indent, "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ['%s%s: %s' % (inner, json.dumps(k), dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def color(text):
    """'#RRGGBB' or '#RRGGBBAA' to [r, g, b, a] in 0..1."""
    text = text.lstrip("#")
    alpha = round(int(text[6:8], 16) / 255.0, 4) if len(text) >= 8 else 1
    return [round(int(text[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [alpha]


def drag_lines(start, waypoints, step, lift):
    """Script lines pressing at `start` and moving through the waypoints in steps of at most
    `step` world units, one a frame; the finger sits `lift` below the point the rope heads for."""
    lines = ["press %.4f %.4f" % tuple(start)]
    pos = list(start)
    for target in waypoints:
        seg = sub(target, pos)
        n = max(1, int(math.ceil(length(seg) / step)))
        for k in range(1, n + 1):
            p = add(pos, mul(seg, k / n))
            lines.append("move %.4f %.4f" % (p[0], p[1] - lift))
        pos = target
    return lines
