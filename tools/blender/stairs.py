"""Straight wooden stairs with closed stringers, a rail and balusters on their open side:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/stairs.py -- [NAME]... [--out DIR]

Stairs: fourteen 0.2 m risers with 0.26 m treads, climbing 2.8 m (one storey) over 3.64 m along
+Z, 1.0 m wide. CellarStairs: the house's cellar flight, fifteen 0.2 m risers over 5.2 m (3 m down at the
30 degree pitch of the walkable slope the level is built on), 3 m wide. Origins at the
floor in the middle of the first step's front edge; the handrail is on +X, 0.9 m above the
nosings.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

def stairs(p, STEPS=14, RISE=0.2, GOING=0.26, WIDTH=1.0):
    tread = common.material("StairTread", "planks", rough=0.8)
    wood = common.material("StairWood", "wood", color=(0.75, 0.68, 0.6), rough=0.7)
    for i in range(STEPS):
        top = (i + 1) * RISE
        z0 = i * GOING
        # Tread with a nosing over the riser below it.
        p.ebox(tread, (0, top - 0.015, z0 + GOING / 2 - 0.015), (WIDTH, 0.03, GOING + 0.03))
        p.ebox(wood, (0, top - RISE / 2 - 0.015, z0 + 0.01), (WIDTH - 0.02, RISE - 0.03, 0.02))
    # Stringers: a sloped board on each side, its underside parallel to the pitch.
    run, climb = STEPS * GOING, STEPS * RISE
    length = math.hypot(run, climb)
    pitch = math.degrees(math.atan2(climb, run))
    for sx in (-1, 1):
        p.ebox(wood, (sx * (WIDTH / 2 + 0.02), climb / 2 + 0.03, run / 2), (0.04, 0.3, length), rot=(-pitch, 0, 0))
    # Newel posts, the handrail and one baluster per tread on +X.
    x = WIDTH / 2 + 0.02
    p.ebox(wood, (x, 0.55, 0.05), (0.09, 1.1, 0.09))
    p.ebox(wood, (x, climb + 0.55, run - 0.05), (0.09, 1.1, 0.09))
    p.ebox(wood, (x, 1.08, 0.05), (0.11, 0.06, 0.11))
    rail_mid_y = (0.9 + climb + 0.9) / 2 + RISE / 2
    p.ebox(wood, (x, rail_mid_y, run / 2), (0.06, 0.05, length - 0.1), rot=(-pitch, 0, 0))
    for i in range(1, STEPS):
        z = i * GOING + GOING / 2
        y0 = (i + 1) * RISE
        y1 = z * climb / run + 0.9 + RISE / 2
        p.ebox(wood, (x, (y0 + y1) / 2, z), (0.03, y1 - y0, 0.03))


MODELS = {
    "Stairs": (stairs, 1200),
    "CellarStairs": (lambda p: stairs(p, STEPS=15, RISE=0.2, GOING=5.2 / 15, WIDTH=3.0), 1200),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    common.single(name, build, budget)
