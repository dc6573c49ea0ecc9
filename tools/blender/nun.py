"""The nun: habit, coif and veil, a pale face with dark eyes and long hands, on a 19-bone rig,
with the clips her animator plays: Idle, Walk, Run (blended by "Forward"), Attack and Die.

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/nun.py -- [--out DIR]

1.75 m tall, feet on the origin, facing -Y in Blender (+Z in the engine). Clips are in place:
the mover moves her, the clips only move her body.
"""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import rig as rigs  # noqa: E402

BUDGET = 3000

# name: (head, tail, parent). Left is +X (her left, as she faces -Y).
BONES = {
    "Hips": ((0, 0, 0.95), (0, 0, 1.1), None),
    "Spine": ((0, 0, 1.1), (0, 0, 1.28), "Hips"),
    "Chest": ((0, 0, 1.28), (0, 0, 1.45), "Spine"),
    "Neck": ((0, 0, 1.45), (0, -0.01, 1.55), "Chest"),
    "Head": ((0, -0.01, 1.55), (0, -0.01, 1.78), "Neck"),
}
for side, sx in (("L", 1), ("R", -1)):
    BONES.update({
        f"Shoulder.{side}": ((sx * 0.04, 0, 1.42), (sx * 0.19, 0.0, 1.41), "Chest"),
        f"UpperArm.{side}": ((sx * 0.19, 0.0, 1.41), (sx * 0.25, -0.03, 1.15), f"Shoulder.{side}"),
        f"LowerArm.{side}": ((sx * 0.25, -0.03, 1.15), (sx * 0.28, -0.07, 0.9), f"UpperArm.{side}"),
        f"Hand.{side}": ((sx * 0.28, -0.07, 0.9), (sx * 0.29, -0.08, 0.72), f"LowerArm.{side}"),
        f"Thigh.{side}": ((sx * 0.1, 0, 0.93), (sx * 0.1, -0.01, 0.5), "Hips"),
        f"Shin.{side}": ((sx * 0.1, -0.01, 0.5), (sx * 0.1, 0.01, 0.09), f"Thigh.{side}"),
        f"Foot.{side}": ((sx * 0.1, 0.01, 0.09), (sx * 0.1, -0.14, 0.02), f"Shin.{side}"),
    })


def build_mesh():
    habit = common.material("NunHabit", "cloth_habit", rough=0.9)
    linen = common.material("NunCoif", "cloth_linen", rough=0.85, two_sided=True)
    veil = common.material("NunVeil", "cloth_habit", rough=0.9, two_sided=True)
    skin = common.material("NunSkin", "skin", rough=0.6)
    eyes = common.material("NunEyes", color=(0.02, 0.0, 0.0), rough=0.3, emission=(0.35, 0.03, 0.01))
    b = common.Builder("Nun", uv_scale=2.0)

    # The habit: a lathe from the hem to the neck, wider across than deep.
    b.lathe(habit, [
        (0.01, 0.36, 0.33), (0.12, 0.34, 0.3), (0.25, 0.32, 0.28), (0.4, 0.295, 0.25), (0.55, 0.27, 0.22),
        (0.7, 0.245, 0.195), (0.85, 0.22, 0.17),
        (1.05, 0.2, 0.15), (1.25, 0.21, 0.15), (1.37, 0.22, 0.14), (1.43, 0.17, 0.12),
        (1.48, 0.08, 0.08),
    ], segments=20, caps=(True, False), part="robe")
    # A rope belt and a wooden cross on it.
    b.lathe(habit, [(1.0, 0.215, 0.165), (1.035, 0.215, 0.165)], segments=20, caps=(False, False), part="robe")

    for side, sx in (("L", 1), ("R", -1)):
        # Bell sleeves from the shoulder to past the wrist.
        b.tube(habit, [(sx * 0.17, 0.0, 1.41), (sx * 0.25, -0.03, 1.15), (sx * 0.285, -0.075, 0.9)],
               [0.065, 0.07, 0.095], segments=8, caps=False, part=f"sleeve.{side}")
        # A long, thin hand: palm and four fingers ending in points.
        b.sphere(skin, (sx * 0.285, -0.078, 0.835), 0.05, scale=(0.4, 0.9, 1.2), segments=8, rings=5,
                 part=f"hand.{side}")
        for f in range(4):
            y = -0.11 + f * 0.021
            b.cylinder(skin, (sx * 0.29, y, 0.79), (sx * 0.305, y - 0.015, 0.66), 0.011, 0.003, segments=5,
                       part=f"hand.{side}")
        b.cylinder(skin, (sx * 0.27, -0.115, 0.84), (sx * 0.255, -0.14, 0.76), 0.012, 0.004, segments=5,
                   part=f"hand.{side}")

    # Face and head, under the coif.
    b.sphere(skin, (0, -0.015, 1.63), 0.105, scale=(0.85, 0.95, 1.12), segments=12, rings=8, part="head")
    for sx in (1, -1):
        b.sphere(eyes, (sx * 0.033, -0.105, 1.655), 0.016, scale=(1.2, 0.5, 0.8), segments=6, rings=4, part="head")
    b.box(eyes, (0, -0.108, 1.575), (0.035, 0.01, 0.006), part="head")

    # The coif: a white hood framing the face, opened at the front.
    hood = b.sphere(linen, (0, 0.0, 1.64), 0.125, scale=(0.92, 1.0, 1.12), segments=14, rings=9, part="head")
    b.delete([v for v in hood if v.co.y < -0.045 and 1.53 < v.co.z < 1.73])
    # The wimple under the chin.
    b.lathe(linen, [(1.46, 0.09, 0.09), (1.52, 0.085, 0.095), (1.56, 0.08, 0.1)], segments=12,
            caps=(False, False), part="head")
    # The veil: black, from over the coif down the back to the shoulder blades.
    drape = b.lathe(veil, [(1.8, 0.04, 0.04), (1.76, 0.13, 0.14), (1.66, 0.15, 0.15), (1.5, 0.17, 0.17),
                           (1.32, 0.2, 0.18)], segments=14, caps=(True, False), part="veil", offset=(0, 0.025, 0))
    b.delete([v for v in drape if v.co.y < -0.06 and v.co.z < 1.74])
    obj = b.finish(smooth=True)
    return obj, b


