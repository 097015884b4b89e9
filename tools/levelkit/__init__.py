"""Helpers of tools/rope_level.py: level sources to scenes, solutions, pictures and the catalog."""
