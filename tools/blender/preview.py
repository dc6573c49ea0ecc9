"""Renders a model from content/models with Cycles, for looking at it without the game:

    blender --background --factory-startup --python-exit-code 1 --python tools/blender/preview.py -- \
        content/models/Nun.gltf OUT.png [--side] [CLIP FRAME]...

Each CLIP FRAME pair adds a picture of that clip at that frame, side by side; without any, the
rest pose. The camera looks at the model's front from a little above, lit by a cold key light.
"""

import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still says numpy.bool, which Debian's numpy 1.24 no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def main():
    args = common.script_args()
    side = "--side" in args  # look from the model's left instead of three-quarters from the front
    args = [a for a in args if a != "--side"]
    if len(args) < 2 or len(args) % 2:
        raise SystemExit("usage: preview.py -- MODEL.gltf OUT.png [--side] [CLIP FRAME]...")
    model, out = os.path.abspath(args[0]), os.path.abspath(args[1])
    shots = [(args[i], int(args[i + 1])) for i in range(2, len(args), 2)] or [(None, 0)]
    common.reset()
    bpy.ops.import_scene.gltf(filepath=model)
    meshes = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    lo = Vector((min(min((o.matrix_world @ Vector(c)).x for c in o.bound_box) for o in meshes),
                 min(min((o.matrix_world @ Vector(c)).y for c in o.bound_box) for o in meshes),
                 min(min((o.matrix_world @ Vector(c)).z for c in o.bound_box) for o in meshes)))
    hi = Vector((max(max((o.matrix_world @ Vector(c)).x for c in o.bound_box) for o in meshes),
                 max(max((o.matrix_world @ Vector(c)).y for c in o.bound_box) for o in meshes),
                 max(max((o.matrix_world @ Vector(c)).z for c in o.bound_box) for o in meshes)))
    centre, size = (lo + hi) / 2, max((hi - lo).length, 0.3)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 16
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 360, 480
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    scene.collection.objects.link(cam)
    scene.camera = cam
    view = Vector((1.0, 0.0, 0.15)) if side else Vector((0.35, -1.0, 0.35))
    cam.location = centre + view.normalized() * size * 1.5
    cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
    sun = bpy.data.objects.new("Key", bpy.data.lights.new("Key", "SUN"))
    sun.data.energy = 4
    sun.data.color = (0.75, 0.82, 1.0)
    sun.rotation_euler = (math.radians(50), 0, math.radians(-30))
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("W")
    world.color = (0.05, 0.05, 0.06)
    scene.world = world
    rig = next((o for o in scene.objects if o.type == "ARMATURE"), None)
    frames = []
    for i, (clip, frame) in enumerate(shots):
        if clip:
            if rig is None:
                raise SystemExit(f"{model}: no rig to play {clip}")
            action = bpy.data.actions.get(clip) or next((a for a in bpy.data.actions if a.name.startswith(clip)), None)
            if action is None:
                raise SystemExit(f"{model}: no clip {clip} (has {[a.name for a in bpy.data.actions]})")
            rig.animation_data_create()
            for t in list(rig.animation_data.nla_tracks):
                t.mute = True
            rig.animation_data.action = action
        scene.frame_set(frame)
        path = f"{out}.{i}.png"
        scene.render.filepath = path
        bpy.ops.render.render(write_still=True)
        frames.append(path)
    print("PREVIEW", " ".join(frames))


main()