def build_rig():
    return rigs.build("NunRig", BONES)


ALLOWED = {
    "robe": ["Hips", "Spine", "Chest", "Neck", "Thigh.L", "Thigh.R", "Shin.L", "Shin.R"],
    "veil": ["Head", "Neck", "Chest"],
    "head": ["Head"],
}
for s in "LR":
    ALLOWED[f"sleeve.{s}"] = ["Chest", f"Shoulder.{s}", f"UpperArm.{s}", f"LowerArm.{s}", f"Hand.{s}"]
    ALLOWED[f"hand.{s}"] = [f"Hand.{s}"]


# ---- Clips ----------------------------------------------------------------------------------

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def idle(rig):
    c = rigs.Clip(rig, "Idle")
    for f, s in ((0, 0), (24, 1), (48, 0)):
        c.rest_all(f)
        c.loc("Hips", f, (0, 0, -0.01 * s))
        c.rot("Spine", f, (X, 4 + 2 * s))
        c.rot("Chest", f, (X, 3 + 2 * s))
        c.rot("Head", f, (X, 8), (Y, 6 - 4 * s), (Z, 5 * s))
        for side, sx in (("L", 1), ("R", -1)):
            c.rot(f"UpperArm.{side}", f, (X, 6 + 2 * s), (Y, sx * -4))
            c.rot(f"LowerArm.{side}", f, (X, 18 + 3 * s))
            c.rot(f"Hand.{side}", f, (X, 10))
    c.done()


