"""The items the player finds and uses:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/items.py -- [NAME]... [--out DIR]

Key, Axe, Chainsaw, Book, Gun, MusicBox (its lid a node of its own, "Lid", hinged at the back
edge) and Crate. Hand-held items have their origin where the hand holds them (the key's bow,
the axe's and chainsaw's grips, the gun's grip) and point along +Z, the way the player looks;
the book and the music box stand on their base. The crate is a 1 m cube round its middle, the
box it draws in place of (the breakable crates scale it, and draw it on their own object).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def key(p):
    brass = common.material("KeyBrass", color=(0.62, 0.48, 0.22), rough=0.35, metal=1.0)
    # The bow: a ring of eight short bars round a hole the player's finger would go through.
    for i in range(8):
        a0, a1 = 2 * math.pi * i / 8, 2 * math.pi * (i + 1) / 8
        p.ecyl(brass, (0, 0.02 * math.sin(a0), -0.02 + 0.02 * math.cos(a0)),
               (0, 0.02 * math.sin(a1), -0.02 + 0.02 * math.cos(a1)), 0.005, segments=5)
    p.ecyl(brass, (0, 0, 0.0), (0, 0, 0.085), 0.005, segments=6)
    p.ebox(brass, (0, -0.01, 0.075), (0.004, 0.02, 0.012))
    p.ebox(brass, (0, -0.008, 0.058), (0.004, 0.016, 0.008))


def axe(p):
    handle = common.material("AxeHandle", "wood", color=(0.9, 0.8, 0.7), rough=0.7)
    head = common.material("AxeHead", "rust", rough=0.5)
    p.ecyl(handle, (0, -0.12, 0), (0, 0.55, 0), 0.018, 0.016, segments=6)
    p.ebox(head, (0, 0.5, 0.05), (0.03, 0.09, 0.1))
    p.ebox(head, (0, 0.5, 0.13), (0.012, 0.15, 0.07))  # the blade, wider at the edge
    p.ebox(head, (0, 0.5, -0.025), (0.035, 0.05, 0.05))  # poll


def chainsaw(p):
    body = common.material("SawBody", color=(0.55, 0.2, 0.05), rough=0.5)
    metal = common.material("SawMetal", "rust", rough=0.45)
    black = common.material("SawGrip", color=(0.03, 0.03, 0.03), rough=0.8)
    p.ebox(body, (0, 0.02, -0.05), (0.12, 0.16, 0.3))  # the engine housing
    p.etube(black, [(0, 0.14, -0.18), (0, 0.2, -0.05), (0, 0.14, 0.06)], [0.014, 0.014, 0.014], segments=6)
    p.ebox(black, (0, 0.0, -0.24), (0.03, 0.04, 0.14))  # rear grip
    p.ebox(metal, (0, -0.01, 0.3), (0.012, 0.07, 0.42))  # the bar
    p.ecyl(metal, (0, -0.01, 0.51), (0, -0.01, 0.51), 0.035, segments=8)
    for i in range(10):
        z = 0.1 + i * 0.04
        p.ebox(metal, (0, 0.03, z), (0.016, 0.012, 0.02))
        p.ebox(metal, (0, -0.05, z), (0.016, 0.012, 0.02))


def book(p):
    cover = common.material("BookCover", "cloth_linen", color=(0.36, 0.09, 0.07), rough=0.75)
    pages = common.material("BookPages", color=(0.72, 0.66, 0.52), rough=0.95)
    gold = common.material("BookGold", color=(0.6, 0.45, 0.15), rough=0.4, metal=1.0)
    W, H, T = 0.17, 0.24, 0.045
    p.ebox(cover, (0, 0.002, 0), (W, 0.004, H))
    p.ebox(cover, (0, T - 0.002, 0), (W, 0.004, H))
    p.ebox(cover, (-W / 2 + 0.003, T / 2, 0), (0.006, T, H))  # spine
    p.ebox(pages, (0.004, T / 2, 0), (W - 0.012, T - 0.008, H - 0.01))
    p.ebox(gold, (0.01, T + 0.0005, 0.03), (0.06, 0.001, 0.004))
    p.ebox(gold, (0.01, T + 0.0005, 0.03), (0.004, 0.001, 0.09))


def gun(p):
    steel = common.material("GunSteel", color=(0.12, 0.12, 0.13), rough=0.35, metal=1.0)
    grip = common.material("GunGrip", "wood", color=(0.7, 0.55, 0.45), rough=0.6)
    p.ebox(grip, (0, -0.05, -0.01), (0.03, 0.11, 0.045), rot=(-15, 0, 0))
    p.ebox(steel, (0, 0.02, 0.03), (0.03, 0.045, 0.1))  # frame
    p.ecyl(steel, (0, 0.03, 0.01), (0, 0.03, 0.06), 0.022, segments=8)  # cylinder
    p.ecyl(steel, (0, 0.035, 0.06), (0, 0.035, 0.2), 0.009, segments=8)  # barrel
    p.ebox(steel, (0, 0.048, 0.19), (0.004, 0.008, 0.006))
    p.ebox(steel, (0, -0.005, 0.04), (0.006, 0.025, 0.004))  # trigger
    p.ebox(steel, (0, 0.05, -0.02), (0.008, 0.015, 0.02), rot=(30, 0, 0))  # hammer


# The music box's size is the box the house's collider and its key inside were laid out for.
BOX_W, BOX_H, BOX_D = 0.32, 0.1, 0.22  # the body; the lid adds LID_H on top
LID_H, WALL = 0.04, 0.012


def box_materials():
    # Black-red lacquer: the wood's grain under a glossy, dark tint; velvet inside; brass fittings.
    return (common.material("BoxLacquer", "wood", color=(0.36, 0.11, 0.075), rough=0.28),
            common.material("BoxVelvet", color=(0.3, 0.05, 0.07), rough=0.95),
            common.material("BoxBrass", color=(0.6, 0.46, 0.2), rough=0.3, metal=1.0))


def music_box(p):
    lacquer, velvet, brass = box_materials()
    W, H, D = BOX_W, BOX_H, BOX_D
    floor = 0.06  # the inside floor the key lies on
    p.ebox(lacquer, (0, 0.006, 0), (W + 0.012, 0.012, D + 0.012))  # a plinth a little proud
    p.ebox(lacquer, (0, (0.012 + floor) / 2, 0), (W, floor - 0.012, D))
    p.ebox(velvet, (0, floor + 0.002, 0), (W - 2 * WALL, 0.004, D - 2 * WALL))
    # Four walls round the open top.
    for sz in (-1, 1):
        p.ebox(lacquer, (0, (floor + H) / 2, sz * (D - WALL) / 2), (W, H - floor, WALL))
    for sx in (-1, 1):
        p.ebox(lacquer, (sx * (W - WALL) / 2, (floor + H) / 2, 0), (WALL, H - floor, D - 2 * WALL))
    # The crank on the right side: a shaft, the arm and its knob.
    p.ecyl(brass, (W / 2, 0.05, 0), (W / 2 + 0.02, 0.05, 0), 0.005, segments=6)
    p.ebox(brass, (W / 2 + 0.022, 0.035, 0), (0.006, 0.04, 0.01))
    p.ecyl(brass, (W / 2 + 0.022, 0.018, 0), (W / 2 + 0.04, 0.018, 0), 0.006, segments=6)
    # The clasp at the front and brass feet at the corners.
    p.ebox(brass, (0, H - 0.012, D / 2 + 0.002), (0.026, 0.022, 0.004))
    p.ebox(brass, (0, H - 0.03, D / 2 + 0.003), (0.008, 0.008, 0.004))
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(brass, (sx * (W / 2 - 0.006), 0.006, sz * (D / 2 - 0.006)), (0.024, 0.014, 0.024))


def music_box_lid(p):
    lacquer, velvet, brass = box_materials()
    W, D = BOX_W, BOX_D
    # Built with its hinge (the back top edge) on the origin: a shallow upturned tray, so
    # whatever stands in the box has room under it when it is shut.
    p.ebox(lacquer, (0, LID_H - 0.006, D / 2), (W, 0.012, D))
    p.ebox(velvet, (0, LID_H - 0.0135, D / 2), (W - 2 * WALL, 0.003, D - 2 * WALL))
    for z in (WALL / 2, D - WALL / 2):
        p.ebox(lacquer, (0, (LID_H - 0.012) / 2, z), (W, LID_H - 0.012, WALL))
    for sx in (-1, 1):
        p.ebox(lacquer, (sx * (W - WALL) / 2, (LID_H - 0.012) / 2, D / 2), (WALL, LID_H - 0.012, D - 2 * WALL))
    # A raised panel on top and the brass hinges at the back.
    p.ebox(lacquer, (0, LID_H + 0.002, D / 2), (W - 0.06, 0.004, D - 0.06))
    for sx in (-1, 1):
        p.ecyl(brass, (sx * 0.1 - 0.02, 0, 0), (sx * 0.1 + 0.02, 0, 0), 0.004, segments=6)


def crate(p):
    # One material only: a crate draws on its own object (its children are what falls out when it
    # breaks), and an object draws one. The boards come from the planks texture, laid so its gaps
    # fall every quarter of the side; battens frame every edge and a brace crosses each side;
    # the iron corners and nail heads are parts "metal", mapped onto the texture's dark gaps.
    wood = common.material("CrateWood", "planks", color=(1.0, 0.93, 0.82), rough=0.85)
    S, B = 1.0, 0.07  # outer size (centred on the origin), batten width
    p.ebox(wood, (0, 0, 0), (S - 0.04, S - 0.04, S - 0.04))
    h = S / 2 - B / 2
    for a in (-1, 1):
        for b in (-1, 1):
            p.ebox(wood, (a * h, 0, b * h), (B, S, B))
            p.ebox(wood, (a * h, b * h, 0), (B, B, S - 2 * B))
            p.ebox(wood, (0, a * h, b * h), (S - 2 * B, B, B))
    for sz in (-1, 1):
        p.ebox(wood, (0, 0, sz * (S / 2 - 0.015)), (0.06, S * 1.1, 0.03), rot=(0, 0, 45))
        p.ebox(wood, (sz * (S / 2 - 0.015), 0, 0), (0.03, S * 1.1, 0.06), rot=(45, 0, 0))
    c, t, L = S / 2 + 0.004, 0.008, 0.16  # iron corner plates: just proud of the battens
    for a in (-1, 1):
        for b in (-1, 1):
            for d in (-1, 1):
                x, y, z = a * (c - L / 2), b * (c - L / 2), d * (c - L / 2)
                p.ebox(wood, (a * (c - t / 2), y, z), (t, L, L), part="metal")
                p.ebox(wood, (x, b * (c - t / 2), z), (L, t, L), part="metal")
                p.ebox(wood, (x, y, d * (c - t / 2)), (L, L, t), part="metal")
    # Nail heads down the middle of the side battens' faces.
    for a in (-1, 1):
        for b in (-1, 1):
            for y in (-0.2, 0.2):
                p.ebox(wood, (a * (S / 2 + 0.002), y, b * h), (0.006, 0.018, 0.018), part="metal")
                p.ebox(wood, (b * h, y, a * (S / 2 + 0.002)), (0.018, 0.018, 0.006), part="metal")


def crate_build():
    common.reset()
    p = common.Prop("Crate", uv_scale=2.0 / 3.0)  # a texture of six boards over 1.5 m: 0.25 m a board
    crate(p)
    obj = p.finish()
    # The planks texture's gap between boards runs along v = 1/3: every metal face samples a
    # little of it, so the iron reads dark and the crate keeps its one material.
    uv = obj.data.uv_layers["UVMap"].data
    for poly in obj.data.polygons:
        if all(p.part_of.get(v) == "metal" for v in poly.vertices):
            for i, li in enumerate(poly.loop_indices):
                uv[li].uv = (0.2 + 0.05 * i, 170.5 / 512)
    return common.export("Crate", budget=800)


def music_box_both():
    import bpy

    common.reset()
    body = common.Prop("MusicBox")
    music_box(body)
    body_obj = body.finish()
    # The body's node is "Box", not the model's name, so the house's "MusicBox" object and the
    # node built under it never share a name (scripts and the bot find objects by name).
    body_obj.name = "Box"
    lid = common.Prop("MusicBoxLid")
    music_box_lid(lid)
    lid_obj = lid.finish(location=common.E(0, BOX_H, -BOX_D / 2))
    lid_obj.name = "Lid"
    lid_obj.parent = body_obj
    bpy.context.view_layer.update()
    return common.export("MusicBox", budget=600)


MODELS = {
    "Key": (key, 200),
    "Axe": (axe, 200),
    "Chainsaw": (chainsaw, 500),
    "Book": (book, 200),
    "Gun": (gun, 300),
    "MusicBox": (None, 600),
    "Crate": (None, 800),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    if name == "MusicBox":
        music_box_both()
    elif name == "Crate":
        crate_build()
    else:
        common.single(name, build, budget)
