#!/usr/bin/env python3
"""Writes content/meshes/ritual_circle.obj (run from the repository root): the chalk marks on the
cellar floor, flat at y = 0 and facing up. Two rings drawn by hand (their width wanders, and the
outer one does not quite close) round a five-pointed star, 2.24 m across, so the candles standing
at about 1.15 m from the middle sit just outside it.

Flat strips rather than a disc: a filled disc of any colour reads as a rug or a pool; lines read
as something drawn on the stone.
"""
import math
import os

OUT = os.path.join("content", "meshes", "ritual_circle.obj")

verts = []
faces = []


def quad(a, b, c, d):
    """Adds the quad a-b-c-d (each (x, z)), wound to face +Y in the file's right-handed axes."""
    (ax, az), (bx, bz), (cx, cz) = a, b, c
    # y of (b - a) x (c - a): positive means counter-clockwise seen from above, facing +Y.
    up = (bz - az) * (cx - ax) - (bx - ax) * (cz - az)
    corners = [a, b, c, d] if up > 0 else [a, d, c, b]
    base = len(verts)
    verts.extend(corners)
    faces.append((base + 1, base + 2, base + 3))
    faces.append((base + 1, base + 3, base + 4))


def ring(radius, width, segments, gap, wobble_seed):
    """A ring of `segments` strips, leaving out the last `gap` of them (a stroke not quite closed)."""
    def at(i):
        t = 2 * math.pi * i / segments
        wander = 0.012 * math.sin(3 * t + wobble_seed) + 0.006 * math.sin(7 * t + 2 * wobble_seed)
        w = width * (1 + 0.35 * math.sin(5 * t + wobble_seed))
        r = radius + wander
        c, s = math.cos(t), math.sin(t)
        return (c * (r - w / 2), s * (r - w / 2)), (c * (r + w / 2), s * (r + w / 2))

    for i in range(segments - gap):
        (i0, o0), (i1, o1) = at(i), at(i + 1)
        quad(i0, o0, o1, i1)


def stroke(p, q, width):
    """A straight strip from p to q."""
    dx, dz = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dz)
    ox, oz = -dz / n * width / 2, dx / n * width / 2
    quad((p[0] + ox, p[1] + oz), (q[0] + ox, q[1] + oz), (q[0] - ox, q[1] - oz), (p[0] - ox, p[1] - oz))


ring(1.08, 0.045, 72, 2, 0.7)
ring(0.9, 0.03, 60, 0, 2.1)
points = [(0.88 * math.sin(2 * math.pi * k / 5), 0.88 * math.cos(2 * math.pi * k / 5)) for k in range(5)]
for k in range(5):
    stroke(points[k], points[(k + 2) % 5], 0.028)

with open(OUT, "w") as f:
    f.write("# The chalk marks of the cellar's ritual circle; made by tools/make_ritual_circle.py.\n")
    f.write("o ritual_circle\n")
    for x, z in verts:
        f.write(f"v {x:.4f} 0 {z:.4f}\n")
    for x, z in verts:
        f.write(f"vt {x / 2 + 0.5:.4f} {z / 2 + 0.5:.4f}\n")
    f.write("vn 0 1 0\n")
    for a, b, c in faces:
        f.write(f"f {a}/{a}/1 {b}/{b}/1 {c}/{c}/1\n")
