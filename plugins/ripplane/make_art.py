#!/usr/bin/env python3
"""Draws ripplane.dll's art beside this script: the page's side picture (128 x 307, 256 colours)
into side_ripplane.bmp and the preview's drop cursor (32 x 32, two colours, hot spot at the tip)
into drop.cur.

It borrows the canvas, palette and BMP writer of tools/make_art.py, so the side picture matches
the wizard's own. Run it after changing a motif and commit both files.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in tools/
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import make_art as art  # noqa: E402

HOT_SPOT = (16, 9)  # the drop's tip


def side_ripplane():
    c = art.Canvas(art.WIDTH, art.HEIGHT, (12, 40, 80), (16, 96, 128))
    # Rings flattened into ellipses, as water seen at a slant; fainter as they spread.
    for i in range(7):
        r = 10 + i * 13
        for a in range(0, 360, 2):
            t = math.radians(a)
            c.disc(64 + r * math.cos(t), 200 + 0.38 * r * math.sin(t), 1.1, (210, 240, 255), 0.8 - i * 0.1)
    c.disc(64, 200, 3, art.WHITE)
    drop(c, 64, 96, 14)
    return c


def drop(c, cx, top, r):
    """A drop with its tip at (cx, top) and a round body of radius r below it."""
    body = top + 2.2 * r
    for y in range(int(top), int(body + r + 1)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            if inside_drop(x + 0.5, y + 0.5, cx, top, r):
                shade = 0.55 + 0.45 * (1 - (x - cx + r) / (2 * r))
                c.blend(x, y, art.mix((120, 190, 230), art.WHITE, shade), 0.95)


def inside_drop(x, y, cx, top, r):
    body = top + 2.2 * r
    if math.hypot(x - cx, y - body) <= r:
        return True
    if top <= y <= body:
        # The sides run straight from the tip to where they meet the round body.
        return abs(x - cx) <= r * (y - top) / (body - top)
    return False


def write_cursor(path):
    """A monochrome cursor: a white drop with a black outline, transparent around it."""
    size = 32
    tip_x, tip_y = HOT_SPOT
    inside = [[inside_drop(x + 0.5, y + 0.5, tip_x, tip_y, 6.5) for x in range(size)] for y in range(size)]

    def outline(x, y):
        return not inside[y][x] and any(
            0 <= x + dx < size and 0 <= y + dy < size and inside[y + dy][x + dx]
            for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    xor_rows, and_rows = b"", b""
    for y in range(size - 1, -1, -1):  # bottom-up
        xor_bits = and_bits = 0
        for x in range(size):
            bit = 1 << (31 - x)
            if inside[y][x]:
                xor_bits |= bit  # white
            elif not outline(x, y):
                and_bits |= bit  # transparent; the outline stays black
        xor_rows += struct.pack(">I", xor_bits)
        and_rows += struct.pack(">I", and_bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, len(xor_rows) + len(and_rows), 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + palette + xor_rows + and_rows
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, tip_x, tip_y, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    art.write_bmp8(os.path.join(HERE, "side_ripplane.bmp"), side_ripplane())
    write_cursor(os.path.join(HERE, "drop.cur"))
