"""Helpers of tools/rope_level.py: the catalog, its error type, the content JSON layout and
finding the player (shared with tools/difficulty_table.py)."""
