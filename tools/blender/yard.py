"""The house's outside and its yard at night:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/yard.py -- [NAME]... [--out DIR]

HouseShell: weatherboards, plinth and corner boards over the house's outer walls, the gables, a
shingled roof with eaves and a chimney; its origin is the middle of the house on the ground, laid
out on the walls GamePlay already has (16 x 12 m, 3 m high, the front door 1.6 m wide in the
middle of the south wall, -Z). Porch: deck, posts, rails and a lean-to roof, origin in the middle
of the deck, the house wall at +1 m. Window and WindowLit: a frame for a 0.9 x 1.25 m pane seen
from outside (shutters, dark glass) and from inside (the pane faintly moonlit), origin on the wall
face at the middle of the sill, the front facing away from the wall. Well, Shed, Car, Tree,
DeadTree: the yard's props, origin on the ground in the middle of the footprint, sized to the
colliders the scene already has. FenceSection: 4 m of board fence between two posts, 1.4 m
high, origin at its middle. GrassTuft: a few blades, two-sided. NightSky: a dome of 40 m with a
horizon glow and the moon, drawn by emission only (fog fades it as it fades everything).
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import common  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

E = common.E


def prism(p, mat, base, offset):
    """A solid from a flat polygon (engine points, in order round its edge) pushed along
    `offset` (an engine vector): roof slabs, gables, boards at any slope."""
    bm = p.bm
    off = Vector((-offset[0], -offset[2], offset[1]))
    low = [bm.verts.new(E(*q)) for q in base]
    high = [bm.verts.new(E(*q) + off) for q in base]
    n = len(base)
    bm.faces.new(low)
    bm.faces.new(list(reversed(high)))
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((low[i], low[j], high[j], high[i]))
    return p._tag(low + high, mat, None)


def blob(p, mat, center, radius, scale, seed, subdivisions=1):
    """A lumpy icosphere: a cluster of leaves, a stone. Jittered so no two read the same."""
    rng = random.Random(seed)
    res = bmesh.ops.create_icosphere(p.bm, subdivisions=subdivisions, radius=radius)
    verts = res["verts"]
    for v in verts:
        v.co *= rng.uniform(0.8, 1.15)
    m = Matrix.Translation(E(*center)) @ Matrix.Diagonal((scale[0], scale[2], scale[1], 1))
    bmesh.ops.transform(p.bm, matrix=m, verts=verts)
    return p._tag(verts, mat, None)


# ---- The house -------------------------------------------------------------------------------

HW, HD, WALL = 8.1, 6.1, 3.0  # outer half-width (x), half-depth (z), wall height
RIDGE = 6.55  # the existing roof slabs' ridge, a few centimetres under this one's
SLOPE = math.tan(math.radians(30))


def house_shell(p):
    boards = common.material("Weatherboard", "wood", color=(0.72, 0.72, 0.74), rough=0.85)
    trim = common.material("Trim", "wood", color=(0.95, 0.92, 0.86), rough=0.8)
    stone = common.material("Plinth", "stone", rough=0.9)
    slate = common.material("Shingles", "planks", color=(0.42, 0.44, 0.5), rough=0.9)
    # Weatherboards: rows that overlap, each tipped out at its foot so every row throws a line
    # of shadow under the porch lamp and the moon.
    rows = [0.4 + i * 0.29 for i in range(9)]
    door = 0.85  # half the front opening, with the frame's architrave over the edge
    for y in rows:
        h = 0.3
        for side in (-1, 1):  # south and north walls
            z = side * (HD + 0.012)
            spans = [(-HW, HW)]
            if side < 0 and y < 2.25:
                spans = [(-HW, -door), (door, HW)]
            for x0, x1 in spans:
                prism(p, boards, [(x0, y, z), (x1, y, z), (x1, y + h, z + side * -0.006), (x0, y + h, z + side * -0.006)],
                      (0, 0, side * 0.025))
        for side in (-1, 1):  # west and east walls
            x = side * (HW + 0.012)
            prism(p, boards, [(x, y, -HD), (x, y, HD), (x + side * -0.006, y + h, HD), (x + side * -0.006, y + h, -HD)],
                  (side * 0.025, 0, 0))
    # Corner boards and the stone plinth round the foot.
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(trim, (sx * (HW + 0.03), WALL / 2 + 0.15, sz * (HD + 0.03)), (0.16, WALL - 0.3, 0.16))
    p.ebox(stone, (0, 0.2, -(HD + 0.04)), (2 * HW + 0.16, 0.4, 0.1))
    p.ebox(stone, (0, 0.2, HD + 0.04), (2 * HW + 0.16, 0.4, 0.1))
    p.ebox(stone, (-(HW + 0.04), 0.2, 0), (0.1, 0.4, 2 * HD))
    p.ebox(stone, (HW + 0.04, 0.2, 0), (0.1, 0.4, 2 * HD))
    # Gables: the triangles between the wall tops and the roof at the two ends.
    top = RIDGE - 0.05
    for sx in (-1, 1):
        x = sx * (HW + 0.012)
        prism(p, boards, [(x, WALL, -HD), (x, WALL, HD), (x, top, 0)], (sx * 0.03, 0, 0))
    # The roof: shingle courses down each slope from the ridge past the walls (a 0.5 m eave).
    eave = HD + 0.5
    run = eave / math.cos(math.radians(30))  # along the slope
    courses = int(run / 0.36) + 1
    L = HW + 0.45
    for side in (-1, 1):
        for i in range(courses):
            s0 = i * run / courses
            s1 = min(run, s0 + run / courses + 0.08)
            z0, z1 = side * s0 * math.cos(math.radians(30)), side * s1 * math.cos(math.radians(30))
            y0, y1 = RIDGE - s0 * math.sin(math.radians(30)), RIDGE - s1 * math.sin(math.radians(30))
            # Each course sits proud of the one above at its foot, a step in the silhouette.
            lift = 0.035
            prism(p, slate, [(-L, y0, z0), (L, y0, z0), (L, y1 + lift, z1), (-L, y1 + lift, z1)], (0, 0.05, 0))
        # Fascia along the eave and barge boards up the gable ends.
        ze, ye = side * eave, RIDGE - run * math.sin(math.radians(30))
        prism(p, trim, [(-L, ye - 0.2, ze), (L, ye - 0.2, ze), (L, ye + 0.05, ze), (-L, ye + 0.05, ze)], (0, 0, side * 0.04))
        for sx in (-1, 1):
            x = sx * (L + 0.02)
            prism(p, trim, [(x, RIDGE - 0.15, 0), (x, ye - 0.2, ze), (x, ye + 0.08, ze), (x, RIDGE + 0.12, 0)], (sx * 0.05, 0, 0))
    p.ebox(slate, (0, RIDGE + 0.08, 0), (2 * L + 0.1, 0.12, 0.3))  # ridge cap
    # The chimney over the living-room fireplace (east wall, z = 1), coming out of the north slope.
    cx, cz = HW - 0.75, 1.2
    p.ebox(stone, (cx, 6.3, cz), (0.7, 3.4, 0.6))
    p.ebox(stone, (cx, 8.05, cz), (0.82, 0.12, 0.72))
    for dx in (-0.14, 0.14):
        p.ecyl(trim, (cx + dx, 8.1, cz), (cx + dx, 8.45, cz), 0.07, 0.06, segments=6)


def porch(p):
    wood = common.material("PorchWood", "wood", color=(0.8, 0.74, 0.68), rough=0.85)
    trim = common.material("Trim", "wood", color=(0.95, 0.92, 0.86), rough=0.8)
    slate = common.material("Shingles", "planks", color=(0.42, 0.44, 0.5), rough=0.9)
    iron = common.material("LampIron", "rust", rough=0.6)
    W, D = 3.0, 2.0  # the deck the scene's PorchStep collides as (its top at 0.1)
    for i in range(12):
        x = -W / 2 + (i + 0.5) * W / 12
        p.ebox(wood, (x, 0.065, 0), (W / 12 - 0.015, 0.07, D), rot=(0, 0, 0))
    p.ebox(wood, (0, 0.05, -D / 2 - 0.2), (W - 0.4, 0.05, 0.4))  # a sunk stone-less step in front
    p.ebox(trim, (0, 0.05, -D / 2 + 0.02), (W + 0.05, 0.1, 0.04))  # nosing
    # Posts at the front corners and by the wall, turned at the top.
    for sx in (-1, 1):
        for z in (-0.9, 0.9):
            p.ebox(trim, (sx * 1.4, 1.3, z), (0.12, 2.6, 0.12))
            p.ebox(trim, (sx * 1.4, 0.15, z), (0.18, 0.1, 0.18))
        # Side rails with balusters; the front stays open to walk in.
        p.ebox(trim, (sx * 1.4, 0.95, 0), (0.07, 0.06, 1.7))
        p.ebox(trim, (sx * 1.4, 0.2, 0), (0.05, 0.04, 1.7))
        for j in range(8):
            p.ebox(wood, (sx * 1.4, 0.57, -0.75 + j * 1.5 / 7), (0.035, 0.74, 0.035))
        # Brackets under the beam, so the outline of the porch reads as built, not a table.
        prism(p, trim, [(sx * 1.4, 2.25, -0.84), (sx * 1.4, 2.58, -0.84), (sx * (1.4 - 0.33), 2.58, -0.84)], (0, 0, 0.04))
    p.ebox(trim, (0, 2.64, -0.9), (W + 0.1, 0.12, 0.14))  # front beam
    # A lean-to roof from the wall down over the beam.
    z_wall, z_front = 1.05, -1.2
    y_wall, y_front = 3.05, 2.7
    n = 6
    for i in range(n):
        a, b = i / n, min(1.0, (i + 1) / n + 0.04)
        za, zb = z_wall + (z_front - z_wall) * a, z_wall + (z_front - z_wall) * b
        ya, yb = y_wall + (y_front - y_wall) * a, y_wall + (y_front - y_wall) * b
        prism(p, slate, [(-1.75, ya, za), (1.75, ya, za), (1.75, yb + 0.03, zb), (-1.75, yb + 0.03, zb)], (0, 0.05, 0))
    prism(p, trim, [(-1.75, y_front - 0.1, z_front), (1.75, y_front - 0.1, z_front), (1.75, y_front + 0.06, z_front),
                    (-1.75, y_front + 0.06, z_front)], (0, 0, -0.03))
    # The lantern round the scene's PorchLampBulb (0, 2.4, 0.6), on a bracket from the wall.
    lx, ly, lz = 0.0, 2.4, 0.6
    p.ebox(iron, (lx, ly + 0.22, lz + 0.2), (0.04, 0.04, 0.42))
    p.ebox(iron, (lx, ly + 0.14, lz), (0.2, 0.03, 0.2))
    p.ecyl(iron, (lx, ly + 0.15, lz), (lx, ly + 0.24, lz), 0.07, 0.02, segments=4)
    p.ebox(iron, (lx, ly - 0.14, lz), (0.16, 0.03, 0.16))
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(iron, (lx + sx * 0.08, ly, lz + sz * 0.08), (0.015, 0.28, 0.015))


def window(p, lit):
    trim = common.material("Trim", "wood", color=(0.95, 0.92, 0.86), rough=0.8)
    if lit:
        # Seen from inside, the pane is the brightest thing in a dark room after the torch: the
        # night sky, cold and low.
        glass = common.material("MoonGlass", color=(0.05, 0.06, 0.08), rough=0.1, emission=(0.03, 0.04, 0.058))
    else:
        glass = common.material("NightGlass", color=(0.03, 0.035, 0.045), rough=0.08)
    wood = common.material("ShutterWood", "wood", color=(0.55, 0.6, 0.62), rough=0.85)
    W, H, F = 0.9, 1.25, 0.08
    d = 0.07  # how far the frame stands off the wall
    p.ebox(glass, (0, H / 2, 0.01), (W, H, 0.01))
    for sx in (-1, 1):
        p.ebox(trim, (sx * (W / 2 + F / 2), H / 2, d / 2), (F, H + 2 * F, d))
    p.ebox(trim, (0, H + F / 2, d / 2), (W + 2 * F, F, d))
    p.ebox(trim, (0, H + F + 0.03, d / 2 + 0.01), (W + 2 * F + 0.12, 0.06, d + 0.03))  # drip cap
    p.ebox(trim, (0, -0.03, d / 2 + 0.03), (W + 2 * F + 0.1, 0.06, d + 0.08))  # sill
    # Glazing bars: two by three panes, thin enough to read as a window, not a grille.
    p.ebox(trim, (0, H / 2, 0.03), (0.035, H, 0.03))
    for y in (H / 3, 2 * H / 3):
        p.ebox(trim, (0, y, 0.03), (W, 0.035, 0.03))
    p.ebox(trim, (0, H / 2, 0.03), (W, 0.06, 0.035))  # the meeting rail of a sash
    if lit:
        return
    # Shutters, one hanging askew: the house has not been looked after.
    for sx in (-1, 1):
        cx = sx * (W / 2 + F + 0.24)
        tilt = 4 if sx > 0 else 0
        p.ebox(wood, (cx, H / 2 - (0.04 if sx > 0 else 0), 0.02), (0.44, H + 0.1, 0.03), rot=(0, 0, tilt))
        for k in range(5):
            p.ebox(wood, (cx, 0.12 + k * (H - 0.1) / 4.4, 0.045), (0.4, 0.05, 0.02), rot=(0, 0, tilt))


# ---- The yard --------------------------------------------------------------------------------


def well(p):
    stone = common.material("WellStone", "stone", rough=0.9)
    wood = common.material("WellWood", "wood", color=(0.75, 0.7, 0.65), rough=0.85)
    water = common.material("WellWater", color=(0.02, 0.035, 0.05), rough=0.05)
    iron = common.material("WellIron", "rust", rough=0.6)
    # The rim: a ring of stone as the scene's collider has it (0.8 m radius, 0.9 m high), a
    # coping course on top and a few stones standing proud.
    p.lathe(stone, [(0.0, 0.84, 0.84), (0.72, 0.8, 0.8), (0.72, 0.86, 0.86), (0.9, 0.86, 0.86),
                    (0.9, 0.62, 0.62), (0.3, 0.62, 0.62)], segments=14, caps=(True, False))
    p.ecyl(water, (0, 0.55, 0), (0, 0.56, 0), 0.63, segments=14)
    for i in range(7):
        a = 2 * math.pi * (i + 0.3) / 7
        blob(p, stone, (math.cos(a) * 0.83, 0.3 + 0.15 * (i % 3), math.sin(a) * 0.83), 0.12, (1.2, 0.7, 1.0), 40 + i, 0)
    # Posts, a little roof, the windlass with its crank, the rope and the bucket.
    for sx in (-1, 1):
        p.ebox(wood, (sx * 0.72, 1.3, 0), (0.12, 1.8, 0.12))
        p.ebox(wood, (sx * 0.72, 0.75, 0), (0.2, 0.1, 0.2))
    for sz in (-1, 1):
        prism(p, wood, [(-1.0, 2.2, 0), (1.0, 2.2, 0), (1.0, 1.82, sz * 0.75), (-1.0, 1.82, sz * 0.75)], (0, 0.05, 0))
    for sx in (-1, 1):
        prism(p, wood, [(sx * 0.72, 2.2, 0), (sx * 0.72, 1.86, -0.6), (sx * 0.72, 1.86, 0.6)], (sx * 0.04, 0, 0))
    p.ecyl(wood, (-0.68, 1.55, 0), (0.68, 1.55, 0), 0.07, segments=8)
    p.ecyl(iron, (0.72, 1.55, 0), (0.9, 1.55, 0), 0.02, segments=4)
    p.ecyl(iron, (0.9, 1.55, 0), (0.9, 1.3, 0.05), 0.02, segments=4)
    p.ecyl(iron, (0.9, 1.3, 0.05), (1.0, 1.3, 0.05), 0.02, segments=4)
    p.ecyl(wood, (0.1, 1.55, -0.07), (0.1, 1.12, -0.07), 0.012, segments=4)
    p.lathe(wood, [(0.0, 0.11, 0.11), (0.22, 0.14, 0.14), (0.24, 0.145, 0.145)], segments=8, caps=(True, False),
            offset=tuple(E(0.1, 0.9, -0.07)))
    p.ecyl(iron, (-0.04, 1.12, -0.07), (0.24, 1.12, -0.07), 0.01, segments=4)


def shed(p):
    planks = common.material("ShedPlanks", "planks", color=(0.62, 0.6, 0.58), rough=0.9)
    wood = common.material("ShedWood", "wood", color=(0.7, 0.66, 0.6), rough=0.85)
    roof = common.material("ShedRoof", "rust", color=(0.7, 0.7, 0.72), rough=0.7, metal=0.3)
    # The walls where the scene's colliders are: back at z = -1.5, sides at x = +-2, the front
    # in two panels either side of a 1.2 m doorway.
    H = 2.4
    p.ebox(planks, (0, H / 2, -1.5), (4.0, H, 0.12))
    for sx in (-1, 1):
        prism(p, planks, [(sx * 2, 0, -1.56), (sx * 2, 0, 1.56), (sx * 2, H, 1.56), (sx * 2, H + 0.4, -1.56)], (sx * -0.12, 0, 0))
        p.ebox(planks, (sx * 1.3, H / 2, 1.5), (1.4, H, 0.12))
    p.ebox(planks, (0, H - 0.15, 1.5), (1.2, 0.3, 0.12))  # over the door
    # Battens, corner posts and the door frame: the silhouette of a built thing.
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(wood, (sx * 2.03, H / 2 + 0.1, sz * 1.53), (0.12, H + 0.2, 0.12))
        p.ebox(wood, (sx * 0.64, H / 2, 1.58), (0.08, H - 0.2, 0.06))
        for y in (0.35, 2.1):
            p.ebox(wood, (sx * 1.3, y, 1.58), (1.3, 0.1, 0.04))
    p.ebox(wood, (0, H - 0.3, 1.58), (1.36, 0.08, 0.06))
    # The door, hanging open out to the right on its top hinge's side, away from the chainsaw.
    for k in range(5):
        p.ebox(planks, (0.62 + 0.12 + k * 0.24, 1.02, 1.63 + 0.02 * k), (0.23, 2.0, 0.04), rot=(0, -8, 0))
    p.ebox(wood, (1.2, 0.4, 1.72), (1.2, 0.1, 0.04), rot=(0, -8, 0))
    p.ebox(wood, (1.2, 1.7, 1.72), (1.2, 0.1, 0.04), rot=(0, -8, 0))
    # A corrugated lean-to roof (scene's ShedRoof: 8 degrees down to the front), in ribs.
    n = 11
    for i in range(n):
        x0 = -2.3 + i * 4.6 / n
        y = 0.04 if i % 2 else 0.0
        prism(p, roof, [(x0, H + 0.46 + y, -1.9), (x0 + 4.6 / n + 0.02, H + 0.46 + y, -1.9),
                        (x0 + 4.6 / n + 0.02, H - 0.06 + y, 1.95), (x0, H - 0.06 + y, 1.95)], (0, 0.03, 0))
    # A small window in the west side, dark.
    p.ebox(wood, (-2.09, 1.5, 0.2), (0.05, 0.6, 0.7))


def car(p):
    # Paint gone dull (no texture: a flat panel reads as enamel), its brightwork rusted through.
    paint = common.material("CarPaint", color=(0.17, 0.21, 0.22), rough=0.55)
    chrome = common.material("CarChrome", "rust", color=(0.8, 0.8, 0.8), rough=0.45, metal=0.6)
    glass = common.material("CarWindow", color=(0.03, 0.04, 0.05), rough=0.08)
    tyre = common.material("Tyre", color=(0.035, 0.035, 0.035), rough=0.95)
    # A rounded old saloon: long bonnet, separate wings over the wheels, a tall cabin. Sized to
    # the scene's collider (1.8 x 4.2, 0.4..1.1 m high), front +Z.
    for sx in (-1, 1):
        for z in (1.3, -1.3):
            flat = 0.08 if (sx, z) == (1, -1.3) else 0.0  # one tyre gone flat
            p.etube(tyre, [(sx * 0.78, 0.35 - flat / 2, z), (sx * 0.98, 0.35 - flat / 2, z)],
                    [(0.35 - flat / 2, 0.35), (0.35 - flat / 2, 0.35)], segments=12)
            p.ecyl(chrome, (sx * 0.985, 0.35 - flat / 2, z), (sx * 0.99, 0.35 - flat / 2, z), 0.16, segments=8)
            # The wing: a lathe of an arch over the wheel.
            pts, rad = [], []
            for k in range(7):
                a = math.pi * k / 6
                pts.append((sx * 0.82, 0.4 + math.sin(a) * 0.42, z + math.cos(a) * 0.5))
                rad.append(0.14)
            p.etube(paint, pts, rad, segments=6)
    p.ebox(paint, (0, 0.68, 0), (1.56, 0.5, 4.0))  # the body
    p.ebox(paint, (0, 0.94, 1.25), (1.5, 0.12, 1.45))  # bonnet, a step above the body
    p.ebox(paint, (0, 0.9, -1.7), (1.5, 0.1, 0.7))  # boot
    p.ebox(chrome, (0, 0.5, 2.05), (1.6, 0.12, 0.1))  # bumpers
    p.ebox(chrome, (0, 0.5, -2.05), (1.6, 0.12, 0.1))
    p.ebox(chrome, (0, 0.78, 2.01), (0.6, 0.3, 0.03))  # grille
    for sx in (-1, 1):
        p.ecyl(chrome, (sx * 0.58, 0.84, 1.98), (sx * 0.58, 0.84, 2.05), 0.1, segments=8)  # headlamps
    # The cabin: a roof on pillars round dark glass, set back.
    p.ebox(glass, (0, 1.28, -0.2), (1.4, 0.52, 2.0))
    p.ebox(paint, (0, 1.57, -0.25), (1.46, 0.08, 1.8))
    for sx in (-1, 1):
        for z, lean in ((0.8, -14), (-0.2, 0), (-1.2, 14)):
            p.ebox(paint, (sx * 0.71, 1.28, z), (0.06, 0.58, 0.1), rot=(lean, 0, 0))
    p.ebox(paint, (0, 0.98, -0.2), (1.5, 0.08, 2.1))  # the waist line


def tree(p, seed, dead):
    bark = common.material("Bark", "bark", rough=0.95)
    leaves = common.material("Leaves", "ground", color=(0.55, 0.75, 0.5), rough=0.9)
    rng = random.Random(seed)
    # The trunk leans a little and forks; branches leave it at 35-70 degrees in all directions
    # and end in clusters (or in bare twigs on the dead one).
    lean = (rng.uniform(-0.3, 0.3), rng.uniform(-0.3, 0.3))
    trunk = [(0, 0, 0), (lean[0] * 0.3, 1.5, lean[1] * 0.3), (lean[0], 3.2, lean[1]), (lean[0] * 1.4, 4.8, lean[1] * 1.4)]
    p.etube(bark, trunk, [0.3, 0.2, 0.15, 0.09], segments=8)
    p.etube(bark, [(0, 0, 0), (0.35, -0.05, 0.1)], [0.14, 0.06], segments=5)  # roots
    p.etube(bark, [(0, 0, 0), (-0.25, -0.05, -0.3)], [0.14, 0.06], segments=5)
    count = 7 if dead else 6
    for i in range(count):
        t = 0.4 + 0.6 * i / count
        base = Vector(trunk[1]).lerp(Vector(trunk[3]), t)
        a = 2 * math.pi * (i / count) + rng.uniform(-0.4, 0.4)
        up = rng.uniform(0.6, 1.3)
        length = rng.uniform(1.6, 2.6) * (1.2 - 0.4 * t)
        mid = base + Vector((math.cos(a) * length * 0.55, up * length * 0.35, math.sin(a) * length * 0.55))
        tip = base + Vector((math.cos(a) * length, up * length * 0.75, math.sin(a) * length))
        p.etube(bark, [tuple(base), tuple(mid), tuple(tip)], [0.08, 0.05, 0.02], segments=5, caps=False)
        if dead:
            for k in range(2):
                b = 2 * math.pi * rng.random()
                twig = tip + Vector((math.cos(b) * 0.6, rng.uniform(0.1, 0.5), math.sin(b) * 0.6))
                p.etube(bark, [tuple(mid.lerp(tip, 0.5 + 0.3 * k)), tuple(twig)], [0.025, 0.008], segments=4, caps=False)
        else:
            blob(p, leaves, tuple(tip + Vector((0, 0.2, 0))), rng.uniform(0.75, 1.0), (1.3, 0.8, 1.3), seed * 10 + i, 2)
    if not dead:
        blob(p, leaves, (lean[0] * 1.4, 5.2, lean[1] * 1.4), 1.1, (1.3, 0.9, 1.3), seed * 10 + 99, 2)


def fence_section(p):
    wood = common.material("FenceWood", "wood", color=(0.62, 0.62, 0.64), rough=0.9)
    rng = random.Random(11)
    L = 4.0
    for sx in (-1, 1):
        p.ebox(wood, (sx * L / 2, 0.75, 0), (0.1, 1.5, 0.1))
    for y in (0.3, 1.1):
        p.ebox(wood, (0, y, -0.07), (L, 0.08, 0.04))
    n = 16
    for i in range(n):
        if i in (5, 12):
            continue  # boards gone
        x = -L / 2 + (i + 0.5) * L / n
        h = 1.4 - rng.uniform(0, 0.12) - (0.3 if i == 9 else 0)  # one snapped short
        tilt = rng.uniform(-3, 3) + (12 if i == 13 else 0)
        p.ebox(wood, (x, h / 2 + 0.02, 0), (0.15, h, 0.025), rot=(0, 0, tilt))


def grass_tuft(p):
    grass = common.material("Grass", color=(0.13, 0.17, 0.09), rough=0.95, two_sided=True)
    rng = random.Random(5)
    bm = p.bm
    verts = []
    for i in range(9):
        a = 2 * math.pi * i / 9 + rng.uniform(-0.3, 0.3)
        r0 = rng.uniform(0.02, 0.08)
        h = rng.uniform(0.22, 0.42)
        lean = rng.uniform(0.08, 0.2)
        cx, cz = math.cos(a), math.sin(a)
        w = 0.025
        b1 = (cx * r0 - cz * w, 0, cz * r0 + cx * w)
        b2 = (cx * r0 + cz * w, 0, cz * r0 - cx * w)
        m1 = (cx * (r0 + lean * 0.5) - cz * w * 0.7, h * 0.6, cz * (r0 + lean * 0.5) + cx * w * 0.7)
        m2 = (cx * (r0 + lean * 0.5) + cz * w * 0.7, h * 0.6, cz * (r0 + lean * 0.5) - cx * w * 0.7)
        tip = (cx * (r0 + lean), h, cz * (r0 + lean))
        vs = [bm.verts.new(E(*q)) for q in (b1, b2, m2, m1, tip)]
        bm.faces.new(vs[:4])
        bm.faces.new((vs[3], vs[2], vs[4]))
        verts += vs
    p._tag(verts, grass, None)


def night_sky(p):
    # Albedo near nothing, so the moonlight and lamps do not light the sky; emission carries the
    # picture. Bands from a cold glow at the horizon to the dark at the top.
    bands = [
        common.material("SkyHorizon", color=(0.01, 0.01, 0.012), rough=1.0, emission=(0.055, 0.07, 0.1)),
        common.material("SkyHigh", color=(0.01, 0.01, 0.012), rough=1.0, emission=(0.02, 0.026, 0.04)),
    ]
    moon = common.material("Moon", color=(0.3, 0.32, 0.36), rough=1.0, emission=(1.6, 1.7, 1.9))
    R = 40.0
    seg = 20
    # (elevation in degrees) of the ring edges and the band of each ring.
    rings = [(-8, 0), (4, 0), (14, 1), (35, 1), (60, 1), (90, 1)]
    bm = p.bm
    prev = None
    for k, (el, band) in enumerate(rings):
        e = math.radians(el)
        if el == 90:
            ring = [bm.verts.new(E(0, R, 0))]
        else:
            ring = [bm.verts.new(E(R * math.cos(e) * math.cos(2 * math.pi * s / seg), R * math.sin(e),
                                   R * math.cos(e) * math.sin(2 * math.pi * s / seg))) for s in range(seg)]
        if prev is not None:
            faces = []
            for s in range(seg):
                s1 = (s + 1) % seg
                if len(ring) == 1:
                    faces.append(bm.faces.new((prev[s1], prev[s], ring[0])))
                else:
                    faces.append(bm.faces.new((prev[s1], prev[s], ring[s], ring[s1])))
            idx = p._mat(bands[rings[k - 1][1] if k > 1 else 0])
            for f in faces:
                f.material_index = idx
        prev = ring
    # The moon, in the north-west over the house as the player first sees it, a little inside
    # the dome so it draws over it.
    az, el = math.radians(127), math.radians(27)
    d = Vector((math.cos(el) * math.cos(az), math.sin(el), math.cos(el) * math.sin(az)))
    c = d * (R - 1.5)
    right = d.cross(Vector((0, 1, 0))).normalized()
    up = right.cross(d).normalized()
    disc = [bm.verts.new(E(*(c + (right * math.cos(2 * math.pi * s / 16) + up * math.sin(2 * math.pi * s / 16)) * 1.6)))
            for s in range(16)]
    f = bm.faces.new(disc)
    f.material_index = p._mat(moon)


def sky():
    common.reset()
    p = common.Prop("NightSky")
    night_sky(p)
    p.finish()  # the window draws both faces of everything, so the dome needs no flipping
    return common.export("NightSky", budget=300)


MODELS = {
    "HouseShell": (house_shell, 2500, 0.5),
    "Porch": (porch, 1200, 1.0),
    "Window": (lambda p: window(p, False), 300, 1.0),
    "WindowLit": (lambda p: window(p, True), 200, 1.0),
    "Well": (well, 800, 0.5),
    "Shed": (shed, 1200, 0.5),
    "Car": (car, 1500, 1.0),
    "Tree": (lambda p: tree(p, 3, False), 1400, 1.0),
    "DeadTree": (lambda p: tree(p, 8, True), 800, 1.0),
    "FenceSection": (fence_section, 300, 1.0),
    "GrassTuft": (grass_tuft, 40, 1.0),
    "NightSky": (None, 300, 1.0),
}
for name in common.wanted(MODELS):
    build, budget, uv = MODELS[name]
    if name == "NightSky":
        sky()
    else:
        common.single(name, build, budget, uv_scale=uv)
