"""One game level from its short source: the level scene, its solution script and the checks a
board must pass before it is written (known pins, real bends, docks and waypoints on the board).

A level source (tools/levels/NAME.json) names the points of the shape and the ropes that trace it:

    {"title": "House",
     "pins": {"A": [0, 2.3], "B": [-2, 0.6], ...},          # every point of the outline
     "ropes": [{"anchor": "A", "run": ["B", "C"], "dock": "D", "color": "red", "slack": 1.3}, ...],
     "distractors": {"X": [0.2, -0.4]},                       # pins no rope may touch
     "zoneSpacing": 1.2,                                      # win-check zones along every stretch
     "swing": [0.24, 45],                                     # the solution's arc round a pin (also per rope)
     "picture": {...},                                        # see picture.py
     "tutorial": {"rope": "RopeA"}}                           # level 1: the demonstration

A rope starts at its anchor (the rope's own pin stands there; no board pin is made for it), must
wrap the pins of its run in order and ends in a dock placed on the last stretch just before the
dock pin: another rope's anchor, a board pin, or its own anchor (a closed loop). Ropes are named
RopeA, RopeB, ... in source order unless they carry a "name". "pair": "RopeB" shares one length
budget (and the first rope's colour) between two ropes. A rope's budget is "length" when given,
otherwise its slack times the length its docked rope needs (for a pair, both ropes together).
"""

import math
import os

from .geom import (SourceError, add, color, cross, drag_lines, dist, dot, dumps, length, mul, norm, point_segment_distance,
                   polyline_length, r4, sub)

ROPE_COLORS = {
    "red": "#E5533D", "blue": "#3D8BE5", "green": "#3FAE5A", "yellow": "#EDB12E",
    "purple": "#9A5BD3", "orange": "#F0852D", "teal": "#22ADA2", "pink": "#E65A9A",
    "brown": "#9A6A44", "dark": "#4A4656",
}
WIN_LINE = "LevelComplete-----------"

PIN_RADIUS = 0.12
BEND_OFFSET = 0.14          # a bend point sits this far from its pin's centre
DOCK_BEFORE_PIN = 0.52      # the dock lies this far before its pin along the last stretch
ZONE_SIZE = [0.56, 0.56, 0.4]
BACKING_WIDTH = 0.7
BACKING_DEPTH = 0.4
BACKING_COLOR = [0.24, 0.15, 0.09, 0.24]  # the faint track that shows the shape on the board
BACKING_Z = 0.4             # behind the board: probes start 0.5 in front of the rope
CHECK_BETWEEN_POINTS = 7    # samples per rope segment at eighths, where the zones sit
WAYPOINT_OUT = 0.24         # radius of the solution's swing round a pin
SWING_OVERSHOOT = 45        # degrees the swing goes on past the outgoing side, winding the rope
STEP = 0.035                # solution pointer step per frame, world units
TARGET_ABOVE_FINGER = 0.5   # a rope heads half a unit above the finger
MIN_TURN_DEGREES = 25       # a run pin the rope passes nearly straight would not hold a bend
MIN_LAST_STRETCH = 0.9      # room for the dock before its pin
DISTRACTOR_CLEARANCE = 0.42  # a distractor keeps this far from every stretch and waypoint
DEFAULT_SLACK = 1.35
DRAG_MARGIN = 0.6           # the handle swings past pins: the budget leaves at least this much
MAX_SLACK = 1.6

BOARD_MIN_SIZE = [5.4, 6.8]
BOARD_MARGIN = 0.35         # board edge beyond the outermost pin, dock, waypoint or finger
UI_ABOVE = 1.2              # room above the board for the title and back button
UI_BELOW = 1.6              # room below for hint and skip
PHONE_ASPECT = 9.0 / 16.0   # the camera's own size fits the board on a 9:16 screen

HIDE_LAYER_BIT = 1 << 10
EVENT_DEAF_LAYERS = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11)  # pins, win check, hidden, docks

FIRST_HINT_LEVEL = 4        # levels 1 to 3 never offer a hint
LEVEL_UI_PREFAB = "prefabs/ui/level_ui.json"
# Where the level UI prefab keeps the level's picture (relative to its root).
ILLUSTRATION_PATH = "LevelCanvas/Illustration"
TUTORIAL_PREFAB = "prefabs/tutorial.json"


