#!/usr/bin/env python3
"""Writes the guidance arrows (content/sprites/guide_arrow_DEG.png): one arrow turned to eight
headings, DEG counter-clockwise from pointing right. The UI draws no rotated images, so the
marker pinned to the screen edge picks the one pointing the way to turn.

The arrow is white with a dark rim: the marker's colour tints it, and the rim keeps it readable
over the lit yard and the pale plaster alike.

    python3 tools/make_guide_arrows.py [OUTDIR]    (default content/sprites)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4  # per axis, for the soft edge

# The arrow pointing right, in units of the image's half size, centred on the image's middle: a
# head of two thirds the height and a shaft a third as thick.
HEAD = [(0.92, 0.0), (0.05, 0.72), (0.05, 0.3), (-0.85, 0.3), (-0.85, -0.3), (0.05, -0.3), (0.05, -0.72)]
RIM = 0.11  # rim width, same units


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def edge_distance(poly, x, y):
    best = 1e9
    for i in range(len(poly)):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % len(poly)]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def arrow(degrees):
    c, s = math.cos(math.radians(-degrees)), math.sin(math.radians(-degrees))
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            cover = 0.0
            light = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    # Image y runs down; the arrow's y runs up.
                    u = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    v = 1 - ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2
                    x, y = u * c - v * s, u * s + v * c  # turned back to the right-pointing arrow
                    if inside(HEAD, x, y):
                        cover += 1
                        if edge_distance(HEAD, x, y) > RIM:
                            light += 1
            n = SAMPLES * SAMPLES
            a = cover / n
            g = int(round(255 * (0.3 + 0.7 * (light / cover)))) if cover else 255
            row += bytes([g, g, g, int(round(255 * a))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(path, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sprites")
    if not os.path.isdir(out):
        sys.exit(f"make_guide_arrows: no folder {out}")
    for deg in range(0, 360, 45):
        png(os.path.join(out, f"guide_arrow_{deg}.png"), arrow(deg))


if __name__ == "__main__":
    main()