def gait(rig, name, frames, stride, lift, lean, bob, arms):
    c = rigs.Clip(rig, name)
    half = frames // 2
    keys = (0, half // 2, half, half + half // 2, frames)
    for i, f in enumerate(keys):
        phase = [1, 0, -1, 0, 1][i]  # left leg forward at 1
        passing = [0, 1, 0, 1, 0][i]
        c.rest_all(f)
        c.loc("Hips", f, (0, 0, bob * (passing - 0.5)))
        c.rot("Hips", f, (Z, 6 * phase))
        c.rot("Spine", f, (X, lean * 0.5), (Z, -4 * phase))
        c.rot("Chest", f, (X, lean * 0.5))
        c.rot("Head", f, (X, -lean * 0.3 + 6))
        for side, sgn in (("L", 1), ("R", -1)):
            p = phase * sgn
            # Between contacts the leg coming forward bends its knee; at key 1 that is the
            # right leg, at key 3 the left.
            swinging = passing and ((side == "R") == (i == 1))
            # +X turns a leg's foot forward (toward -Y).
            c.rot(f"Thigh.{side}", f, (X, stride * p + (lift * 0.35 if swinging else 0)))
            c.rot(f"Shin.{side}", f, (X, -(lift if swinging else (14 if p < 0 else 5))))
            c.rot(f"UpperArm.{side}", f, (X, -arms * p + 8))
            c.rot(f"LowerArm.{side}", f, (X, 20 + arms * 0.4 * max(0, -p)))
    c.done()


def attack(rig):
    c = rigs.Clip(rig, "Attack")
    c.rest_all(0)
    for side in "LR":
        c.rot(f"UpperArm.{side}", 0, (X, 8))
        c.rot(f"LowerArm.{side}", 0, (X, 18))
    # Wind up: rise and raise both hands high, claws forward.
    c.rest_all(10)
    c.loc("Hips", 10, (0, 0.03, 0.02))
    c.rot("Spine", 10, (X, -10))
    c.rot("Chest", 10, (X, -8))
    c.rot("Head", 10, (X, -10))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"Shoulder.{side}", 10, (Y, sx * -10))
        c.rot(f"UpperArm.{side}", 10, (X, 150), (Y, sx * -15))
        c.rot(f"LowerArm.{side}", 10, (X, 30))
        c.rot(f"Hand.{side}", 10, (X, 20))
    # Strike: lunge forward and rake down.
    c.rest_all(16)
    c.loc("Hips", 16, (0, -0.12, -0.06))
    c.rot("Spine", 16, (X, 22))
    c.rot("Chest", 16, (X, 18))
    c.rot("Head", 16, (X, -12))
    c.rot("Thigh.L", 16, (X, 30))
    c.rot("Shin.L", 16, (X, -25))
    c.rot("Thigh.R", 16, (X, -15))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 16, (X, 70), (Y, sx * 10))
        c.rot(f"LowerArm.{side}", 16, (X, 10))
        c.rot(f"Hand.{side}", 16, (X, -20))
    c.rest_all(28)
    for side in "LR":
        c.rot(f"UpperArm.{side}", 28, (X, 8))
        c.rot(f"LowerArm.{side}", 28, (X, 18))
    c.done()


def die(rig):
    c = rigs.Clip(rig, "Die")
    c.rest_all(0)
    # Stagger back, knees give, fall forward onto the floor and lie still.
    c.rest_all(8)
    c.loc("Hips", 8, (0, 0.06, -0.02))
    c.rot("Spine", 8, (X, -15))
    c.rot("Head", 8, (X, -25))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"UpperArm.{side}", 8, (X, 30), (Y, sx * -30))
        c.rot(f"LowerArm.{side}", 8, (X, 40))
    c.rest_all(22)
    c.loc("Hips", 22, (0, 0.0, -0.45))
    c.rot("Hips", 22, (X, 15))
    c.rot("Spine", 22, (X, 20))
    c.rot("Head", 22, (X, 25))
    for side in "LR":
        c.rot(f"Thigh.{side}", 22, (X, 80))
        c.rot(f"Shin.{side}", 22, (X, -120))
        c.rot(f"UpperArm.{side}", 22, (X, 20))
    c.rest_all(34)
    c.loc("Hips", 34, (0, -0.35, -0.78))
    c.rot("Hips", 34, (X, 85))
    c.rot("Spine", 34, (X, 5))
    c.rot("Head", 34, (X, -20), (Z, 30))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"Thigh.{side}", 34, (X, -75))
        c.rot(f"Shin.{side}", 34, (X, -10))
        c.rot(f"UpperArm.{side}", 34, (X, 160), (Y, sx * -20))
        c.rot(f"LowerArm.{side}", 34, (X, 10))
    c.rest_all(47)
    c.loc("Hips", 47, (0, -0.38, -0.8))
    c.rot("Hips", 47, (X, 88))
    c.rot("Spine", 47, (X, 4))
    c.rot("Head", 47, (X, -22), (Z, 35))
    for side, sx in (("L", 1), ("R", -1)):
        c.rot(f"Thigh.{side}", 47, (X, -78))
        c.rot(f"Shin.{side}", 47, (X, -8))
        c.rot(f"UpperArm.{side}", 47, (X, 165), (Y, sx * -25))
        c.rot(f"LowerArm.{side}", 47, (X, 8))
    c.done()


def main():
    common.reset()
    obj, builder = build_mesh()
    rig = build_rig()
    rigs.skin(obj, builder, rig, BONES, ALLOWED, "nun")
    idle(rig)
    gait(rig, "Walk", 24, stride=22, lift=35, lean=6, bob=0.025, arms=14)
    gait(rig, "Run", 16, stride=38, lift=70, lean=18, bob=0.05, arms=35)
    attack(rig)
    die(rig)
    common.export("Nun", budget=BUDGET, animations=True)


main()