def dock_tint(rope):
    """A dock shows the colour of the rope that ends in it."""
    return color(rope.shown_color)[:3] + [1]


def rope_color(text):
    return ROPE_COLORS.get(text, text)


class Rope:
    def __init__(self, level, index, src):
        self.src = src
        self.name = src.get("name", "Rope" + chr(ord("A") + index))
        for key in ("anchor", "run", "dock"):
            if key not in src:
                raise SourceError("%s: %s has no \"%s\"" % (level.where, self.name, key))
        self.anchor = src["anchor"]
        self.run = list(src["run"])
        self.dock = src["dock"]
        self.color = rope_color(src.get("color", "red"))
        if not (self.color.startswith("#") and len(self.color) in (7, 9)):
            raise SourceError("%s: %s has colour '%s', neither a rope colour (%s) nor #RRGGBB"
                              % (level.where, self.name, self.color, ", ".join(ROPE_COLORS)))
        self.pair = src.get("pair")
        self.slack = float(src.get("slack", DEFAULT_SLACK))
        self.length = src.get("length")
        # The solution's swing round each pin: radius and overshoot in degrees, per rope or level.
        swing = src.get("swing", level.src.get("swing", [WAYPOINT_OUT, SWING_OVERSHOOT]))
        self.swing = (float(swing[0]), float(swing[1]))


