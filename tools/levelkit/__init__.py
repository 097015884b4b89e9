"""Helpers of tools/rope_level.py: the catalog, its error type and the content JSON layout."""
