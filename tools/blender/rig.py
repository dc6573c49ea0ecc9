"""Rig helpers for the skinned characters (the nun, the policeman): an armature from a bone
table, weights by distance to the bones each body part may follow, and clips keyed as turns in
rest space.

Bone tables are {name: (head, tail, parent)} in Blender coordinates (Z up, the front facing -Y,
left on +X). Clips are in place: the game moves the character, a clip only moves the body.
"""

import bpy
from mathutils import Vector

import common

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def build(name, bones):
    arm_data = bpy.data.armatures.new(name)
    rig = bpy.data.objects.new(name, arm_data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for bone, (head, tail, parent) in bones.items():
        eb = arm_data.edit_bones.new(bone)
        eb.head, eb.tail = head, tail
        eb.roll = 0
        if parent:
            eb.parent = arm_data.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def _seg_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (p - (a + ab * t)).length


def skin(obj, builder, rig, bones, allowed, who):
    """Weights by distance to the bones a vertex's body part may follow: the nearest three, falling off as 1/d^4, so
    joints bend smoothly and no vertex follows a bone of another part (a hand never drags the
    hip it hangs beside)."""
    groups = {name: obj.vertex_groups.new(name=name) for name in bones}
    segs = {name: (Vector(h), Vector(t)) for name, (h, t, _) in bones.items()}
    for v in obj.data.vertices:
        part = builder.part_of.get(v.index)
        if part is None:
            raise SystemExit(f"{who}: vertex {v.index} at {tuple(v.co)} belongs to no part")
        near = sorted((_seg_distance(v.co, *segs[n]), n) for n in allowed[part])[:3]
        w = [(1.0 / max(d, 0.01) ** 4, n) for d, n in near]
        total = sum(x for x, _ in w)
        for x, n in w:
            if x / total > 0.02:
                groups[n].add([v.index], x / total, "REPLACE")
    obj.parent = rig
    mod = obj.modifiers.new("Rig", "ARMATURE")
    mod.object = rig


class Clip:
    """One action on the rig, pushed to its own NLA track when done (the exporter writes each
    track as a clip of that name)."""

    def __init__(self, rig, name, root="Hips"):
        self.rig, self.name, self.root = rig, name, root
        self.action = bpy.data.actions.new(name)
        rig.animation_data_create()
        rig.animation_data.action = self.action
        for pb in rig.pose.bones:
            pb.rotation_mode = "QUATERNION"

    def rot(self, bone, frame, *turns):
        """Keys `bone` at `frame` to the product of (axis, degrees) turns, axes in rest space."""
        pb = self.rig.pose.bones[bone]
        q = common.quat_world(pb, X, 0)
        for axis, deg in turns:
            q = q @ common.quat_world(pb, axis, deg)
        pb.rotation_quaternion = q
        pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone)

    def loc(self, bone, frame, offset):
        pb = self.rig.pose.bones[bone]
        pb.location = common.vec_world(pb, offset)
        pb.keyframe_insert("location", frame=frame, group=bone)

    def rest_all(self, frame):
        """Every bone keyed at rest, so a pose keys only what differs and nothing carries over
        from the clip before."""
        for pb in self.rig.pose.bones:
            self.rot(pb.name, frame)
        self.loc(self.root, frame, (0, 0, 0))

    def done(self):
        for fc in self.action.fcurves:
            for k in fc.keyframe_points:
                k.interpolation = "BEZIER"
        track = self.rig.animation_data.nla_tracks.new()
        track.name = self.name
        track.strips.new(self.name, 0, self.action)
        self.rig.animation_data.action = None


def gait(c, frames, stride, lift, lean, bob, arms, pose=None):
    """A walk cycle of `frames` (two steps), left leg forward at the start. `pose(c, frame)`
    adds what the character holds throughout. Signs, as Blender turns about +X: a bone pointing
    up leans forward, one pointing down swings back, one pointing forward tips its end down."""
    half = frames // 2
    keys = (0, half // 2, half, half + half // 2, frames)
    for i, f in enumerate(keys):
        phase = [1, 0, -1, 0, 1][i]
        passing = [0, 1, 0, 1, 0][i]
        c.rest_all(f)
        c.loc("Hips", f, (0, 0, bob * (passing - 0.5)))
        c.rot("Hips", f, (Z, -6 * phase))
        c.rot("Spine", f, (X, lean * 0.5), (Z, 5 * phase))
        c.rot("Chest", f, (X, lean * 0.5), (Z, 3 * phase))
        c.rot("Head", f, (X, -lean * 0.6), (Z, -4 * phase))
        for side, sgn in (("L", 1), ("R", -1)):
            p = phase * sgn  # 1: this leg is forward
            # Between contacts the leg coming forward bends its knee: at key 1 the right leg, at
            # key 3 the left.
            swinging = passing and ((side == "R") == (i == 1))
            c.rot(f"Thigh.{side}", f, (X, -stride * p - (lift * 0.35 if swinging else 0)))
            c.rot(f"Shin.{side}", f, (X, lift if swinging else (12 if p < 0 else 3)))
            c.rot(f"Foot.{side}", f, (X, -12 if swinging else (10 if p < 0 else -6)))
            # Arms swing against the legs; elbows stay a little bent.
            c.rot(f"UpperArm.{side}", f, (X, arms * p), (Y, sgn * 4))
            c.rot(f"LowerArm.{side}", f, (X, -(10 + arms * 0.5 * max(0, -p))))
        if pose:
            pose(c, f)
    c.done()
