"""Shared helpers for the asset scripts: an empty scene, materials on the generated textures,
boxes and tubes built straight into a bmesh with per-face materials and box-projected UVs, and
the glTF export that points every image at content/textures/.

Run inside Blender 3.4 (`blender --background --factory-startup --python X.py -- ARGS`).
Blender is Z-up and its models face -Y; the exporter turns that into glTF's +Y up with the front
facing +Z, which the engine's importer keeps as its own +Z forward.
"""

import json
import math
import os
import shutil
import sys
import tempfile

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

_materials = {}
_tints = {}  # material name -> the colour that multiplies its albedo texture
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TEXTURES = os.path.join(ROOT, "content", "textures")
MODELS = os.path.join(ROOT, "content", "models")


def script_args():
    """The arguments after `--` on Blender's command line."""
    return sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []


def out_dir():
    """`--out DIR` overrides content/models (for trying a change without touching content)."""
    args = script_args()
    if "--out" in args:
        i = args.index("--out")
        if i + 1 >= len(args):
            raise SystemExit("--out needs a folder")
        return os.path.abspath(args[i + 1])
    return MODELS


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    _tints.clear()  # the old file's materials are gone with it
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 0


# ---- Materials ------------------------------------------------------------------------------


def _image(name):
    path = os.path.join(TEXTURES, name)
    if not os.path.exists(path):
        raise SystemExit(f"{path}: missing; run texgen first (bash tools/make-assets.sh)")
    img = bpy.data.images.load(path, check_existing=True)
    return img


