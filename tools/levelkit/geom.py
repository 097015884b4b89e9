"""The level tool's error type and its content JSON writer (the layout the game's builder writes too)."""

import json
import sys


class SourceError(Exception):
    """A level or catalog source that cannot be built; the message names the file and the fault."""


def fail(msg):
    sys.stderr.write("rope_level: " + msg + "\n")
    sys.exit(1)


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
