"""The policeman: a navy uniform with brass buttons and badge, a peaked cap, a moustached face and
bare hands, on a 19-bone rig, with the clips his content plays: Idle, Walk, Lie (on his back in
the closet) and GetUp (beneath the closet animator's own turn from lying to standing).

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/police.py -- [--out DIR]

1.8 m tall, feet on the origin, facing -Y in Blender (+Z in the engine). Clips are in place.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import rig  # noqa: E402
from rig import X, Y, Z  # noqa: E402

BUDGET = 3000

# name: (head, tail, parent). Left is +X (his left, as he faces -Y).
BONES = {
    "Hips": ((0, 0, 0.96), (0, 0, 1.1), None),
    "Spine": ((0, 0, 1.1), (0, 0, 1.28), "Hips"),
    "Chest": ((0, 0, 1.28), (0, 0, 1.47), "Spine"),
    "Neck": ((0, 0, 1.47), (0, -0.01, 1.58), "Chest"),
    "Head": ((0, -0.01, 1.58), (0, -0.01, 1.8), "Neck"),
}
for _side, _sx in (("L", 1), ("R", -1)):
    BONES.update({
        f"Shoulder.{_side}": ((_sx * 0.04, 0, 1.44), (_sx * 0.2, 0.0, 1.43), "Chest"),
        f"UpperArm.{_side}": ((_sx * 0.2, 0.0, 1.43), (_sx * 0.25, 0.0, 1.16), f"Shoulder.{_side}"),
        f"LowerArm.{_side}": ((_sx * 0.25, 0.0, 1.16), (_sx * 0.27, -0.03, 0.91), f"UpperArm.{_side}"),
        f"Hand.{_side}": ((_sx * 0.27, -0.03, 0.91), (_sx * 0.275, -0.04, 0.76), f"LowerArm.{_side}"),
        f"Thigh.{_side}": ((_sx * 0.1, 0, 0.94), (_sx * 0.1, -0.01, 0.5), "Hips"),
        f"Shin.{_side}": ((_sx * 0.1, -0.01, 0.5), (_sx * 0.1, 0.01, 0.09), f"Thigh.{_side}"),
        f"Foot.{_side}": ((_sx * 0.1, 0.01, 0.09), (_sx * 0.1, -0.15, 0.02), f"Shin.{_side}"),
    })

ALLOWED = {
    "jacket": ["Hips", "Spine", "Chest", "Neck", "Shoulder.L", "Shoulder.R"],
    "neck": ["Neck", "Chest", "Head"],
    "head": ["Head"],
}
for _s in "LR":
    ALLOWED[f"leg.{_s}"] = ["Hips", f"Thigh.{_s}", f"Shin.{_s}"]
    ALLOWED[f"foot.{_s}"] = [f"Foot.{_s}"]
    ALLOWED[f"sleeve.{_s}"] = ["Chest", f"Shoulder.{_s}", f"UpperArm.{_s}", f"LowerArm.{_s}"]
    ALLOWED[f"hand.{_s}"] = [f"Hand.{_s}"]


def build_mesh():
    # Four materials: the uniform's wool, skin, black leather (shoes, belt, peak, hair) and brass.
    wool = common.material("PoliceUniform", "cloth_linen", color=(0.15, 0.19, 0.31), rough=0.9)
    skin = common.material("PoliceSkin", "skin", color=(1.0, 0.86, 0.76), rough=0.6)
    black = common.material("PoliceLeather", color=(0.05, 0.05, 0.055), rough=0.45)
    brass = common.material("PoliceBrass", color=(0.62, 0.48, 0.22), rough=0.35, metal=1.0)
    b = common.Builder("Police", uv_scale=2.0)

    # Trousers: a tube per leg from the hip to the ankle, ending over the shoe.
    for side, sx in (("L", 1), ("R", -1)):
        x = sx * 0.1
        b.tube(wool, [(x, 0, 0.98), (x, 0, 0.72), (x, -0.01, 0.5), (x, 0.0, 0.25), (x, 0.01, 0.1)],
               [0.09, 0.08, 0.066, 0.06, 0.058], segments=8, caps=False, part=f"leg.{side}")
        # Shoes: a sole and a rounded toe.
        b.box(black, (x, -0.035, 0.035), (0.1, 0.26, 0.07), part=f"foot.{side}", bevel=0.015)
        b.box(black, (x, 0.02, 0.09), (0.09, 0.12, 0.06), part=f"foot.{side}")

    # The tunic, a lathe from below the belt to the collar, broad across the shoulders.
    b.lathe(wool, [
        (0.84, 0.2, 0.14), (0.92, 0.19, 0.135), (1.05, 0.18, 0.125), (1.2, 0.185, 0.125),
        (1.33, 0.205, 0.13), (1.43, 0.215, 0.13), (1.49, 0.17, 0.11), (1.52, 0.07, 0.065),
    ], segments=16, caps=(True, False), part="jacket")
    # The belt and its buckle, a holster on his right hip, brass buttons and badge.
    b.lathe(black, [(0.97, 0.188, 0.133), (1.03, 0.186, 0.131)], segments=16, caps=(False, False), part="jacket")
    b.box(brass, (0, -0.134, 1.0), (0.05, 0.012, 0.04), part="jacket")
    b.box(black, (-0.2, -0.01, 0.95), (0.045, 0.1, 0.15), part="jacket")
    for i in range(4):
        b.box(brass, (0, -0.128 - 0.002 * (i == 3), 1.1 + i * 0.1), (0.022, 0.01, 0.022), part="jacket")
    b.box(brass, (0.1, -0.128, 1.36), (0.045, 0.01, 0.055), part="jacket")
    # Breast pockets, a shade proud of the cloth.
    for sx in (1, -1):
        b.box(wool, (sx * 0.1, -0.125, 1.27), (0.08, 0.012, 0.07), part="jacket")

    # The collar and neck.
    b.lathe(wool, [(1.49, 0.075, 0.07), (1.55, 0.07, 0.068)], segments=12, caps=(False, False), part="neck")
    b.cylinder(skin, (0, 0, 1.5), (0, -0.005, 1.62), 0.052, segments=10, caps=False, part="neck")

    for side, sx in (("L", 1), ("R", -1)):
        # Sleeves from the shoulder past the elbow to a cuff at the wrist.
        b.tube(wool, [(sx * 0.15, 0.0, 1.425), (sx * 0.205, 0.0, 1.37), (sx * 0.25, 0.0, 1.16),
                      (sx * 0.268, -0.028, 0.93)],
               [0.06, 0.064, 0.055, 0.048], segments=8, caps=False, part=f"sleeve.{side}")
        # A hand: the palm, fingers together as one block curled a little, and a thumb.
        b.sphere(skin, (sx * 0.272, -0.035, 0.86), 0.045, scale=(0.5, 0.95, 1.1), segments=8, rings=5,
                 part=f"hand.{side}")
        b.tube(skin, [(sx * 0.274, -0.04, 0.83), (sx * 0.276, -0.045, 0.77), (sx * 0.27, -0.06, 0.74)],
               [(0.016, 0.034), (0.014, 0.032), (0.011, 0.026)], segments=6, part=f"hand.{side}")
        b.cylinder(skin, (sx * 0.26, -0.07, 0.87), (sx * 0.258, -0.085, 0.82), 0.012, 0.009, segments=5,
                   part=f"hand.{side}")

    # The head: skull, jaw, nose, ears, brows, eyes and a moustache.
    b.sphere(skin, (0, -0.01, 1.7), 0.105, scale=(0.85, 0.95, 1.1), segments=12, rings=8, part="head")
    b.sphere(skin, (0, -0.04, 1.625), 0.07, scale=(1.0, 0.95, 0.7), segments=10, rings=5, part="head")
    b.cylinder(skin, (0, -0.1, 1.72), (0, -0.128, 1.665), 0.014, 0.018, segments=5, part="head")
    for sx in (1, -1):
        b.sphere(skin, (sx * 0.09, -0.005, 1.69), 0.025, scale=(0.5, 0.9, 1.2), segments=6, rings=4, part="head")
        b.sphere(black, (sx * 0.034, -0.098, 1.715), 0.012, scale=(1.2, 0.6, 0.8), segments=6, rings=4, part="head")
        b.box(black, (sx * 0.035, -0.1, 1.742), (0.04, 0.012, 0.01), rot=(0, sx * -8, 0), part="head")
    b.box(black, (0, -0.112, 1.65), (0.07, 0.018, 0.016), part="head")
    # Short hair showing under the cap at the back and sides.
    b.lathe(black, [(1.69, 0.092, 0.1), (1.75, 0.097, 0.105), (1.77, 0.09, 0.1)], segments=12,
            caps=(False, False), part="head", offset=(0, 0.012, 0))

    # The peaked cap: a black band, a wider navy crown, the peak over his eyes and a brass badge.
    b.lathe(black, [(1.755, 0.098, 0.108), (1.8, 0.1, 0.11)], segments=14, caps=(False, False), part="head")
    b.lathe(wool, [(1.8, 0.1, 0.11), (1.83, 0.125, 0.135), (1.855, 0.125, 0.135), (1.86, 0.05, 0.05)],
            segments=14, caps=(False, True), part="head")
    b.box(black, (0, -0.125, 1.765), (0.17, 0.075, 0.01), rot=(-18, 0, 0), part="head")
    b.box(brass, (0, -0.11, 1.8), (0.03, 0.01, 0.035), part="head")

    return b.finish(smooth=True), b


def idle(r):
    c = rig.Clip(r, "Idle")
    for f, s in ((0, 0), (24, 1), (48, 0)):
        c.rest_all(f)
        # He breathes and shifts his weight, hands loose at his sides.
        c.loc("Hips", f, (0.01 * s, 0, -0.005 * s))
        c.rot("Hips", f, (Y, 1.5 * s))
        c.rot("Spine", f, (X, -1 - s), (Y, -1.5 * s))
        c.rot("Chest", f, (X, -1 - s))
        c.rot("Head", f, (X, 3), (Z, -6 + 12 * s))
        for side, sx in (("L", 1), ("R", -1)):
            c.rot(f"UpperArm.{side}", f, (X, -3 - s), (Y, sx * 5))
            c.rot(f"LowerArm.{side}", f, (X, -12 - 2 * s))
            c.rot(f"Thigh.{side}", f, (Y, -1.5 * s))
    c.done()


def lie(r):
    # Flat on his back once the closet's animator has turned him: the hips lifted toward his
    # front, which is then up, so his back rests on the floor instead of sinking into it; head
    # rolled to one side, arms a little out, a slow breath.
    c = rig.Clip(r, "Lie")
    for f, s in ((0, 0), (24, 1), (48, 0)):
        c.rest_all(f)
        c.loc("Hips", f, (0, -0.13 - 0.004 * s, 0))
        c.rot("Chest", f, (X, -2 * s))
        c.rot("Head", f, (X, -8), (Z, 35))
        for side, sx in (("L", 1), ("R", -1)):
            c.rot(f"UpperArm.{side}", f, (Y, sx * -18))
            c.rot(f"LowerArm.{side}", f, (X, -15))
            c.rot(f"Foot.{side}", f, (X, 30), (Z, sx * -15))
    c.done()


def get_up(r):
    # 2.5 s, as long as the closet animator's turn from lying (-90) to standing (0) about his
    # feet: first the hands push against the floor and the head lifts, then the body curls up
    # over the rising legs, and it ends in the first pose of Idle.
    c = rig.Clip(r, "GetUp")
    c.rest_all(0)
    c.loc("Hips", 0, (0, -0.13, 0))
    c.rot("Head", 0, (X, -8), (Z, 35))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 0, (Y, sx * -18))
        c.rot(f"LowerArm.{side}", 0, (X, -15))
        c.rot(f"Foot.{side}", 0, (X, 30), (Z, sx * -15))
    c.rest_all(14)
    c.loc("Hips", 14, (0, -0.1, 0))
    c.rot("Spine", 14, (X, 18))
    c.rot("Chest", 14, (X, 10))
    c.rot("Head", 14, (X, 30))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 14, (X, 35), (Y, sx * -25))
        c.rot(f"LowerArm.{side}", 14, (X, -50))
        c.rot(f"Hand.{side}", 14, (X, -40))
        c.rot(f"Foot.{side}", 14, (X, 15))
    c.rest_all(36)
    c.loc("Hips", 36, (0, -0.03, -0.02))
    c.rot("Spine", 36, (X, 22))
    c.rot("Chest", 36, (X, 8))
    c.rot("Head", 36, (X, 5))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 36, (X, -25), (Y, sx * -10))
        c.rot(f"LowerArm.{side}", 36, (X, -40))
    c.rest_all(60)
    c.rot("Spine", 60, (X, -1))
    c.rot("Chest", 60, (X, -1))
    c.rot("Head", 60, (X, 3), (Z, -6))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 60, (X, -3), (Y, sx * 5))
        c.rot(f"LowerArm.{side}", 60, (X, -12))
    c.done()


def main():
    common.reset()
    obj, builder = build_mesh()
    r = rig.build("PoliceRig", BONES)
    rig.skin(obj, builder, r, BONES, ALLOWED, "police")
    idle(r)
    rig.gait(rig.Clip(r, "Walk"), 24, stride=24, lift=45, lean=3, bob=0.03, arms=22)
    lie(r)
    get_up(r)
    common.export("Police", budget=BUDGET, animations=True)


main()
