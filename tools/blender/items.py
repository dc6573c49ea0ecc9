"""The items the player finds and uses:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/items.py -- [NAME]... [--out DIR]

Key, Axe, Chainsaw, Book, Gun, MusicBox (its lid a node of its own, "Lid", hinged at the back
edge) and Crate. Hand-held items have their origin where the hand holds them (the key's bow,
the axe's and chainsaw's grips, the gun's grip) and point along +Z, the way the player looks;
the book, the music box and the crate stand on their base.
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


def music_box(p):
    wood = common.material("BoxWood", "wood", color=(0.85, 0.6, 0.5), rough=0.5)
    brass = common.material("BoxBrass", color=(0.6, 0.46, 0.2), rough=0.3, metal=1.0)
    W, H, D = 0.22, 0.09, 0.15
    p.ebox(wood, (0, H / 2, 0), (W, H, D))
    p.ecyl(brass, (W / 2, H / 2, 0), (W / 2 + 0.02, H / 2, 0), 0.004, segments=4)  # winding key
    p.ebox(brass, (W / 2 + 0.025, H / 2, 0), (0.006, 0.03, 0.012))
    p.ebox(brass, (0, H - 0.015, D / 2 + 0.002), (0.02, 0.02, 0.004))  # clasp


def music_box_lid(p):
    wood = common.material("BoxWood", "wood", color=(0.85, 0.6, 0.5), rough=0.5)
    W, D = 0.22, 0.15
    # Built with its hinge (the back edge) on the origin; placed on the box's top back edge.
    p.ebox(wood, (0, 0.012, D / 2), (W, 0.024, D))


def crate(p):
    planks = common.material("CrateWood", "planks", color=(1.0, 0.95, 0.85), rough=0.85)
    S = 0.8
    p.ebox(planks, (0, S / 2, 0), (S - 0.04, S - 0.04, S - 0.04))
    # Battens round every face's edge and a brace across each side.
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.ebox(planks, (sx * (S / 2 - 0.03), S / 2, sz * (S / 2 - 0.03)), (0.06, S, 0.06))
            p.ebox(planks, (sx * (S / 2 - 0.03), sz * (S / 2 - 0.03) + S / 2, 0), (0.06, 0.06, S))
            p.ebox(planks, (0, sz * (S / 2 - 0.03) + S / 2, sx * (S / 2 - 0.03)), (S, 0.06, 0.06))
    for sz in (-1, 1):
        p.ebox(planks, (0, S / 2, sz * (S / 2 - 0.01)), (0.05, S * 1.2, 0.03), rot=(0, 0, 45))
        p.ebox(planks, (sz * (S / 2 - 0.01), S / 2, 0), (0.03, S * 1.2, 0.05), rot=(45, 0, 0))


def music_box_both():
    import bpy

    common.reset()
    body = common.Prop("MusicBox")
    music_box(body)
    body_obj = body.finish()
    lid = common.Prop("MusicBoxLid")
    music_box_lid(lid)
    lid_obj = lid.finish(location=common.E(0, 0.09, -0.075))
    lid_obj.name = "Lid"
    lid_obj.parent = body_obj
    bpy.context.view_layer.update()
    return common.export("MusicBox", budget=300)


MODELS = {
    "Key": (key, 200),
    "Axe": (axe, 200),
    "Chainsaw": (chainsaw, 500),
    "Book": (book, 200),
    "Gun": (gun, 300),
    "MusicBox": (None, 300),
    "Crate": (crate, 400),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    if name == "MusicBox":
        music_box_both()
    else:
        common.single(name, build, budget)