class GameLevel:
    def __init__(self, name, src, where, root):
        self.name = name
        self.src = src
        self.where = where
        self.root = root
        self.title = src.get("title", name)
        try:
            self.pins = {k: [float(v[0]), float(v[1])] for k, v in src.get("pins", {}).items()}
            self.distractors = {k: [float(v[0]), float(v[1])] for k, v in src.get("distractors", {}).items()}
        except (TypeError, ValueError, IndexError, AttributeError):
            raise SourceError("%s: a pin is not an [x, y] pair of numbers" % where)
        self.ropes = [Rope(self, i, r) for i, r in enumerate(src.get("ropes", []))]
        self.zone_spacing = src.get("zoneSpacing")
        if not self.ropes:
            raise SourceError("%s: a level needs at least one rope" % where)
        self.by_name = {r.name: r for r in self.ropes}
        # A pair shares one budget both ways: naming it on one rope is enough.
        for r in self.ropes:
            partner = self.by_name.get(r.pair) if r.pair else None
            if partner is None:
                continue
            if partner.pair not in (None, r.name) or partner is r:
                raise SourceError("%s: %s pairs with %s, which pairs with another rope" % (where, r.name, partner.name))
            partner.pair = r.name
        self.anchors = {r.anchor for r in self.ropes}
        self.validate()
        self.set_budgets()

    # --- geometry -------------------------------------------------------------------------
    def chain(self, r):
        """The rope's stretch of outline: anchor, run pins, dock pin."""
        return [self.pins[r.anchor]] + [self.pins[p] for p in r.run] + [self.pins[r.dock]]

    def dock_position(self, r):
        c = self.chain(r)
        return add(c[-1], mul(norm(sub(c[-2], c[-1])), DOCK_BEFORE_PIN))

    def stretches(self, r):
        c = self.chain(r)
        pts = c[:-1] + [self.dock_position(r)]
        return [(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]

    def all_stretches(self):
        return [s for r in self.ropes for s in self.stretches(r)]

    @staticmethod
    def outer_side(prev, p, nxt):
        """Unit vector from p away from the inside of the turn prev -> p -> nxt: the side the
        rope passes the pin on, and where the handle swings to make it wrap."""
        e1, e2 = norm(sub(p, prev)), norm(sub(nxt, p))
        return norm(sub(e1, e2))

    def need_length(self, r):
        """Length of the docked rope: anchor, bends just outside the run pins, the handle's end."""
        c = self.chain(r)
        pts = [c[0]]
        for i in range(1, len(c) - 1):
            pts.append(add(c[i], mul(self.outer_side(c[i - 1], c[i], c[i + 1]), BEND_OFFSET)))
        dock = self.dock_position(r)
        pts.append(add(dock, mul(norm(sub(pts[-1], dock)), 0.25)))
        return polyline_length(pts)

    @staticmethod
    def pass_side(prev, p, nxt):
        """For a turn prev -> p -> nxt: +1 when the rope passes the pin on the right of its way
        (a left turn), -1 on the left."""
        return 1.0 if cross(sub(p, prev), sub(nxt, p)) > 0 else -1.0

    def swing(self, prev, p, nxt, r=None):
        """The handle's way round one pin: an arc on the outer side of the turn, from beside the
        pin on the incoming side to a little past the outgoing side, close enough that the rope
        winds round the pin instead of touching it once."""
        s = self.pass_side(prev, p, nxt)
        e1, e2 = norm(sub(p, prev)), norm(sub(nxt, p))
        n1, n2 = mul([e1[1], -e1[0]], s), mul([e2[1], -e2[0]], s)
        a1 = math.atan2(n1[1], n1[0])
        turn = math.atan2(cross(n1, n2), dot(n1, n2))  # signed, from n1 to n2
        radius, overshoot = r.swing if r is not None else (WAYPOINT_OUT, SWING_OVERSHOOT)
        sweep = turn + math.copysign(math.radians(overshoot), turn)
        steps = max(2, int(math.ceil(abs(sweep) / math.radians(30))))
        return [add(p, mul([math.cos(a1 + sweep * k / steps), math.sin(a1 + sweep * k / steps)], radius))
                for k in range(steps + 1)]

    def waypoints(self, r):
        """Where the solution takes the handle: round every run pin on the outer side of its
        turn, then into the dock."""
        c = self.chain(r)
        pts = []
        for i in range(1, len(c) - 1):
            pts += self.swing(c[i - 1], c[i], c[i + 1], r)
        pts.append(self.dock_position(r))
        return pts

    def drag_need(self, r):
        """Longest rope the solution's drag asks for: bends so far plus the way to the handle."""
        c = self.chain(r)
        best, so_far, last = 0.0, 0.0, c[0]
        for i in range(1, len(c) - 1):
            for w in self.swing(c[i - 1], c[i], c[i + 1], r):
                best = max(best, so_far + dist(last, w))
            bend = add(c[i], mul(self.outer_side(c[i - 1], c[i], c[i + 1]), BEND_OFFSET))
            so_far += dist(last, bend)
            last = bend
        return max(best, so_far + dist(last, self.dock_position(r)))

    def shape_key(self):
        """The outline's pins about their centre, to a twentieth of a unit: two levels with the
        same key draw the same shape."""
        pts = list(self.pins.values())
        cx, cy = sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)
        return tuple(sorted((round((p[0] - cx) * 20), round((p[1] - cy) * 20)) for p in pts))

    # --- checks ---------------------------------------------------------------------------
    def validate(self):
        w = self.where
        for k in self.distractors:
            if k in self.pins:
                raise SourceError("%s: distractor '%s' is also an outline pin" % (w, k))
        seen_anchor, docks = set(), {}
        for r in self.ropes:
            for p in [r.anchor] + r.run + [r.dock]:
                if p not in self.pins:
                    raise SourceError("%s: %s names unknown pin '%s'" % (w, r.name, p))
            if r.anchor in seen_anchor:
                raise SourceError("%s: two ropes start at '%s'" % (w, r.anchor))
            seen_anchor.add(r.anchor)
            if not r.run:
                raise SourceError("%s: %s wraps no pin" % (w, r.name))
            for p in r.run:
                if p in self.anchors:
                    raise SourceError("%s: %s wraps '%s', another rope's anchor" % (w, r.name, p))
            if r.dock in docks:
                raise SourceError("%s: pin '%s' carries two docks (%s, %s)" % (w, r.dock, docks[r.dock], r.name))
            docks[r.dock] = r.name
            if r.pair and r.pair not in self.by_name:
                raise SourceError("%s: %s pairs with unknown rope '%s'" % (w, r.name, r.pair))
            c = self.chain(r)
            for i in range(len(c) - 1):
                if dist(c[i], c[i + 1]) < 0.6:
                    raise SourceError("%s: %s has a stretch shorter than 0.6 units" % (w, r.name))
            for i in range(1, len(c) - 1):
                a, b = norm(sub(c[i], c[i - 1])), norm(sub(c[i + 1], c[i]))
                turn = math.degrees(math.acos(max(-1.0, min(1.0, dot(a, b)))))
                if turn < MIN_TURN_DEGREES:
                    raise SourceError("%s: %s passes pin '%s' almost straight (%.0f degrees): it would not wrap"
                                      % (w, r.name, r.run[i - 1], turn))
            if dist(c[-2], c[-1]) < MIN_LAST_STRETCH:
                raise SourceError("%s: %s's last stretch is too short for a dock" % (w, r.name))
            # The zero point means "no target" to a rope: a dock there would never be reached.
            if length(self.dock_position(r)) < 1e-3:
                raise SourceError("%s: %s docks at the world origin" % (w, r.name))
            # The naive drag, straight from the anchor to the dock, must miss a run pin.
            dock = self.dock_position(r)
            if all(point_segment_distance(self.pins[p], c[0], dock) < PIN_RADIUS + 0.05 for p in r.run):
                raise SourceError("%s: %s's run lies on the straight line to its dock" % (w, r.name))
        for k, d in self.distractors.items():
            for (a, b) in self.all_stretches():
                if point_segment_distance(d, a, b) < DISTRACTOR_CLEARANCE:
                    raise SourceError("%s: distractor '%s' lies on a stretch of the outline" % (w, k))
            for r in self.ropes:
                for p in self.waypoints(r):
                    if dist(p, d) < DISTRACTOR_CLEARANCE:
                        raise SourceError("%s: distractor '%s' is in the way of %s's solution" % (w, k, r.name))
        for i, r in enumerate(self.ropes):
            for o in self.ropes[i + 1:]:
                if dist(self.dock_position(r), self.dock_position(o)) < 0.6:
                    raise SourceError("%s: the docks of %s and %s are too close" % (w, r.name, o.name))

    def check_hints(self, number):
        """From level 4 on a hint can be bought; it marks required pins 1 .. n/2 - 1 of each rope
        (n = the rope's required pins, its anchor pin first), so some rope must wrap at least
        three pins for the hint to show anything."""
        if number >= FIRST_HINT_LEVEL and max(len(r.run) for r in self.ropes) < 3:
            raise SourceError("%s: level %d offers hints, but no rope wraps three pins for the hint to mark"
                              % (self.where, number))

    def set_budgets(self):
        """Budgets: explicit, or slack times the need, never below what the drag itself asks."""
        done = set()
        for r in self.ropes:
            if r.name in done:
                continue
            group = [r] + ([self.by_name[r.pair]] if r.pair else [])
            need = sum(self.need_length(x) for x in group)
            drag = max(self.drag_need(x) + sum(self.need_length(y) for y in group if y is not x) for x in group)
            if r.length is not None:
                budget = float(r.length)
            else:
                # Short ropes would pass the slack cap on the drag margin alone; they get less.
                budget = min(max(need * r.slack, drag + DRAG_MARGIN), need * MAX_SLACK - 0.1)
                budget = math.floor(budget * 10) / 10.0
                if budget < drag + 0.1:
                    raise SourceError("%s: %s is too short for its drag: %.2f of budget for a %.2f drag"
                                      % (self.where, r.name, budget, drag))
            if budget > need * MAX_SLACK:
                raise SourceError("%s: %s's budget %.1f is more than %.1f times the %.2f it needs"
                                  % (self.where, r.name, budget, MAX_SLACK, need))
            for x in group:
                x.budget = budget
                x.need = need
                # As the authoring rule has it, a pair shares the first rope's colour.
                x.shown_color = r.color
                done.add(x.name)

    # --- board ----------------------------------------------------------------------------
    def solution_points(self):
        """Every point the solution's handle heads for, and every point its finger touches."""
        targets = []
        for r in self.ropes:
            targets.append(self.pins[r.anchor])
            targets += self.waypoints(r)
        fingers = [[p[0], p[1] - TARGET_ABOVE_FINGER] for p in targets[1:]]
        return targets, fingers

    def board_rect(self):
        targets, fingers = self.solution_points()
        pts = list(self.pins.values()) + list(self.distractors.values()) + targets + fingers
        pts += [self.dock_position(r) for r in self.ropes]
        half_w = max(BOARD_MIN_SIZE[0] / 2, max(abs(p[0]) for p in pts) + BOARD_MARGIN)
        lo = min(p[1] for p in pts) - BOARD_MARGIN
        hi = max(p[1] for p in pts) + BOARD_MARGIN
        if hi - lo < BOARD_MIN_SIZE[1]:
            grow = (BOARD_MIN_SIZE[1] - (hi - lo)) / 2
            lo, hi = lo - grow, hi + grow
        return [round(-half_w, 3), round(lo, 3), round(2 * half_w, 3), round(hi - lo, 3)]

    def camera(self):
        bx, by, bw, bh = self.board_rect()
        fit = [bx, round(by - UI_BELOW, 3), bw, round(bh + UI_BELOW + UI_ABOVE, 3)]
        centre = [round(fit[0] + fit[2] / 2, 3), round(fit[1] + fit[3] / 2, 3)]
        size = round(max(fit[3] / 2, fit[2] / 2 / PHONE_ASPECT), 3)
        return fit, centre, size

    # --- scene ----------------------------------------------------------------------------
    def zones(self):
        out = []
        for (a, b) in self.all_stretches():
            n = 1
            if self.zone_spacing:
                n = max(1, int(round(dist(a, b) / float(self.zone_spacing))))
            fracs = []
            for k in range(n):
                # Zones sit where the verifier samples a segment: at eighths of it.
                j = min(7, max(1, int(round((k + 0.5) / n * (CHECK_BETWEEN_POINTS + 1)))))
                if j not in fracs:
                    fracs.append(j)
            for j in fracs:
                out.append(add(a, mul(sub(b, a), j / (CHECK_BETWEEN_POINTS + 1.0))))
        return out

    def pin_node(self, name, pos, dock_at=None, owner=None):
        node = {"name": name, "prefab": "prefabs/pin.json", "transform": {"position": r4(pos) + [0]}}
        if dock_at is not None:
            node["children"] = [{"prefab": "prefabs/dock.json", "name": "Dock",
                                 "transform": {"position": r4(sub(dock_at, pos)) + [0]},
                                 "components": {"SpriteRenderer": {"color": dock_tint(owner)},
                                                "DockMark": {"rope": "Level/Ropes/" + owner.name}}}]
        return node

    def tutorial_node(self):
        """Level 1's demonstration: the tutorial prefab showing the drag of one rope ("rope",
        default the first) from its anchor round its run into its dock, built by
        tools/tutorial_clip.py. Source: "tutorial": {"rope": "RopeA", "seconds": 1.0}."""
        tut = self.src.get("tutorial")
        if tut is None or not os.path.exists(os.path.join(self.root, "content", TUTORIAL_PREFAB)):
            # Without the prefab level 1 is an ordinary board.
            return None
        import tutorial_clip  # tools/, beside rope_level.py
        rope = self.by_name.get(tut.get("rope", self.ropes[0].name))
        if rope is None:
            raise SourceError("%s: the tutorial shows unknown rope '%s'" % (self.where, tut.get("rope")))
        docked_on = next((o for o in self.ropes if o.anchor == rope.dock), None)
        snap = ("Level/Ropes/%s/Anchor/Pin/Dock" % docked_on.name if docked_on
                else "Level/Board/Pins/%s/Dock" % rope.dock)
        wps = self.waypoints(rope)
        return tutorial_clip.instance_node([round(v, 4) for v in self.pins[rope.anchor]],
                                           [[round(v, 4) for v in w] for w in wps[:-1]],
                                           [round(v, 4) for v in wps[-1]], snap=snap,
                                           seconds=tut.get("seconds"), color=color(rope.shown_color))

    def build(self):
        fit, centre, size = self.camera()
        bx, by, bw, bh = self.board_rect()
        docks = {r.dock: self.dock_position(r) for r in self.ropes}
        dock_owner = {r.dock: r for r in self.ropes}
        objects = [{"name": "Main Camera", "tag": "MainCamera",
                    "transform": {"position": centre + [-10]},
                    "components": [{"type": "Camera", "orthographicSize": size, "fitRect": fit,
                                    "backgroundColor": [0.16, 0.13, 0.12, 1],
                                    "cullingMask": ~HIDE_LAYER_BIT, "eventMask": ~EVENT_DEAF_LAYERS}]}]
        tutorial = self.tutorial_node()
        # The demonstration hides itself while a rope is in use, so it is not the level
        # controller's input-blocking "tutorial" overlay.
        ui_root = {"components": {"LevelManager": {"m_block": "Level/Board/Background"}}}
        objects.append({"name": "LevelUI", "prefab": LEVEL_UI_PREFAB, "overrides": {
            "": ui_root,
            ILLUSTRATION_PATH: {"components": {"Illustration": {"image": "art/levels/%s.svg" % self.name}}}}})

        board = {"name": "Board", "children": [
            {"name": "Background", "transform": {"position": [round(bx + bw / 2, 3), round(by + bh / 2, 3), 1]},
             "components": [{"type": "MeshRenderer", "shape": "RoundedRect", "size": [bw, bh], "cornerRadius": 0.35,
                             "material": "materials/board_wood.json", "sortingOrder": -10}]}]}
        backing = {"name": "Backing", "layer": "WinCheck", "children": []}
        for i, (a, b) in enumerate(self.all_stretches()):
            mid = mul(add(a, b), 0.5)
            d = sub(b, a)
            ang = math.degrees(math.atan2(d[1], d[0]))
            lng = round(length(d) + BACKING_WIDTH, 4)
            backing["children"].append({
                "name": "Strip%d" % i, "layer": "WinCheck",
                "transform": {"position": r4(mid) + [0], "rotation": [0, 0, round(ang, 3)]},
                "components": [
                    {"type": "BoxCollider", "center": [0, 0, BACKING_Z], "size": [lng, BACKING_WIDTH, BACKING_DEPTH]},
                    {"type": "MeshRenderer", "shape": "RoundedRect", "size": [lng, round(BACKING_WIDTH * 0.8, 4)],
                     "cornerRadius": round(BACKING_WIDTH * 0.4, 4), "color": BACKING_COLOR,
                     "sortingOrder": -5}]})
        board["children"].append(backing)
        zones = [{"type": "BoxCollider", "center": r4(z) + [0], "size": ZONE_SIZE} for z in self.zones()]
        pins = {"name": "Pins", "layer": "WinCheck", "components": zones, "children": []}
        for name, pos in self.pins.items():
            if name not in self.anchors:
                pins["children"].append(self.pin_node(name, pos, docks.get(name), dock_owner.get(name)))
        for name, pos in self.distractors.items():
            pins["children"].append(self.pin_node(name, pos))
        board["children"].append(pins)

        ropes = {"name": "Ropes", "components": [{"type": "CompletionVerifier",
                                                  "checkBetweenPoints": CHECK_BETWEEN_POINTS}], "children": []}
        for r in self.ropes:
            at = self.pins[r.anchor]
            required = ["Level/Ropes/%s/Anchor/Pin" % r.name] + ["Level/Board/Pins/%s" % p for p in r.run]
            fields = {"m_ropeLength": r.budget, "m_ropeColor": color(r.shown_color), "requiredPins": required}
            if r.pair:
                fields["m_pullRope"] = "Level/Ropes/" + r.pair
            node = {"name": r.name, "prefab": "prefabs/rope.json", "transform": {"position": r4(at) + [0]},
                    "components": {"PullRope": fields}}
            # The rope's anchor pin carries an inactive dock; a rope that ends here switches it on.
            if r.anchor in docks:
                node["overrides"] = {"Anchor/Pin/Dock": {
                    "active": True, "transform": {"position": r4(sub(docks[r.anchor], at)) + [0]},
                    "components": {"SpriteRenderer": {"color": dock_tint(dock_owner[r.anchor])},
                                   "DockMark": {"rope": "Level/Ropes/" + dock_owner[r.anchor].name}}}}
            ropes["children"].append(node)
        level = {"name": "Level", "components": [{"type": "HintSystem"}], "children": [board, ropes]}
        objects.append(level)
        if tutorial is not None:
            objects.append(tutorial)
        return {"objects": objects}

    # --- solution -------------------------------------------------------------------------
    def solution(self, number=None):
        title = "level %d, '%s'" % (number, self.name) if number else "level '%s'" % self.name
        lines = ["# Solution of %s, written by tools/rope_level.py: every rope is dragged past" % title,
                 "# its run of pins on the outer side of each turn and dropped into its dock."]
        for r in self.ropes:
            lines.append("# %s" % r.name)
            lines += drag_lines(self.pins[r.anchor], self.waypoints(r), STEP, TARGET_ABOVE_FINGER)
            lines.append("frames 20")
            lines.append("release")
            lines.append("frames 20")
        lines.append("frames 30")
        lines.append("expect-log " + WIN_LINE)
        return "\n".join(lines) + "\n"

    def outputs(self, number=None):
        return {
            "content/scenes/levels/%s.json" % self.name: dumps(self.build()) + "\n",
            "content/scenes/levels/%s.solution" % self.name: self.solution(number),
        }
