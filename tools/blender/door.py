"""The house's door and its frame, as two models, so the leaf can swing on its own object:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/door.py -- [Door] [DoorFrame] [--out DIR]

Door: a four-panel leaf 1.16 x 2.1 x 0.06 m with a lever handle on both faces, a lock plate and
three hinges; its origin is on the hinge line at the floor, the leaf running along +X (the
layout the house's doors already use). DoorFrame: jambs and head around a 1.2 x 2.15 m opening,
origin at the floor in the middle of the opening, as deep as the walls (0.2 m).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

W, H, T = 1.16, 2.1, 0.06


def door(p):
    wood = common.material("DoorWood", "wood", color=(0.8, 0.72, 0.65), rough=0.7)
    iron = common.material("DoorIron", "rust", rough=0.6)
    brass = common.material("DoorBrass", color=(0.55, 0.42, 0.2), rough=0.35, metal=1.0)
    # Stiles, rails and sunken panels: the panels sit thinner than the frame of the leaf.
    p.ebox(wood, (0.06, H / 2, 0), (0.12, H, T))
    p.ebox(wood, (W - 0.06, H / 2, 0), (0.12, H, T))
    for y, h in ((0.1, 0.2), (1.0, 0.16), (H - 0.07, 0.14)):
        p.ebox(wood, (W / 2, y, 0), (W - 0.24, h, T))
    p.ebox(wood, (W / 2, (0.2 + 0.92) / 2, 0), (0.08, 0.72, T))
    p.ebox(wood, (W / 2, (1.08 + H - 0.14) / 2, 0), (0.08, H - 0.14 - 1.08, T))
    for cx in (0.12 + (W / 2 - 0.04 - 0.12) / 2, W / 2 + 0.04 + (W / 2 - 0.04 - 0.12) / 2):
        pw = W / 2 - 0.04 - 0.12
        p.ebox(wood, (cx, (0.2 + 0.92) / 2, 0), (pw, 0.72, T * 0.5))
        p.ebox(wood, (cx, (1.08 + H - 0.14) / 2, 0), (pw, H - 0.14 - 1.08, T * 0.5))
    # Hinges on the hinge edge, knuckles on the line the door turns about.
    for y in (0.25, 1.05, 1.85):
        p.ecyl(iron, (0, y - 0.06, 0), (0, y + 0.06, 0), 0.012, segments=6)
        p.ebox(iron, (0.04, y, -T / 2 - 0.002), (0.08, 0.11, 0.004))
    # Lock plate and a lever handle on both faces.
    for side in (-1, 1):
        z = side * (T / 2 + 0.004)
        p.ebox(brass, (W - 0.1, 1.0, z), (0.05, 0.2, 0.008))
        p.ecyl(brass, (W - 0.1, 1.05, z), (W - 0.1, 1.05, z + side * 0.05), 0.012, segments=6)
        p.ebox(brass, (W - 0.16, 1.05, z + side * 0.055), (0.13, 0.02, 0.02))
        p.ebox(iron, (W - 0.1, 0.95, z + side * 0.001), (0.014, 0.03, 0.004))


def frame(p):
    wood = common.material("FrameWood", "wood", color=(0.7, 0.62, 0.55), rough=0.75)
    ow, oh, d, j = 1.2, 2.15, 0.2, 0.1
    for sx in (-1, 1):
        p.ebox(wood, (sx * (ow / 2 + j / 2), oh / 2, 0), (j, oh, d))
        # Architrave on both faces, proud of the wall.
        for sz in (-1, 1):
            p.ebox(wood, (sx * (ow / 2 + 0.06), (oh + 0.08) / 2, sz * (d / 2 + 0.01)), (0.12, oh + 0.08, 0.02))
    p.ebox(wood, (0, oh + j / 2, 0), (ow + 2 * j, j, d))
    for sz in (-1, 1):
        p.ebox(wood, (0, oh + 0.06, sz * (d / 2 + 0.012)), (ow + 0.26, 0.12, 0.024))
        p.ebox(wood, (0, oh + 0.13, sz * (d / 2 + 0.02)), (ow + 0.32, 0.03, 0.04))
    # The threshold.
    p.ebox(wood, (0, 0.01, 0), (ow, 0.02, d))


MODELS = {"Door": (door, 600), "DoorFrame": (frame, 300)}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    common.single(name, build, budget)
