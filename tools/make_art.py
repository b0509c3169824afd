#!/usr/bin/env python3
"""Draws the wizard's art: the four side pictures (128 x 307, 256 colours) and the program icon.

Run it after changing a motif; it rewrites resources/art/. Standard library only, so it runs on
any machine with Python 3.
"""
import math
import os
import random
import struct

WIDTH, HEIGHT = 128, 307
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "art")


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(dst, colour, alpha):
    return mix(dst, colour, max(0.0, min(1.0, alpha)))


class Canvas:
    def __init__(self, w, h, top, bottom):
        self.w, self.h = w, h
        self.px = [[mix(top, bottom, y / (h - 1)) for _ in range(w)] for y in range(h)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            self.px[y][x] = over(self.px[y][x], colour, alpha)

    def disc(self, cx, cy, r, colour, alpha=1.0, soft=1.0):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, (r - d) / soft + 0.5)))

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        for y in range(int(cy - r - width - 2), int(cy + r + width + 3)):
            for x in range(int(cx - r - width - 2), int(cx + r + width + 3)):
                d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r)
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, width / 2 - d + 0.5)))

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        length = math.hypot(x1 - x0, y1 - y0) or 1.0
        for y in range(int(min(y0, y1) - width - 2), int(max(y0, y1) + width + 3)):
            for x in range(int(min(x0, x1) - width - 2), int(max(x0, x1) + width + 3)):
                px, py = x + 0.5, y + 0.5
                t = max(0.0, min(1.0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length ** 2))
                d = math.hypot(px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0)))
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, width / 2 - d + 0.5)))

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.blend(x, y, colour, alpha)


WHITE = (255, 255, 255)
GOLD = (255, 214, 120)


def snowflake(c, cx, cy, r, alpha=0.9):
    for k in range(6):
        a = k * math.pi / 3
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        c.line(cx, cy, ex, ey, max(1.2, r / 9), WHITE, alpha)
        for f in (0.55, 0.8):
            bx, by = cx + r * f * math.cos(a), cy + r * f * math.sin(a)
            for s in (-1, 1):
                b = a + s * math.pi / 4
                c.line(bx, by, bx + r * 0.25 * math.cos(b), by + r * 0.25 * math.sin(b), max(1.0, r / 12), WHITE, alpha)


def falling_snow(c, seed, count=70):
    rnd = random.Random(seed)
    for _ in range(count):
        c.disc(rnd.uniform(0, c.w), rnd.uniform(0, c.h * 0.8), rnd.uniform(0.6, 2.0), WHITE, rnd.uniform(0.35, 0.9))


def hills(c, colour, base, amp, phase):
    for x in range(c.w):
        top = base - amp * (0.6 * math.sin(x / 23.0 + phase) + 0.4 * math.sin(x / 9.0 + phase * 2))
        for y in range(int(top), c.h):
            c.blend(x, y, colour, min(1.0, y - top + 1))


def postcard(c, x, y, w, h, tilt_colour):
    c.rect(x + 3, y + 4, x + w + 3, y + h + 4, (0, 0, 0), 0.25)
    c.rect(x, y, x + w, y + h, (250, 247, 238))
    c.rect(x + w - 22, y + 6, x + w - 6, y + 24, tilt_colour)
    c.rect(x + w - 20, y + 8, x + w - 8, y + 22, (250, 247, 238), 0.35)
    for i in range(3):
        c.line(x + w / 2 + 4, y + 34 + i * 10, x + w - 8, y + 34 + i * 10, 1.0, (120, 120, 140))
    c.line(x + w / 2, y + 8, x + w / 2, y + h - 8, 1.0, (190, 185, 175))


def side_welcome():
    c = Canvas(WIDTH, HEIGHT, (18, 30, 78), (96, 64, 150))
    falling_snow(c, 1)
    snowflake(c, 64, 92, 38)
    hills(c, (232, 238, 250), 250, 10, 0.3)
    postcard(c, 20, 196, 88, 58, (214, 70, 90))
    return c


def side_background():
    c = Canvas(WIDTH, HEIGHT, (20, 60, 110), (120, 170, 210))
    falling_snow(c, 2, 40)
    c.rect(22, 70, 106, 150, (250, 247, 238))
    c.rect(28, 76, 100, 144, (120, 180, 230))
    for x in range(28, 100):
        top = 130 - 30 * max(0, 1 - abs(x - 60) / 28.0)
        c.rect(x, top, x + 1, 144, (70, 110, 90))
    c.disc(86, 92, 7, GOLD)
    hills(c, (232, 238, 250), 262, 8, 1.2)
    return c


