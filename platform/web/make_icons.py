"""Draws the web app's icons (the glass cube seen from outside with its pearl ball and gold goal
on the night background) as PNG files, with nothing but the standard library.

    make_icons.py FOLDER SIZE...
"""
import math
import os
import struct
import sys
import zlib

TOP = (0x1B, 0x1F, 0x3B)
BOTTOM = (0x2D, 0x35, 0x61)
STEEL = (0xC9, 0xD6, 0xEA)
GLASS = (0x9F, 0xD8, 0xFF)
PEARL = (0xFF, 0xF6, 0xE8)
GOLD = (0xFF, 0xC9, 0x4A)


def png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def icon(size):
    pixels = [[0.0] * (size * 3) for _ in range(size)]
    for y in range(size):
        t = y / (size - 1)
        colour = [TOP[c] + (BOTTOM[c] - TOP[c]) * t for c in range(3)]
        pixels[y] = colour * size

    def blend(x, y, colour, alpha):
        if 0 <= x < size and 0 <= y < size and alpha > 0:
            row = pixels[y]
            for c in range(3):
                row[3 * x + c] += (colour[c] - row[3 * x + c]) * min(1.0, alpha)

    def line(a, b, width, colour, alpha=1.0):
        (ax, ay), (bx, by) = a, b
        x0, x1 = int(min(ax, bx) - width - 1), int(max(ax, bx) + width + 2)
        y0, y1 = int(min(ay, by) - width - 1), int(max(ay, by) + width + 2)
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                px, py = x + 0.5 - ax, y + 0.5 - ay
                t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
                d = math.hypot(px - t * dx, py - t * dy)
                blend(x, y, colour, alpha * max(0.0, min(1.0, width / 2 - d + 0.5)))

    def disc(cx, cy, r, colour, alpha=1.0):
        for y in range(max(0, int(cy - r - 1)), min(size, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(size, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                blend(x, y, colour, alpha * max(0.0, min(1.0, r - d + 0.5)))

    s = size / 512
    # Front face and the back face behind it, up and to the right: a cube seen from outside.
    front = [(112, 194), (352, 194), (352, 434), (112, 434)]
    back = [(x + 48, y - 60) for x, y in front]
    face = lambda pts: [(x * s, y * s) for x, y in pts]
    front, back = face(front), face(back)
    for y in range(int(front[0][1]), int(front[2][1])):
        for x in range(int(front[0][0]), int(front[1][0])):
            blend(x, y, GLASS, 0.10)
    w = 10 * s
    for i in range(4):
        line(back[i], back[(i + 1) % 4], w * 0.7, STEEL, 0.35)
        line(front[i], back[i], w * 0.7, STEEL, 0.5)
    for i in range(4):
        line(front[i], front[(i + 1) % 4], w, STEEL)
    # The gold goal up on the right, the pearl ball resting on the floor at the left.
    gx, gy, g = 284 * s, 228 * s, 40 * s
    goal = [(gx, gy), (gx + g, gy), (gx + g, gy + g), (gx, gy + g)]
    for i in range(4):
        line(goal[i], goal[(i + 1) % 4], 8 * s, GOLD)
    disc(178 * s, 380 * s, 44 * s, PEARL)
    disc(164 * s, 364 * s, 12 * s, (255, 255, 255), 0.8)
    return [[max(0, min(255, int(round(v)))) for v in row] for row in pixels]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for size in map(int, sys.argv[2:]):
        png(os.path.join(folder, f"icon-{size}.png"), size, size, icon(size))


if __name__ == "__main__":
    main()
