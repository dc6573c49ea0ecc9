"""The player's body, as the pieces of the ragdoll left standing where the player died:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/ragdoll.py -- [NAME]... [--out DIR]

RagdollTorso (jacket, arms and hands), RagdollHead (face, hair and neck) and RagdollLeg (a jeans
leg and its boot, used for both legs). Each piece has its origin where its scene object stands
(the middle of the torso, of the head, of the leg), so the objects keep their places; the
numbers below are metres from that point, in the engine's frame (+Z the front).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def materials():
    return {
        "jacket": common.material("RagdollJacket", "cloth_linen", color=(0.4, 0.29, 0.2), rough=0.85),
        "jeans": common.material("RagdollJeans", "cloth_linen", color=(0.27, 0.3, 0.36), rough=0.9),
        "skin": common.material("RagdollSkin", "skin", color=(1.0, 0.86, 0.76), rough=0.6),
        "dark": common.material("RagdollDark", color=(0.09, 0.065, 0.05), rough=0.6),
    }


def torso(p):
    m = materials()
    # The jacket from the hem (0.8 m above the floor) to the collar (1.42 m), the torso object
    # standing at 1.1 m.
    p.etube(m["jacket"], [(0, -0.31, 0), (0, -0.2, 0), (0, 0.0, 0), (0, 0.16, 0), (0, 0.27, 0), (0, 0.32, 0)],
            [(0.2, 0.13), (0.19, 0.125), (0.185, 0.12), (0.2, 0.125), (0.21, 0.125), (0.12, 0.08)], segments=12)
    # A dark shirt in the open collar, and pockets.
    p.ebox(m["dark"], (0, 0.27, 0.075), (0.09, 0.08, 0.03), rot=(-20, 0, 0))
    for sx in (1, -1):
        p.ebox(m["jacket"], (sx * 0.1, -0.2, 0.12), (0.1, 0.09, 0.02))
    p.ecyl(m["skin"], (0, 0.3, 0.0), (0, 0.36, 0.0), 0.05, segments=8)
    for sx in (1, -1):
        # Sleeves hang from the shoulders to the wrists, a little bent; bare hands below.
        p.etube(m["jacket"], [(sx * 0.19, 0.28, 0), (sx * 0.23, 0.12, 0), (sx * 0.255, -0.04, 0.02),
                              (sx * 0.27, -0.2, 0.04)], [0.062, 0.058, 0.052, 0.046], segments=8)
        p.esphere(m["skin"], (sx * 0.275, -0.25, 0.045), 0.045, scale=(0.5, 1.1, 0.95), segments=8, rings=5)
        p.etube(m["skin"], [(sx * 0.277, -0.28, 0.05), (sx * 0.278, -0.33, 0.055), (sx * 0.272, -0.36, 0.07)],
                [(0.015, 0.032), (0.013, 0.03), (0.01, 0.025)], segments=6)
        p.ecyl(m["skin"], (sx * 0.262, -0.24, 0.08), (sx * 0.26, -0.29, 0.095), 0.012, 0.009, segments=5)


def head(p):
    m = materials()
    # Skull and jaw round the head object's point, 1.6 m up; the neck goes down into the collar.
    p.esphere(m["skin"], (0, 0.02, 0), 0.105, scale=(0.85, 1.1, 0.95), segments=12, rings=8)
    p.esphere(m["skin"], (0, -0.055, 0.03), 0.07, scale=(1.0, 0.7, 0.95), segments=10, rings=5)
    p.ecyl(m["skin"], (0, -0.05, -0.01), (0, -0.16, -0.005), 0.05, segments=8, caps=False)
    p.ecyl(m["skin"], (0, 0.03, 0.095), (0, -0.02, 0.122), 0.014, 0.018, segments=5)  # nose
    for sx in (1, -1):
        p.esphere(m["skin"], (sx * 0.09, 0.01, 0.0), 0.025, scale=(0.5, 1.2, 0.9), segments=6, rings=4)
        p.esphere(m["dark"], (sx * 0.034, 0.035, 0.092), 0.012, scale=(1.2, 0.8, 0.6), segments=6, rings=4)
        p.ebox(m["dark"], (sx * 0.035, 0.062, 0.095), (0.04, 0.01, 0.012))
    # Untidy dark hair: a cap over the crown and down the back.
    hair = p.esphere(m["dark"], (0, 0.045, -0.008), 0.115, scale=(0.9, 1.0, 1.02), segments=12, rings=7)
    p.delete([v for v in hair if v.co.y < -0.02 and v.co.z < 0.05])  # Blender's -Y is the face


def leg(p):
    m = materials()
    # Hip (0.9 m) to ankle, the leg object standing at 0.45 m; the boot's sole on the floor.
    p.etube(m["jeans"], [(0, 0.46, 0), (0, 0.22, 0), (0, 0.05, 0.01), (0, -0.2, 0), (0, -0.37, -0.005)],
            [0.085, 0.075, 0.062, 0.058, 0.056], segments=8, caps=False)
    p.ebox(m["dark"], (0, -0.42, 0.035), (0.1, 0.06, 0.26))
    p.ebox(m["dark"], (0, -0.37, -0.005), (0.1, 0.08, 0.13))


MODELS = {
    "RagdollTorso": (torso, 800),
    "RagdollHead": (head, 600),
    "RagdollLeg": (leg, 300),
}
for name in common.wanted(MODELS):
    build, budget = MODELS[name]
    # Smooth shading, as on the other characters: cloth and skin have no hard edges.
    common.reset()
    piece = common.Prop(name, uv_scale=2.0)
    build(piece)
    piece.finish(smooth=True)
    common.export(name, budget=budget)
