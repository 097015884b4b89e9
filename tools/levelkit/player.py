"""Finding the pinstring player the tools run (its board builder and solver)."""

import os

from levelkit.geom import SourceError

DEFAULT_PLAYER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "pinstring")


def find_player(player=None):
    """The player named (--player), else $PINSTRING_PLAYER, else build/pinstring; an absolute path.
    Raises SourceError when it is not an executable file."""
    player = player or os.environ.get("PINSTRING_PLAYER") or DEFAULT_PLAYER
    if not (os.path.isfile(player) and os.access(player, os.X_OK)):
        raise SourceError("the player %s is not built (cmake --build build --target pinstring)" % player)
    return os.path.abspath(player)
