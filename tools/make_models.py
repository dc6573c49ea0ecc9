#!/usr/bin/env python3
"""Writes Vesper's small glTF test models into content/models/ (run from the repository root).

  Bar.gltf + Bar.bin, Bar.glb  a two-bone bar, 2 m tall, skinned to "Root" (at the floor) and
                               "Tip" (1 m up), with the clips Bend, Walk, Attack and Death
  Props.gltf + Props.bin       a table of two primitives (wood top, metal legs) with a lamp
                               under it (its own material, normal map and tangents) and a bulb

The numbers are chosen to be checked by hand: Bend turns Tip 90 degrees about +Z over one
second, so halfway through a vertex 1.5 m up on the bar's axis sits 45 degrees round.
Coordinates are glTF's (right-handed, +Y up); Vesper mirrors X on import.
"""
import base64
import json
import math
import os
import struct
import sys
import zlib

OUT = os.path.join("content", "models")


class Buffer:
    """Accumulates binary data, four-byte aligned, and the views and accessors over it."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, rows, gltf_type, component, target=None, minmax=False, normalized=False):
        while len(self.data) % 4:
            self.data.append(0)
        start = len(self.data)
        for row in rows:
            self.data += struct.pack("<" + fmt, *row)
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(self.data) - start}
        if target:
            view["target"] = target
        self.views.append(view)
        acc = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(rows), "type": gltf_type}
        if normalized:
            acc["normalized"] = True
        if minmax:
            n = len(rows[0])
            acc["min"] = [min(r[i] for r in rows) for i in range(n)]
            acc["max"] = [max(r[i] for r in rows) for i in range(n)]
        self.accessors.append(acc)
        return len(self.accessors) - 1


FLOAT, UBYTE, USHORT = 5126, 5121, 5123
ARRAY, ELEMENTS = 34962, 34963


def quat_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)]


def box(cx, cy, cz, hx, hy, hz):
    """Positions, normals, uvs and triangle indices of a box (counter-clockwise from outside)."""
    pos, nrm, uv, idx = [], [], [], []
    for axis in range(3):
        for sign in (1, -1):
            n = [0, 0, 0]
            n[axis] = sign
            u_axis, v_axis = (axis + 1) % 3, (axis + 2) % 3
            base = len(pos)
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0, 0, 0]
                p[axis] = sign
                p[u_axis] = a
                p[v_axis] = b
                pos.append((cx + p[0] * hx, cy + p[1] * hy, cz + p[2] * hz))
                nrm.append(tuple(float(c) for c in n))
                uv.append(((a + 1) / 2, (b + 1) / 2))
            quad = [base, base + 1, base + 2, base, base + 2, base + 3]
            if sign < 0:  # u x v points along -n here: turn the quad round
                quad = [base, base + 2, base + 1, base, base + 3, base + 2]
            idx += quad
    return pos, nrm, uv, idx


def bar_mesh():
    """A 0.2 m square column from y 0 to 2 in rings every 0.5 m, sides only plus caps."""
    pos, nrm, uv, joints, weights, idx = [], [], [], [], [], []
    sides = [((1, 0, 0), (0, 0, -1)), ((0, 0, -1), (-1, 0, 0)), ((-1, 0, 0), (0, 0, 1)), ((0, 0, 1), (1, 0, 0))]
    rings = [0.0, 0.5, 1.0, 1.5, 2.0]

    def weight(y):
        if y <= 0.5:
            return (1.0, 0.0)
        if y >= 1.5:
            return (0.0, 1.0)
        return (0.5, 0.5)

    for n, t in sides:
        base = len(pos)
        for y in rings:
            for s in (-1, 1):
                x = n[0] * 0.1 + t[0] * 0.1 * s
                z = n[2] * 0.1 + t[2] * 0.1 * s
                pos.append((x, y, z))
                nrm.append(tuple(float(c) for c in n))
                uv.append(((s + 1) / 2, y / 2))
                wr, wt = weight(y)
                joints.append((0, 1, 0, 0))
                weights.append((wr, wt, 0.0, 0.0))
        for r in range(len(rings) - 1):
            a, b = base + 2 * r, base + 2 * r + 1
            c, d = a + 2, b + 2
            # corners a (s=-1) and b (s=+1) run along t; going up is +Y: (b-a) x (c-a) is along n
            idx += [a, b, d, a, d, c] if dot(cross(sub(pos[b], pos[a]), sub(pos[c], pos[a])), n) > 0 else [a, d, b, a, c, d]
    for y, ny in ((0.0, -1.0), (2.0, 1.0)):
        base = len(pos)
        for x, z in ((-0.1, -0.1), (0.1, -0.1), (0.1, 0.1), (-0.1, 0.1)):
            pos.append((x, y, z))
            nrm.append((0.0, ny, 0.0))
            uv.append((x * 5 + 0.5, z * 5 + 0.5))
            wr, wt = weight(y)
            joints.append((0, 1, 0, 0))
            weights.append((wr, wt, 0.0, 0.0))
        quad = [base, base + 2, base + 1, base, base + 3, base + 2] if ny > 0 else [base, base + 1, base + 2, base, base + 2, base + 3]
        idx += quad
    return pos, nrm, uv, joints, weights, idx


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def rotation_channel(buf, anim, node, axis, keys, interpolation="LINEAR"):
    t = buf.add("f", [(k[0],) for k in keys], "SCALAR", FLOAT, minmax=True)
    v = buf.add("4f", [tuple(quat_axis(axis, k[1])) for k in keys], "VEC4", FLOAT)
    anim["samplers"].append({"input": t, "output": v, "interpolation": interpolation})
    anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": "rotation"}})


def vec3_channel(buf, anim, node, path, keys, interpolation="LINEAR"):
    t = buf.add("f", [(k[0],) for k in keys], "SCALAR", FLOAT, minmax=True)
    v = buf.add("3f", [tuple(k[1]) for k in keys], "VEC3", FLOAT)
    anim["samplers"].append({"input": t, "output": v, "interpolation": interpolation})
    anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})


def bar():
    buf = Buffer()
    pos, nrm, uv, joints, weights, idx = bar_mesh()
    attrs = {
        "POSITION": buf.add("3f", pos, "VEC3", FLOAT, ARRAY, minmax=True),
        "NORMAL": buf.add("3f", nrm, "VEC3", FLOAT, ARRAY),
        "TEXCOORD_0": buf.add("2f", uv, "VEC2", FLOAT, ARRAY),
        "JOINTS_0": buf.add("4B", joints, "VEC4", UBYTE, ARRAY),
        "WEIGHTS_0": buf.add("4f", weights, "VEC4", FLOAT, ARRAY),
    }
    indices = buf.add("H", [(i,) for i in idx], "SCALAR", USHORT, ELEMENTS)
    ibm = buf.add("16f", [
        (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1),  # column-major: translate (0, -1, 0)
    ], "MAT4", FLOAT)
    Z, X = (0, 0, 1), (1, 0, 0)
    bend = {"name": "Bend", "channels": [], "samplers": []}
    rotation_channel(buf, bend, 2, Z, [(0, 0), (1, 90)])
    walk = {"name": "Walk", "channels": [], "samplers": []}
    rotation_channel(buf, walk, 1, X, [(0, -12), (0.5, 12), (1, -12)])
    rotation_channel(buf, walk, 2, X, [(0, 20), (0.5, -20), (1, 20)])
    attack = {"name": "Attack", "channels": [], "samplers": []}
    rotation_channel(buf, attack, 2, Z, [(0, 0), (0.2, 70), (0.6, 0)])
    death = {"name": "Death", "channels": [], "samplers": []}
    rotation_channel(buf, death, 1, Z, [(0, 0), (1, -90)])
    vec3_channel(buf, death, 2, "scale", [(0, (1, 1, 1)), (0.5, (0.5, 0.5, 0.5))], "STEP")
    gltf = {
        "asset": {"version": "2.0", "generator": "Vesper tools/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "Armature", "children": [1, 3]},
            {"name": "Root", "children": [2]},
            {"name": "Tip", "translation": [0, 1, 0]},
            {"name": "BarMesh", "mesh": 0, "skin": 0},
        ],
        "meshes": [{"name": "Bar", "primitives": [{"attributes": attrs, "indices": indices, "material": 0}]}],
        "materials": [{"name": "BarPaint", "pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.3, 0.2, 1],
                                                                    "metallicFactor": 0, "roughnessFactor": 0.6}}],
        "skins": [{"name": "BarSkin", "joints": [1, 2], "inverseBindMatrices": ibm, "skeleton": 1}],
        "animations": [bend, walk, attack, death],
    }
    return gltf, buf


def props():
    buf = Buffer()
    prims = []
    # The table: a top (wood) and four legs (metal) as two primitives of one mesh.
    pos, nrm, uv, idx = box(0, 0.75, 0, 0.6, 0.04, 0.4)
    prims.append({"attributes": {"POSITION": buf.add("3f", pos, "VEC3", FLOAT, ARRAY, minmax=True),
                                 "NORMAL": buf.add("3f", nrm, "VEC3", FLOAT, ARRAY),
                                 "TEXCOORD_0": buf.add("2f", uv, "VEC2", FLOAT, ARRAY)},
                  "indices": buf.add("H", [(i,) for i in idx], "SCALAR", USHORT, ELEMENTS), "material": 0})
    lp, ln, li = [], [], []
    for sx in (-1, 1):
        for sz in (-1, 1):
            p, n, _, i = box(sx * 0.5, 0.355, sz * 0.3, 0.04, 0.355, 0.04)
            li += [k + len(lp) for k in i]
            lp += p
            ln += n
    prims.append({"attributes": {"POSITION": buf.add("3f", lp, "VEC3", FLOAT, ARRAY, minmax=True),
                                 "NORMAL": buf.add("3f", ln, "VEC3", FLOAT, ARRAY)},
                  "indices": buf.add("B", [(i,) for i in li], "SCALAR", UBYTE, ELEMENTS), "material": 1})
    # The lamp: not indexed, with tangents for its normal map.
    p, n, u, i = box(0, 0.1, 0, 0.1, 0.1, 0.1)
    lamp_pos = [p[k] for k in i]
    lamp_nrm = [n[k] for k in i]
    lamp_uv = [u[k] for k in i]
    lamp_tan = []
    for nn in lamp_nrm:
        t = (0.0, 0.0, 1.0) if abs(nn[0]) > 0.5 else (1.0, 0.0, 0.0)
        lamp_tan.append(t + (1.0,))
    lamp = {"attributes": {"POSITION": buf.add("3f", lamp_pos, "VEC3", FLOAT, ARRAY, minmax=True),
                           "NORMAL": buf.add("3f", lamp_nrm, "VEC3", FLOAT, ARRAY),
                           "TEXCOORD_0": buf.add("2f", lamp_uv, "VEC2", FLOAT, ARRAY),
                           "TANGENT": buf.add("4f", lamp_tan, "VEC4", FLOAT, ARRAY)},
            "material": 2}
    gltf = {
        "asset": {"version": "2.0", "generator": "Vesper tools/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "Table", "mesh": 0, "translation": [1, 0, 2], "children": [1]},
            {"name": "Lamp", "mesh": 1, "translation": [0.3, 0.79, 0], "rotation": quat_axis((0, 1, 0), 90),
             "scale": [2, 2, 2], "children": [2]},
            {"name": "Bulb", "translation": [0, 0.3, 0]},
        ],
        "meshes": [{"name": "Table", "primitives": prims}, {"name": "Lamp", "primitives": [lamp]}],
        "materials": [
            {"name": "Wood", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0},
                                                      "metallicFactor": 0, "roughnessFactor": 0.8}},
            {"name": "Metal", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.55, 1], "metallicFactor": 1,
                                                       "roughnessFactor": 0.3}},
            {"name": "Glow", "emissiveFactor": [1, 0.8, 0.3], "normalTexture": {"index": 1, "scale": 0.5},
             "alphaMode": "MASK", "alphaCutoff": 0.4, "doubleSided": True},
        ],
        "textures": [{"source": 0}, {"source": 1}],
        "images": [{"uri": "textures/wood.png"}, {"uri": "textures/lamp%20normal.png"}],
    }
    return gltf, buf


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_gltf(name, gltf, buf):
    with open(os.path.join(OUT, name + ".bin"), "wb") as f:
        f.write(buf.data)
    gltf = dict(gltf, buffers=[{"uri": name + ".bin", "byteLength": len(buf.data)}], bufferViews=buf.views,
                accessors=buf.accessors)
    with open(os.path.join(OUT, name + ".gltf"), "w") as f:
        json.dump(gltf, f, indent=1)
        f.write("\n")


def write_glb(name, gltf, buf):
    gltf = dict(gltf, buffers=[{"byteLength": len(buf.data)}], bufferViews=buf.views, accessors=buf.accessors)
    text = json.dumps(gltf, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    data = bytes(buf.data) + b"\x00" * (-len(buf.data) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(data), 0x004E4942) + data
    with open(os.path.join(OUT, name + ".glb"), "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


def main():
    if not os.path.isdir("content"):
        sys.exit("run from the repository root")
    os.makedirs(os.path.join(OUT, "textures"), exist_ok=True)
    g, b = bar()
    write_gltf("Bar", g, b)
    write_glb("Bar", g, b)
    g, b = props()
    write_gltf("Props", g, b)
    png(os.path.join(OUT, "textures", "wood.png"), 8, 8,
        lambda x, y: (150 + 20 * ((x + y) % 2), 95 + 10 * (y % 3), 50))
    png(os.path.join(OUT, "textures", "lamp normal.png"), 2, 2, lambda x, y: (128, 128, 255))


if __name__ == "__main__":
    main()