def material(name, surface=None, color=(1, 1, 1), rough=0.8, metal=0.0, emission=None, two_sided=False):
    """A principled material; `surface` names a texgen surface whose albedo, normal and
    roughness/metalness maps it uses (the colour then tints the albedo)."""
    if name in _materials:
        return _materials[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat.use_backface_culling = not two_sided
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if emission:
        bsdf.inputs["Emission"].default_value = (*emission, 1)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if surface:
        albedo = nodes.new("ShaderNodeTexImage")
        albedo.image = _image(f"{surface}_albedo.png")
        if tuple(color) != (1, 1, 1):
            # Blender 3.4's exporter drops a constant multiply on the albedo, so export() writes
            # it as baseColorFactor; the node keeps Blender's own view of the material right.
            _tints[name] = tuple(color)
            tint = nodes.new("ShaderNodeMixRGB")
            tint.blend_type = "MULTIPLY"
            tint.inputs["Fac"].default_value = 1.0
            links.new(albedo.outputs["Color"], tint.inputs["Color1"])
            tint.inputs["Color2"].default_value = (*color, 1)
            links.new(tint.outputs["Color"], bsdf.inputs["Base Color"])
        else:
            links.new(albedo.outputs["Color"], bsdf.inputs["Base Color"])
        normal_img = nodes.new("ShaderNodeTexImage")
        normal_img.image = _image(f"{surface}_normal.png")
        normal_img.image.colorspace_settings.name = "Non-Color"
        normal_map = nodes.new("ShaderNodeNormalMap")
        links.new(normal_img.outputs["Color"], normal_map.inputs["Color"])
        links.new(normal_map.outputs["Normal"], bsdf.inputs["Normal"])
        # Green is roughness and blue metalness, the layout glTF stores, so the exporter keeps
        # the file as it is.
        rough_img = nodes.new("ShaderNodeTexImage")
        rough_img.image = _image(f"{surface}_rough.png")
        rough_img.image.colorspace_settings.name = "Non-Color"
        split = nodes.new("ShaderNodeSeparateColor")
        links.new(rough_img.outputs["Color"], split.inputs["Color"])
        links.new(split.outputs["Green"], bsdf.inputs["Roughness"])
        links.new(split.outputs["Blue"], bsdf.inputs["Metallic"])
    _materials[name] = mat
    return mat


# ---- Geometry -------------------------------------------------------------------------------


class Builder:
    """Collects geometry for one mesh; every primitive names its material."""

    def __init__(self, name, uv_scale=1.0):
        self.name = name
        self.bm = bmesh.new()
        self.mats = []
        self.uv_scale = uv_scale  # texture repeats per metre
        self.parts = {}  # part name -> set of vertex indices, for skinning

    def _mat(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _tag(self, verts, mat, part):
        self.bm.verts.ensure_lookup_table()
        idx = self._mat(mat)
        faces = set()
        for v in verts:
            faces.update(v.link_faces)
        for f in faces:
            f.material_index = idx
        if part:
            self.parts.setdefault(part, []).extend(verts)
        return verts

    def box(self, mat, center, size, rot=(0, 0, 0), part=None, bevel=0.0):
        res = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = res["verts"]
        m = Matrix.Translation(center) @ _euler(rot) @ Matrix.Diagonal((*size, 1))
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        if bevel > 0:
            edges = list({e for v in verts for e in v.link_edges})
            res = bmesh.ops.bevel(self.bm, geom=verts + edges, offset=bevel, segments=1, affect="EDGES")
            verts = list({v for f in res["faces"] for v in f.verts} | set(v for v in verts if v.is_valid))
        return self._tag([v for v in verts if v.is_valid], mat, part)

    def cylinder(self, mat, a, b, r1, r2=None, segments=8, caps=True, part=None):
        """A tube from point a to point b, radius r1 at a and r2 at b."""
        return self.tube(mat, [a, b], [r1, r1 if r2 is None else r2], segments, caps, part)

    def tube(self, mat, points, radii, segments=8, caps=True, part=None, squash=(1.0, 1.0)):
        """A tube through `points` with a radius per point (a lathe when the points are on a line)."""
        rings = []
        pts = [Vector(p) for p in points]
        for i, p in enumerate(pts):
            d = (pts[min(i + 1, len(pts) - 1)] - pts[max(i - 1, 0)]).normalized()
            up = Vector((0, 0, 1)) if abs(d.z) < 0.9 else Vector((0, 1, 0))
            x = d.cross(up).normalized()
            y = d.cross(x).normalized()
            r = radii[i]
            rx, ry = (r if isinstance(r, (int, float)) else r[0]), (r if isinstance(r, (int, float)) else r[1])
            ring = []
            for s in range(segments):
                t = 2 * math.pi * s / segments
                ring.append(self.bm.verts.new(p + x * math.cos(t) * rx * squash[0] + y * math.sin(t) * ry * squash[1]))
            rings.append(ring)
        for r0, r1 in zip(rings, rings[1:]):
            for s in range(segments):
                s1 = (s + 1) % segments
                self.bm.faces.new((r0[s], r0[s1], r1[s1], r1[s]))
        if caps:
            self.bm.faces.new(list(reversed(rings[0])))
            self.bm.faces.new(rings[-1])
        verts = [v for ring in rings for v in ring]
        return self._tag(verts, mat, part)

    def lathe(self, mat, profile, segments=12, caps=(True, True), part=None, offset=(0, 0, 0)):
        """Rings around Z: profile is [(z, rx, ry)], an ellipse per height."""
        rings = []
        for z, rx, ry in profile:
            ring = []
            for s in range(segments):
                t = 2 * math.pi * s / segments
                ring.append(self.bm.verts.new((offset[0] + math.cos(t) * rx, offset[1] + math.sin(t) * ry, offset[2] + z)))
            rings.append(ring)
        for r0, r1 in zip(rings, rings[1:]):
            for s in range(segments):
                s1 = (s + 1) % segments
                self.bm.faces.new((r0[s], r0[s1], r1[s1], r1[s]))
        if caps[0]:
            self.bm.faces.new(list(reversed(rings[0])))
        if caps[1]:
            self.bm.faces.new(rings[-1])
        return self._tag([v for ring in rings for v in ring], mat, part)

    def sphere(self, mat, center, radius, scale=(1, 1, 1), segments=10, rings=6, part=None):
        res = bmesh.ops.create_uvsphere(self.bm, u_segments=segments, v_segments=rings, radius=radius)
        verts = res["verts"]
        bmesh.ops.transform(self.bm, matrix=Matrix.Translation(center) @ Matrix.Diagonal((*scale, 1)), verts=verts)
        return self._tag(verts, mat, part)

    def delete(self, verts):
        bmesh.ops.delete(self.bm, geom=[v for v in verts if v.is_valid], context="VERTS")

    def finish(self, smooth=False, location=(0, 0, 0)):
        bm = self.bm
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        # Triangles now, so tangents can be computed on export and the counts are what ships.
        bmesh.ops.triangulate(bm, faces=bm.faces[:])
        uv = bm.loops.layers.uv.new("UVMap")
        s = self.uv_scale
        for f in bm.faces:
            n = f.normal
            ax = max(range(3), key=lambda i: abs(n[i]))
            for loop in f.loops:
                p = loop.vert.co
                if ax == 0:
                    loop[uv].uv = (p.y * s * (1 if n.x > 0 else -1), p.z * s)
                elif ax == 1:
                    loop[uv].uv = (p.x * s * (-1 if n.y > 0 else 1), p.z * s)
                else:
                    loop[uv].uv = (p.x * s, p.y * s)
            f.smooth = smooth
        bm.verts.index_update()
        self.part_of = {}  # vertex index in the mesh -> part name
        for part, verts in self.parts.items():
            for v in verts:
                if v.is_valid:
                    self.part_of[v.index] = part
        mesh = bpy.data.meshes.new(self.name)
        bm.to_mesh(mesh)
        bm.free()
        for m in self.mats:
            mesh.materials.append(m)
        obj = bpy.data.objects.new(self.name, mesh)
        obj.location = location
        bpy.context.scene.collection.objects.link(obj)
        return obj


def _euler(rot):
    from mathutils import Euler

    return Euler(tuple(math.radians(a) for a in rot), "XYZ").to_matrix().to_4x4()


def empty(name, location=(0, 0, 0), parent=None):
    obj = bpy.data.objects.new(name, None)
    obj.location = location
    obj.parent = parent
    bpy.context.scene.collection.objects.link(obj)
    return obj


def triangles(objects=None):
    total = 0
    for obj in objects or bpy.context.scene.objects:
        if obj.type == "MESH":
            total += sum(len(p.vertices) - 2 for p in obj.data.polygons)
    return total


# ---- Export ---------------------------------------------------------------------------------


def export(name, budget=None, animations=False):
    """Writes content/models/NAME.gltf and NAME.bin. The exporter copies the images it uses
    beside the file; those copies are dropped and the file points at content/textures/ instead,
    so each texture is stored once."""
    tris = triangles()
    if budget is not None and tris > budget:
        raise SystemExit(f"{name}: {tris} triangles, over the budget of {budget}")
    dest = out_dir()
    os.makedirs(dest, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name + ".gltf")
        bpy.ops.export_scene.gltf(
            filepath=path,
            export_format="GLTF_SEPARATE",
            export_yup=True,
            export_texcoords=True,
            export_normals=True,
            export_tangents=True,
            export_materials="EXPORT",
            export_image_format="AUTO",
            export_colors=False,
            export_cameras=False,
            export_lights=False,
            export_extras=False,
            export_skins=animations,
            export_animations=animations,
            export_nla_strips=animations,
            export_force_sampling=True,
            export_current_frame=False,
        )
        with open(path) as f:
            doc = json.load(f)
        for mat in doc.get("materials", []):
            if mat["name"] in _tints:
                mat.setdefault("pbrMetallicRoughness", {})["baseColorFactor"] = [*_tints[mat["name"]], 1.0]
        rel = os.path.relpath(TEXTURES, dest).replace(os.sep, "/")
        for img in doc.get("images", []):
            base = os.path.basename(img["uri"])
            if not os.path.exists(os.path.join(TEXTURES, base)):
                raise SystemExit(f"{name}: the exporter wrote an image of its own ({base}); keep maps as texgen makes them")
            img["uri"] = f"{rel}/{base}"
        # Blender's version string would change every file on an upgrade; say who made it.
        doc["asset"]["generator"] = f"Vesper tools/blender ({name})"
        with open(os.path.join(dest, name + ".gltf"), "w") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
            f.write("\n")
        for buf in doc.get("buffers", []):
            shutil.copyfile(os.path.join(tmp, buf["uri"]), os.path.join(dest, buf["uri"]))
    print(f"{name}: {tris} triangles -> {dest}/{name}.gltf")
    return tris


def quat_world(bone, axis, degrees):
    """A pose rotation for `bone` that turns it by `degrees` about `axis` as seen in the rest
    pose (armature space), whatever the bone's own roll."""
    rest = bone.bone.matrix_local.to_quaternion()
    q = Quaternion(Vector(axis).normalized(), math.radians(degrees))
    return rest.inverted() @ q @ rest


def vec_world(bone, v):
    return bone.bone.matrix_local.to_quaternion().inverted() @ Vector(v)


# ---- Engine coordinates ---------------------------------------------------------------------
# Props are laid out in the engine's frame (+X right, +Y up, +Z forward, metres), the numbers the
# scenes use; these turn them into Blender's, where the exporter and importer take them back.


def E(x, y, z):
    """An engine point as a Blender point."""
    return Vector((-x, -z, y))


def S(x, y, z):
    """An engine box size as a Blender size."""
    return (x, z, y)


class Prop(Builder):
    """A Builder whose boxes and tubes take engine coordinates."""

    def ebox(self, mat, center, size, rot=(0, 0, 0), part=None):
        # The frames differ by a mirror, so a turn about engine X is the same turn about Blender
        # X, about engine Z the same about Blender Y, and about engine Y the opposite about Z.
        # (Single-axis turns only: the two Euler orders differ.)
        return self.box(mat, E(*center), S(*size), rot=(rot[0], rot[2], -rot[1]), part=part)

    def ecyl(self, mat, a, b, r1, r2=None, segments=8, caps=True, part=None):
        return self.cylinder(mat, E(*a), E(*b), r1, r2, segments, caps, part)

    def etube(self, mat, points, radii, segments=8, caps=True, part=None):
        return self.tube(mat, [E(*p) for p in points], radii, segments, caps, part)

    def esphere(self, mat, center, radius, scale=(1, 1, 1), segments=10, rings=6, part=None):
        return self.sphere(mat, E(*center), radius, (scale[0], scale[2], scale[1]), segments, rings, part)


def single(name, build, budget, uv_scale=1.0):
    """Builds one prop with `build(prop)` into an empty scene and exports it."""
    reset()
    p = Prop(name, uv_scale)
    build(p)
    p.finish()
    return export(name, budget=budget)


def wanted(names):
    """The script's positional arguments choose which of `names` to make (all by default)."""
    args = [a for a in script_args() if not a.startswith("--")]
    if "--out" in script_args():
        args.remove(script_args()[script_args().index("--out") + 1])
    unknown = [a for a in args if a not in names]
    if unknown:
        raise SystemExit(f"unknown model {unknown[0]}; this script makes {', '.join(names)}")
    return args or list(names)
