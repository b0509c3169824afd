#!/usr/bin/env python3
"""Draws the snow page's side picture (128 x 307, 256 colours) into side_snow.bmp beside this script.

It borrows the canvas, palette and BMP writer of tools/make_art.py, so it matches the wizard's own
side pictures. Run it after changing the motif and commit the BMP.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in tools/
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import make_art as art  # noqa: E402


def pine(c, x, base, height, colour):
    for i in range(int(height)):
        half = (height - i) * 0.32
        c.rect(x - half, base - i, x + half + 1, base - i + 1, colour)
    c.rect(x - 1, base, x + 2, base + 4, (70, 50, 40))


def side_snow():
    c = art.Canvas(art.WIDTH, art.HEIGHT, (8, 16, 48), (52, 70, 120))
    rnd = random.Random(5)
    # Flakes grow toward the viewer: small and faint far up, larger and brighter lower down.
    for _ in range(120):
        y = rnd.uniform(0, c.h * 0.85)
        depth = y / (c.h * 0.85)
        c.disc(rnd.uniform(0, c.w), y, 0.5 + 1.8 * depth * rnd.random(), art.WHITE, 0.35 + 0.5 * depth)
    art.snowflake(c, 64, 84, 30)
    art.snowflake(c, 30, 150, 11, 0.7)
    art.snowflake(c, 100, 176, 8, 0.6)
    for x, h in ((22, 40), (44, 28), (96, 46), (114, 30)):
        pine(c, x, 262, h, (24, 70, 60))
    art.hills(c, (236, 242, 252), 258, 6, 0.9)
    return c


if __name__ == "__main__":
    art.write_bmp8(os.path.join(HERE, "side_snow.bmp"), side_snow())
