"""Furniture that says what each room is:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/furniture.py -- [NAME]... [--out DIR]

Bed, Table, Chair, Bookcase, Coffin (its lid a node of its own, "Lid", hinged on its -X edge),
WineRack, Boiler and Fireplace. Every origin is on the floor in the middle of the footprint and
the front faces +Z.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def wood():
    return common.material("Wood", "wood", rough=0.7)


def legs(p, mat, w, d, h, t):
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(mat, (sx * (w / 2 - t / 2), h / 2, sz * (d / 2 - t / 2)), (t, h, t))


def bed(p):
    w_, sheet = wood(), common.material("Sheet", "cloth_linen", color=(0.85, 0.82, 0.76), rough=0.9)
    blanket = common.material("Blanket", "cloth_linen", color=(0.38, 0.12, 0.1), rough=0.95)
    W, L = 1.0, 2.0
    legs(p, w_, W, L, 0.35, 0.07)
    p.ebox(w_, (0, 0.3, 0), (W, 0.1, L))  # the frame's rails
    for sx in (-1, 1):  # headboard posts at the back (-Z), shorter footboard posts at the front
        p.ebox(w_, (sx * (W / 2 - 0.04), 0.6, -L / 2 + 0.04), (0.08, 1.2, 0.08))
        p.ebox(w_, (sx * (W / 2 - 0.04), 0.4, L / 2 - 0.04), (0.08, 0.8, 0.08))
    p.ebox(w_, (0, 0.85, -L / 2 + 0.03), (W - 0.08, 0.5, 0.03))
    for i in range(5):
        p.ebox(w_, (-0.32 + i * 0.16, 0.58, L / 2 - 0.04), (0.03, 0.3, 0.03))
    p.ebox(w_, (0, 0.75, L / 2 - 0.04), (W - 0.08, 0.06, 0.05))
    p.ebox(sheet, (0, 0.45, 0), (W - 0.06, 0.2, L - 0.12))  # mattress
    p.ebox(sheet, (0, 0.6, -L / 2 + 0.28), (0.6, 0.1, 0.32))  # pillow
    p.ebox(blanket, (0, 0.56, 0.25), (W - 0.02, 0.04, 1.25))
    for sx in (-1, 1):
        p.ebox(blanket, (sx * (W / 2 - 0.005), 0.46, 0.25), (0.02, 0.2, 1.25))


def table(p):
    w_ = wood()
    W, D, H = 1.4, 0.8, 0.76
    p.ebox(w_, (0, H - 0.025, 0), (W, 0.05, D))
    p.ebox(w_, (0, H - 0.1, 0), (W - 0.16, 0.1, D - 0.16))  # apron
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ecyl(w_, (sx * (W / 2 - 0.1), 0, sz * (D / 2 - 0.1)), (sx * (W / 2 - 0.1), H - 0.05, sz * (D / 2 - 0.1)),
                   0.035, 0.045, segments=6)


def chair(p):
    w_ = wood()
    S, H = 0.45, 0.46
    legs(p, w_, S, S, H, 0.04)
    p.ebox(w_, (0, H + 0.015, 0), (S, 0.03, S))
    for sx in (-1, 1):  # back posts run on up behind the seat (-Z)
        p.ebox(w_, (sx * (S / 2 - 0.02), H + 0.25, -S / 2 + 0.02), (0.04, 0.5, 0.04))
    for y in (H + 0.22, H + 0.45):
        p.ebox(w_, (0, y, -S / 2 + 0.02), (S - 0.04, 0.06, 0.025))
    for sz in (-1, 1):
        p.ebox(w_, (0, 0.15, sz * (S / 2 - 0.02)), (S - 0.04, 0.025, 0.02))


def bookcase(p):
    w_ = wood()
    W, H, D = 0.9, 1.9, 0.3
    for sx in (-1, 1):
        p.ebox(w_, (sx * (W / 2 - 0.01), H / 2, 0), (0.02, H, D))
    p.ebox(w_, (0, H / 2, -D / 2 + 0.005), (W, H, 0.01))
    shelves = [0.05, 0.42, 0.79, 1.16, 1.53, H - 0.01]
    for y in shelves:
        p.ebox(w_, (0, y, 0), (W - 0.02, 0.02, D))
    # Books: leather in four faded colours, leaning where a shelf has a gap.
    rng = random.Random(7)
    colours = [(0.35, 0.08, 0.06), (0.12, 0.18, 0.1), (0.3, 0.22, 0.12), (0.1, 0.1, 0.16)]
    mats = [common.material(f"Leather{i}", "cloth_linen", color=c, rough=0.75) for i, c in enumerate(colours)]
    for y in shelves[:-1]:
        x = -W / 2 + 0.03
        while x < W / 2 - 0.1:
            t = rng.uniform(0.025, 0.05)
            h = rng.uniform(0.2, 0.3)
            if rng.random() < 0.12:
                x += 0.06
                continue
            p.ebox(mats[rng.randrange(4)], (x + t / 2, y + 0.01 + h / 2, 0.01), (t, h, rng.uniform(0.17, 0.22)))
            x += t + 0.004


def coffin(p):
    dark = common.material("CoffinWood", "wood", color=(0.55, 0.45, 0.42), rough=0.6)
    brass = common.material("CoffinBrass", color=(0.45, 0.33, 0.16), rough=0.4, metal=1.0)
    # The classic six-sided outline: widest at the shoulders, a third of the way from the head.
    outline = [(-0.2, -1.0), (-0.3, -0.55), (-0.22, 1.0), (0.22, 1.0), (0.3, -0.55), (0.2, -1.0)]
    box_pts = [common.E(x, y, z) for y in (0.0, 0.42) for x, z in outline]
    bm = p.bm
    verts = [bm.verts.new(v) for v in box_pts]
    n = len(outline)
    bm.faces.new(list(reversed(verts[:n])))
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((verts[i], verts[j], verts[n + j], verts[n + i]))
    bm.faces.new(verts[n:])
    p._tag(verts, dark, None)
    for z in (-0.55, 0.2, 0.75):
        for sx in (-1, 1):
            p.ebox(brass, (sx * 0.29 * (1 if z < 0 else 0.9), 0.22, z), (0.02, 0.04, 0.14))


def coffin_lid(p):
    dark = common.material("CoffinWood", "wood", color=(0.55, 0.45, 0.42), rough=0.6)
    brass = common.material("CoffinBrass", color=(0.45, 0.33, 0.16), rough=0.4, metal=1.0)
    # Built with its hinge edge (the -X side) on the origin; the scene places it at x = -0.3.
    outline = [(-0.2, -1.0), (-0.3, -0.55), (-0.22, 1.0), (0.22, 1.0), (0.3, -0.55), (0.2, -1.0)]
    verts = [p.bm.verts.new(common.E(x + 0.3, y, z)) for y in (0.0, 0.06) for x, z in outline]
    n = len(outline)
    p.bm.faces.new(list(reversed(verts[:n])))
    for i in range(n):
        j = (i + 1) % n
        p.bm.faces.new((verts[i], verts[j], verts[n + j], verts[n + i]))
    p.bm.faces.new(verts[n:])
    p._tag(verts, dark, None)
    p.ebox(brass, (0.3, 0.065, -0.35), (0.03, 0.01, 0.3))
    p.ebox(brass, (0.3, 0.065, -0.4), (0.16, 0.01, 0.03))


def wine_rack(p):
    w_ = wood()
    glass = common.material("BottleGlass", color=(0.04, 0.1, 0.05), rough=0.15)
    W, H, D, cols, rows = 1.0, 1.8, 0.35, 5, 8
    for i in range(cols + 1):
        x = -W / 2 + i * W / cols
        p.ebox(w_, (x, H / 2, 0), (0.02, H, D))
    for j in range(rows + 1):
        y = 0.02 + j * (H - 0.04) / rows
        p.ebox(w_, (0, y, 0), (W, 0.02, D))
    rng = random.Random(3)
    for i in range(cols):
        for j in range(rows):
            if rng.random() < 0.35:
                continue  # empty slots: the cellar has been drunk from
            x = -W / 2 + (i + 0.5) * W / cols
            y = 0.02 + (j + 0.5) * (H - 0.04) / rows
            p.ecyl(glass, (x, y, -0.12), (x, y, 0.1), 0.04, segments=6)
            p.ecyl(glass, (x, y, 0.1), (x, y, 0.17), 0.014, segments=6)


def boiler(p):
    iron = common.material("BoilerIron", "rust", rough=0.6)
    brass = common.material("BoilerBrass", color=(0.5, 0.38, 0.18), rough=0.35, metal=1.0)
    fire = common.material("BoilerGlow", color=(0.1, 0.03, 0.01), emission=(0.6, 0.18, 0.04))
    p.ecyl(iron, (0, 0.0, 0), (0, 0.12, 0), 0.42, 0.42, segments=14)
    p.ecyl(iron, (0, 0.12, 0), (0, 1.55, 0), 0.36, 0.36, segments=14)
    p.ecyl(iron, (0, 1.55, 0), (0, 1.68, 0), 0.38, 0.2, segments=14)
    p.ecyl(iron, (0, 1.68, 0), (0, 2.6, 0), 0.08, segments=8)  # flue
    p.ebox(iron, (0, 0.45, 0.34), (0.34, 0.3, 0.06))  # firebox door
    p.ebox(fire, (0, 0.42, 0.372), (0.26, 0.03, 0.01))  # the glow through its vent
    p.ecyl(brass, (0.2, 1.25, 0.3), (0.2, 1.25, 0.38), 0.07, segments=10)  # gauge
    p.ecyl(iron, (0.34, 1.1, 0), (0.8, 1.1, 0), 0.045, segments=6)  # pipes to the wall
    p.ecyl(iron, (0.8, 1.1, 0), (0.8, 2.6, 0), 0.045, segments=6)
    p.ecyl(iron, (-0.34, 0.3, 0), (-0.7, 0.3, 0), 0.04, segments=6)
    p.ecyl(brass, (-0.55, 0.3, 0), (-0.55, 0.42, 0), 0.012, segments=4)
    p.ecyl(brass, (-0.55, 0.42, -0.05), (-0.55, 0.42, 0.05), 0.05, 0.05, segments=8)  # valve wheel


def fireplace(p):
    stone = common.material("FireStone", "stone", rough=0.9)
    w_ = wood()
    soot = common.material("Soot", color=(0.02, 0.02, 0.02), rough=1.0)
    ember = common.material("Embers", color=(0.05, 0.01, 0.0), emission=(0.5, 0.12, 0.02))
    W, H, D = 1.6, 1.15, 0.45
    for sx in (-1, 1):
        p.ebox(stone, (sx * (W / 2 - 0.22), 0.5, 0), (0.44, 1.0, D))
    p.ebox(stone, (0, 1.0, 0), (W, 0.3, D))
    p.ebox(w_, (0, H + 0.04, 0.04), (W + 0.2, 0.08, D + 0.1))  # mantel shelf
    p.ebox(stone, (0, (H + 2.6) / 2 + 0.04, -0.05), (W - 0.3, 2.6 - H - 0.08, D - 0.1))  # chimney breast
    p.ebox(soot, (0, 0.45, -D / 2 + 0.03), (W - 0.88, 0.9, 0.05))
    p.ebox(stone, (0, 0.03, 0.12), (W + 0.1, 0.06, D + 0.25))  # hearth
    for i, x in enumerate((-0.15, 0.0, 0.14)):
        p.ecyl(w_, (x - 0.08, 0.1, -0.05 + 0.04 * i), (x + 0.1, 0.12, 0.05 - 0.03 * i), 0.04, segments=6)
    p.ebox(ember, (0, 0.07, 0), (0.4, 0.02, 0.2))


def coffin_both():
    """The coffin and its lid in one file: the lid a child node, so a clip can swing it."""
    import bpy

    common.reset()
    body = common.Prop("Coffin")
    coffin(body)
    body_obj = body.finish()
    lid = common.Prop("CoffinLid")
    coffin_lid(lid)
    lid_obj = lid.finish(location=common.E(-0.3, 0.42, 0))
    lid_obj.name = "Lid"
    lid_obj.parent = body_obj
    bpy.context.view_layer.update()
    return common.export("Coffin", budget=400)


MODELS = {
    "Bed": (bed, 700),
    "Table": (table, 300),
    "Chair": (chair, 300),
    "Bookcase": (bookcase, 2000),
    "Coffin": (None, 400),
    "WineRack": (wine_rack, 1500),
    "Boiler": (boiler, 800),
    "Fireplace": (fireplace, 600),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    if name == "Coffin":
        coffin_both()
    else:
        common.single(name, build, budget)
