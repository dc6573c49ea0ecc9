"""Small things left lying about the house, so each room reads as lived in and left:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/dressing.py -- [NAME]... [--out DIR]

Bottles (three of different heights, one on its side), Papers (a few loose sheets and a
ledger), PictureFrame (an oval portrait in a heavy frame, hung from its top: origin on the wall
at the middle of the frame's top edge, the front facing +Z), Candles (three stubs on a saucer)
and Cobweb (a corner web, two-sided, origin in the corner, spreading along +X, +Z and down).
Standing things have their origin on the surface they stand on, in the middle.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

E = common.E


def bottles(p):
    glass = common.material("BottleGreen", color=(0.05, 0.12, 0.06), rough=0.12)
    brown = common.material("BottleBrown", color=(0.16, 0.08, 0.03), rough=0.15)
    label = common.material("Label", "cloth_linen", color=(0.75, 0.7, 0.58), rough=0.95)

    def bottle(mat, x, z, h, r):
        p.lathe(mat, [(0, r * 0.9, r * 0.9), (0.02, r, r), (h * 0.62, r, r), (h * 0.75, r * 0.4, r * 0.4),
                      (h * 0.95, r * 0.32, r * 0.32), (h, r * 0.36, r * 0.36)], segments=8,
                offset=tuple(E(x, 0, z)))
        p.lathe(label, [(h * 0.2, r * 1.02, r * 1.02), (h * 0.45, r * 1.02, r * 1.02)], segments=8, caps=(False, False),
                offset=tuple(E(x, 0, z)))

    bottle(glass, -0.06, 0.0, 0.3, 0.038)
    bottle(brown, 0.05, 0.04, 0.24, 0.035)
    # One on its side, rolled against the others.
    p.ecyl(glass, (0.0, 0.035, -0.09), (0.2, 0.035, -0.12), 0.035, segments=8)
    p.ecyl(glass, (0.2, 0.035, -0.12), (0.29, 0.035, -0.135), 0.013, segments=6)


def papers(p):
    paper = common.material("Paper", "cloth_linen", color=(0.78, 0.74, 0.64), rough=0.95)
    ledger = common.material("Ledger", "cloth_linen", color=(0.28, 0.15, 0.1), rough=0.8)
    rng = random.Random(21)
    for i in range(6):
        x, z = rng.uniform(-0.3, 0.3), rng.uniform(-0.25, 0.25)
        p.ebox(paper, (x, 0.002 + 0.0015 * i, z), (0.21, 0.001, 0.297), rot=(0, rng.uniform(-60, 60), 0))
    p.ebox(ledger, (0.15, 0.02, 0.05), (0.24, 0.035, 0.32), rot=(0, 20, 0))
    p.ebox(paper, (0.15, 0.018, 0.05), (0.22, 0.03, 0.3), rot=(0, 20, 0))


def picture_frame(p):
    frame = common.material("FrameGilt", "wood", color=(0.95, 0.8, 0.55), rough=0.45, metal=0.3)
    canvas = common.material("Portrait", "cloth_linen", color=(0.3, 0.27, 0.24), rough=0.9)
    face = common.material("PortraitFace", "skin", color=(0.55, 0.5, 0.45), rough=0.9)
    W, H = 0.5, 0.66
    y0 = -H  # hung from its top edge
    p.ebox(frame, (0, y0 + H / 2, 0.02), (W, H, 0.03))
    # A round canvas standing proud of the mount, a pale face and dark shoulders painted on it.
    p.ecyl(canvas, (0, y0 + H / 2, 0.035), (0, y0 + H / 2, 0.04), 0.2, segments=14)
    p.esphere(face, (0, y0 + H / 2 + 0.06, 0.04), 0.065, scale=(0.8, 1.0, 0.25), segments=8, rings=5)
    p.esphere(canvas, (0, y0 + H / 2 - 0.1, 0.04), 0.12, scale=(1.2, 0.7, 0.15), segments=8, rings=4)
    for sx in (-1, 1):
        p.ebox(frame, (sx * (W / 2 + 0.02), y0 + H / 2, 0.03), (0.05, H + 0.09, 0.05))
    for sy in (0, 1):
        p.ebox(frame, (0, y0 + sy * H + (0.02 if sy else -0.02), 0.03), (W + 0.09, 0.05, 0.05))
    p.ecyl(frame, (0, 0.0, 0.005), (0, 0.12, 0.005), 0.004, segments=4)  # the cord up to its nail


def candles(p):
    wax = common.material("Wax", "cloth_linen", color=(0.8, 0.76, 0.66), rough=0.7)
    saucer = common.material("Saucer", "rust", rough=0.5, metal=0.5)
    flame = common.material("Flame", color=(0.3, 0.15, 0.05), emission=(1.0, 0.45, 0.12))
    p.ecyl(saucer, (0, 0, 0), (0, 0.015, 0), 0.12, 0.13, segments=10)
    for x, z, h in ((-0.04, 0.02, 0.14), (0.05, 0.03, 0.09), (0.0, -0.05, 0.05)):
        p.ecyl(wax, (x, 0.015, z), (x, 0.015 + h, z), 0.022, segments=8)
        p.esphere(flame, (x, 0.015 + h + 0.02, z), 0.01, scale=(1, 2, 1), segments=5, rings=3)


def cobweb(p):
    web = common.material("Web", color=(0.45, 0.45, 0.43), rough=1.0, two_sided=True)
    bm = p.bm
    verts = []
    rng = random.Random(2)
    # Sheets of web slung between the two walls and the ceiling, sagging in the middle.
    for i in range(3):
        s = 0.25 + 0.15 * i
        a = bm.verts.new(E(s, 0, 0))
        b = bm.verts.new(E(0, 0, s))
        c = bm.verts.new(E(s * 0.35, -s * 0.9, s * 0.35 + rng.uniform(-0.02, 0.02)))
        d = bm.verts.new(E(0.01, -s * 0.6, 0.01))
        bm.faces.new((a, c, d))
        bm.faces.new((d, c, b))
        verts += [a, b, c, d]
    p._tag(verts, web, None)


MODELS = {
    "Bottles": (bottles, 300),
    "Papers": (papers, 120),
    "PictureFrame": (picture_frame, 300),
    "Candles": (candles, 300),
    "Cobweb": (cobweb, 40),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    common.single(name, build, budget)
