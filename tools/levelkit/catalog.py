"""The catalog source (tools/levels/catalog.json) to the game's level catalog and build list.

    {"groups": [{"requiredLevels": 0, "levels": ["triangle", {"name": "heart", "requiresAd": true}, ...]},
                {"requiredLevels": 8, "levels": [...]}]}

Groups are numbered as the game numbers them: sorted by requiredLevels (stable), levels 1, 2, 3,
... through them. Level n is build index n of content/scenes.json, whose index 0 is the main scene
and whose boot scene is the title; both files are written from this one source so they agree.
"""

import json
import os

from .geom import SourceError, dumps

MAX_LEVELS_PER_GROUP = 32
MAIN_SCENE = "scenes/main.json"
BOOT_SCENE = "title"


class Catalog:
    def __init__(self, path):
        self.path = path
        try:
            with open(path) as f:
                src = json.load(f)
        except (OSError, ValueError) as e:
            raise SourceError("%s: cannot be read (%s)" % (path, e))
        self.groups = []
        seen = set()
        for gi, g in enumerate(src.get("groups", [])):
            if "requiredLevels" not in g or not isinstance(g["requiredLevels"], int) or g["requiredLevels"] < 0:
                raise SourceError("%s: group %d needs a whole requiredLevels of 0 or more" % (path, gi))
            levels = []
            for entry in g.get("levels", []):
                e = {"name": entry} if isinstance(entry, str) else dict(entry)
                name = e.get("name")
                if not name:
                    raise SourceError("%s: group %d lists a level without a name" % (path, gi))
                if name in seen:
                    raise SourceError("%s: level '%s' is listed twice" % (path, name))
                seen.add(name)
                levels.append({"name": name, "requiresAd": bool(e.get("requiresAd", False)),
                               "isVIP": bool(e.get("isVIP", False))})
            if len(levels) > MAX_LEVELS_PER_GROUP:
                raise SourceError("%s: group %d holds %d levels; a group holds at most %d (one progress bit each)"
                                  % (path, gi, len(levels), MAX_LEVELS_PER_GROUP))
            self.groups.append({"requiredLevels": g["requiredLevels"], "levels": levels})

    def numbered(self):
        """(number, group index, level entry) in play order."""
        out, n = [], 0
        ordered = sorted(self.groups, key=lambda g: g["requiredLevels"])  # sorted() is stable
        for gi, g in enumerate(ordered):
            for e in g["levels"]:
                n += 1
                out.append((n, gi, e))
        return out

    def level_catalog(self):
        return {"AllGroups": [{
            "requiredLevels": g["requiredLevels"],
            "AllLevels": [{"scene": "scenes/levels/" + e["name"], "illustration": "art/levels/%s.svg" % e["name"],
                           "requiresAd": e["requiresAd"], "isVIP": e["isVIP"]} for e in g["levels"]]}
            for g in self.groups]}

    def build_list(self):
        return {"boot": BOOT_SCENE,
                "scenes": [MAIN_SCENE] + ["scenes/levels/%s.json" % e["name"] for _, _, e in self.numbered()]}

    def outputs(self):
        return {"content/catalogs/levels.json": dumps(self.level_catalog()) + "\n",
                "content/scenes.json": dumps(self.build_list()) + "\n"}
