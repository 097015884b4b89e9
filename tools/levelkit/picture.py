"""The level's picture (content/art/levels/NAME.svg): a flat drawing of the shape its ropes trace.

The outline comes from the level itself: ropes that dock at the next rope's anchor (or at their
own) close into a filled shape; a rope that ends on a board pin is drawn as a thick line. The
source's "picture" adds colour and details in board units, drawn over the shape:

    "picture": {"bg": "sky", "fill": "#E9724C",                # background and shape colours
                "fills": ["#E9724C", "#FFFFFF"],                 # or one colour per closed shape
                "details": [{"poly": [[x, y], ...], "fill": "#FFF"},
                            {"circle": [x, y, r], "fill": "#333"},
                            {"rect": [x, y, w, h], "fill": "#8B5A2B"},   # x, y = bottom left
                            {"line": [[x, y], ...], "stroke": "#333", "width": 0.12}]}

Every picture shares one frame (a rounded tile), one outline weight and a palette, so a grid of
them reads as one set.
"""

from .geom import SourceError

SIZE = 200
INNER = 150         # the shape's longer side, in pixels
OUTLINE = 5.0       # stroke of the shape, pixels
BACKGROUNDS = {
    "sky": "#CFE9F7", "mint": "#D4F0DF", "sand": "#F8E7C8", "rose": "#F9DCE3",
    "lilac": "#E6DDF6", "peach": "#FCDCC8", "lemon": "#F7F0C2", "night": "#3B4A6B",
}
PALETTE = {
    "red": "#E5533D", "blue": "#3D8BE5", "green": "#3FAE5A", "yellow": "#EDB12E",
    "purple": "#9A5BD3", "orange": "#F0852D", "teal": "#22ADA2", "pink": "#E65A9A",
    "brown": "#9A6A44", "white": "#FFFFFF", "dark": "#33313B", "grey": "#9AA3AE",
    "cream": "#FFF4DC", "sky": "#8CCBF0", "leaf": "#7CC66B", "gold": "#F5C542",
}


def colour(text, default="#E5533D"):
    if not text:
        return default
    return PALETTE.get(text, BACKGROUNDS.get(text, text))


def darker(hex_colour, f=0.62):
    h = hex_colour.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


def shapes(level):
    """Closed outlines and open paths, as lists of pin names, following ropes dock to anchor."""
    by_anchor = {r.anchor: r for r in level.ropes}
    used, closed, open_paths = set(), [], []
    # Start open paths at ropes no other rope leads into, so a path is drawn whole.
    docked_into = {r.dock for r in level.ropes}
    order = [r for r in level.ropes if r.anchor not in docked_into] + level.ropes
    for start in order:
        if start.name in used:
            continue
        seq, cur = [], start
        while True:
            used.add(cur.name)
            seq += [cur.anchor] + cur.run
            nxt = by_anchor.get(cur.dock)
            if nxt is None:
                open_paths.append(seq + [cur.dock])
                break
            if nxt.name in used:
                if nxt is start:
                    closed.append(seq)
                else:
                    open_paths.append(seq + [cur.dock])
                break
            cur = nxt
    return closed, open_paths


class Canvas:
    def __init__(self, level, extra_points):
        pts = list(level.pins.values()) + extra_points
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.cx, self.cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        span = max(max(xs) - min(xs), max(ys) - min(ys), 1e-3)
        self.scale = INNER / span

    def x(self, v):
        return round(SIZE / 2 + (v - self.cx) * self.scale, 1)

    def y(self, v):
        return round(SIZE / 2 - (v - self.cy) * self.scale, 1)

    def pts(self, points):
        return " ".join("%s,%s" % (self.x(p[0]), self.y(p[1])) for p in points)

    def len(self, v):
        return round(v * self.scale, 1)


def detail_points(d):
    if "poly" in d:
        return [list(p) for p in d["poly"]]
    if "line" in d:
        return [list(p) for p in d["line"]]
    if "circle" in d:
        x, y, r = d["circle"]
        return [[x - r, y - r], [x + r, y + r]]
    if "rect" in d:
        x, y, w, h = d["rect"]
        return [[x, y], [x + w, y + h]]
    return []


def svg(level):
    pic = level.src.get("picture", {})
    details = pic.get("details", [])
    for d in details:
        if not any(k in d for k in ("poly", "line", "circle", "rect")):
            raise SourceError("%s: a picture detail needs poly, line, circle or rect" % level.where)
    extra = [p for d in details if d.get("extend") for p in detail_points(d)]
    cv = Canvas(level, extra)
    bg = BACKGROUNDS.get(pic.get("bg", "sky"), colour(pic.get("bg"), BACKGROUNDS["sky"]))
    fill = colour(pic.get("fill"), PALETTE["red"])
    fills = [colour(f) for f in pic.get("fills", [])]
    stroke = colour(pic.get("stroke"), darker(fill))
    closed, open_paths = shapes(level)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (SIZE, SIZE, SIZE, SIZE),
           '  <title>%s</title>' % level.title,
           '  <rect x="4" y="4" width="192" height="192" rx="30" fill="%s"/>' % bg,
           '  <rect x="4" y="4" width="192" height="192" rx="30" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="4"/>']
    # A soft shadow under the shape sets it on the tile.
    for i, names in enumerate(closed):
        pts = [[level.pins[n][0] + 0.05, level.pins[n][1] - 0.08] for n in names]
        out.append('  <polygon points="%s" fill="#000000" fill-opacity="0.12" stroke="#000000" stroke-opacity="0.12" '
                   'stroke-width="%.1f" stroke-linejoin="round"/>' % (cv.pts(pts), OUTLINE))
    for i, names in enumerate(closed):
        f = fills[i] if i < len(fills) else fill
        s = colour(pic.get("stroke"), darker(f))
        out.append('  <polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                   % (cv.pts([level.pins[n] for n in names]), f, s, OUTLINE))
    for names in open_paths:
        out.append('  <polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" '
                   'stroke-linecap="round"/>' % (cv.pts([level.pins[n] for n in names]), stroke, OUTLINE * 2.2))
    for d in details:
        f = colour(d.get("fill"), "none") if d.get("fill") else "none"
        s = colour(d.get("stroke"), "") if d.get("stroke") else None
        sw = cv.len(float(d.get("width", 0.08))) if s else 0
        common = ' fill="%s"' % f
        if s:
            common += ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round" stroke-linecap="round"' % (s, sw)
        if d.get("opacity") is not None:
            common += ' opacity="%s"' % d["opacity"]
        if "poly" in d:
            out.append('  <polygon points="%s"%s/>' % (cv.pts(d["poly"]), common))
        elif "line" in d:
            out.append('  <polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" '
                       'stroke-linecap="round"/>' % (cv.pts(d["line"]), s or stroke, sw or cv.len(0.12)))
        elif "circle" in d:
            x, y, r = d["circle"]
            out.append('  <circle cx="%s" cy="%s" r="%s"%s/>' % (cv.x(x), cv.y(y), cv.len(r), common))
        elif "rect" in d:
            x, y, w, h = d["rect"]
            rx = cv.len(float(d.get("round", 0.06)))
            out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>'
                       % (cv.x(x), cv.y(y + h), cv.len(w), cv.len(h), rx, common))
    out.append('</svg>')
    return "\n".join(out) + "\n"