def side_effect():
    c = Canvas(WIDTH, HEIGHT, (10, 50, 90), (20, 120, 150))
    for i, r in enumerate((14, 28, 42, 56)):
        c.ring(64, 120, r, 3.0 - i * 0.5, (200, 240, 255), 0.85 - i * 0.15)
    c.disc(64, 120, 4, WHITE)
    falling_snow(c, 3, 45)
    hills(c, (225, 240, 248), 268, 6, 2.0)
    return c


def side_postcard():
    c = Canvas(WIDTH, HEIGHT, (70, 30, 90), (200, 90, 110))
    falling_snow(c, 4, 55)
    c.rect(18, 90, 110, 150, (250, 247, 238))
    c.line(18, 90, 64, 124, 1.6, (190, 170, 150))
    c.line(110, 90, 64, 124, 1.6, (190, 170, 150))
    c.disc(64, 124, 6, (200, 50, 60))
    snowflake(c, 64, 200, 20, 0.8)
    hills(c, (240, 236, 246), 270, 7, 0.7)
    return c


# A 252-colour cube (6 x 7 x 6) plus four greys, with ordered dithering, keeps gradients smooth.
LEVELS = (6, 7, 6)
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def palette():
    pal = []
    for r in range(LEVELS[0]):
        for g in range(LEVELS[1]):
            for b in range(LEVELS[2]):
                pal.append(tuple(round(v * 255 / (n - 1)) for v, n in zip((r, g, b), LEVELS)))
    pal += [(64, 64, 64), (128, 128, 128), (192, 192, 192), (240, 240, 240)]
    return pal


def quantise(colour, x, y):
    threshold = (BAYER[y % 4][x % 4] + 0.5) / 16
    idx = []
    for v, n in zip(colour, LEVELS):
        scaled = max(0.0, min(255.0, v)) * (n - 1) / 255
        idx.append(min(n - 1, int(scaled + threshold)))
    return (idx[0] * LEVELS[1] + idx[1]) * LEVELS[2] + idx[2]


def write_bmp8(path, c):
    pal = palette()
    stride = (c.w + 3) & ~3
    rows = b""
    for y in range(c.h - 1, -1, -1):
        row = bytes(quantise(c.px[y][x], x, y) for x in range(c.w))
        rows += row + b"\0" * (stride - c.w)
    pal_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    offset = 14 + 40 + len(pal_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal_bytes + rows)


def icon_canvas(size):
    s = size / 32.0
    c = Canvas(size, size, (0, 0, 0), (0, 0, 0))
    alpha = [[0.0] * size for _ in range(size)]
    card = Canvas(size, size, (34, 60, 140), (110, 70, 170))
    for y in range(size):
        for x in range(size):
            inside = 2 * s <= x < 30 * s and 6 * s <= y < 27 * s
            if inside:
                c.px[y][x] = card.px[y][x]
                alpha[y][x] = 1.0
    snowflake(c, 12 * s, 16.5 * s, 7 * s, 1.0)
    c.rect(21 * s, 9 * s, 27 * s, 16 * s, (214, 70, 90))
    return c, alpha


def write_icon(path, sizes=(16, 32, 48)):
    images = []
    for size in sizes:
        c, alpha = icon_canvas(size)
        xor = b""
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b = (int(max(0, min(255, v))) for v in c.px[y][x])
                xor += struct.pack("<BBBB", b, g, r, int(alpha[y][x] * 255))
        mask_stride = ((size + 31) // 32) * 4
        mask = b""
        for y in range(size - 1, -1, -1):
            bits = 0
            row = bytearray(mask_stride)
            for x in range(size):
                if alpha[y][x] < 0.5:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(row)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((size, info + xor + mask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(path, "wb") as f:
        f.write(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in (("welcome", side_welcome), ("background", side_background),
                       ("effect", side_effect), ("postcard", side_postcard)):
        write_bmp8(os.path.join(OUT, "side_%s.bmp" % name), draw())
    write_icon(os.path.join(OUT, "program.ico"))


if __name__ == "__main__":
    main()
