#!/usr/bin/env python3
"""Writes the GamePlay cutscene timelines and their camera and actor clips.

Each cutscene is staged below as the actors' paths through the house and the camera's path; the
camera's turn is worked out from what it films at each moment, so it keeps the actor in the
middle of the picture wherever either goes. Run from the repository root after changing a
stage:

    python3 tools/make_cutscenes.py

It writes content/timelines/GamePlayNN.timeline.json and content/timelines/clips/GamePlayNN*.clip.json
(NN = the cutscene number). The actors, props and lights themselves are objects under
Cutscenes/CutsceneNN in content/prefabs/gameplay/Cutscenes.json; the names here must match them.

Coordinates are the scene's: metres, y up, the house centred on the origin, front door toward -z.
"""

import json
import math
import re
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMELINES = os.path.join(ROOT, "content", "timelines")
STEP = 0.25  # seconds between the camera's keys: short enough that its aim never drifts
FOCUS_HEIGHT = {"NunActor": 1.3, "PoliceActor": 1.1}  # where the camera looks on each actor
MODEL = {"PoliceActor": "models/Police.gltf", "NunActor": "models/Nun.gltf"}  # the model whose clips an actor's "body" keys name

# One entry per cutscene number. "actors": name -> keys (t, x, y, z[, yaw]); a key without a yaw
# faces the way the actor walks next (or last walked). "camera": keys (t, x, y, z), straight
# lines between them. "look": what the camera films, keys (t, target) where a target is an
# actor's name, a prop's name or a fixed point; between two keys the aim slides from one to the
# other. "props": name -> the point the camera aims at on it. "light": where the content
# object's light hangs, when not over the first shot. "body": name -> (start, end, clip) ranges of
# the actor's model clips, so it walks while it moves and stands while it stops.
CUTSCENES = [
    {
        "title": "NunRunningTimeLine: the nun runs up the east side of the yard toward the garden",
        "duration": 5,
        "actors": {"NunActor": [(0, 10.2, 0, -8.5), (4.6, 11.6, 0, 8.5), (5, 11.6, 0, 8.8)]},
        "camera": [(0, 15.2, 1.5, -3.5), (5, 15.2, 1.7, 2.5)],
        "look": [(0, "NunActor")],
        "captions": [("Line00a", 0.3, 2.6), ("Line00b", 2.8, 5)],
        "sounds": [("Footsteps", 0.2)],
        "body": {"NunActor": [(0, 4.6, "Run"), (4.6, 5, "Idle")]},
    },
    {
        "title": "NunAttackTimeLine: the nun rushes across the kitchen at the camera",
        "duration": 4,
        "actors": {"NunActor": [(0, -6.7, 0, -2.8, 90), (1.6, -6.7, 0, -2.8, 90), (3.4, -3.6, 0, -3.0), (4, -3.4, 0, -3.5)]},
        "camera": [(0, -2.6, 1.6, -5.5), (1.8, -2.6, 1.5, -5.4), (4, -2.5, 1.3, -5.6)],
        "look": [(0, "NunActor")],
        "captions": [("Line01a", 0.3, 2.0), ("Line01b", 2.2, 4)],
        "sounds": [("Stinger", 1.9)],
        "body": {"NunActor": [(0, 1.6, "Idle"), (1.6, 3.4, "Run"), (3.4, 4, "Attack")]},
    },
    {
        "title": "NunAttackInTheJail: the nun in the wine-rack cell throws herself at its door",
        "duration": 4.5,
        "actors": {
            "NunActor": [(0, -5.6, -3, 1.8), (2.2, -2.7, -3, 3.0), (2.6, -2.5, -3, 3.0, 90), (3.0, -2.8, -3, 3.0, 90),
                    (3.4, -2.45, -3, 3.0, 90), (3.8, -2.8, -3, 3.0, 90), (4.5, -2.5, -3, 3.0, 90)]
        },
        "camera": [(0, -7.0, -1.5, 0.5), (4.5, -5.6, -1.6, 0.9)],
        "look": [(0, "NunActor")],
        "captions": [("Line02a", 0.3, 4.5)],
        "body": {"NunActor": [(0, 2.2, "Walk"), (2.2, 4.5, "Attack")]},
        "sounds": [("Stinger", 0.5)],
    },
    {
        "title": "Level6StartTML: through the bedroom door, the nun rises from behind the bed",
        "duration": 5,
        "actors": {"NunActor": [(0, -5.3, -1.9, 5.2, 180), (2.4, -5.3, -1.9, 5.2, 180), (4.0, -5.3, 0, 5.2, 120),
                           (5, -5.3, 0, 5.2, 100)]},
        "camera": [(0, -2.4, 1.7, 3.8), (5, -3.2, 1.6, 3.7)],
        "look": [(0, (-5.4, 0.7, 4.8)), (2.4, (-5.4, 0.7, 4.8)), (3.4, "NunActor")],
        "captions": [("Line03a", 0.3, 2.6), ("Line03b", 2.8, 5)],
        "sounds": [("Creak", 0.1)],
        "body": {"NunActor": [(0, 5, "Idle")]},
    },
    {
        "title": "FollowTheNunTML: the nun walks up the hall and down the cellar stairs",
        "duration": 6,
        "actors": {"NunActor": [(0, 0, 0, -0.5), (2.2, 0, 0, 3.8), (3.2, 2.2, 0, 4.5), (5.6, 6.6, -2.55, 4.5),
                           (6, 7.0, -3, 4.3)]},
        # At the head of the stairs before she starts down: the stair rail (z = 3) hides the ramp
        # from anywhere south of it.
        "camera": [(0, -0.6, 1.7, -4.0), (2.6, 0.0, 1.7, 2.0), (4.0, 0.9, 1.7, 4.4), (6, 1.3, 1.6, 4.6)],
        "light": (2.6, 2.7, 5.6),
        "look": [(0, "NunActor")],
        "captions": [("Line04a", 0.3, 2.6), ("Line04b", 2.8, 5)],
        "sounds": [("Footsteps", 0.5)],
        "body": {"NunActor": [(0, 6, "Walk")]},
    },
    {
        "title": "TabootTimeLine: the camera comes into the study upon the coffin; the nun stands over it",
        "duration": 4.5,
        "actors": {"NunActor": [(0, 6.9, 0, -5.3), (2.6, 5.4, 0, -5.4), (3.0, 5.3, 0, -5.4, 0), (4.5, 5.3, 0, -5.4, -20)]},
        "camera": [(0, 2.5, 1.8, -3.0), (4.5, 3.3, 1.5, -3.6)],
        "look": [(0, "Coffin"), (2.4, "Coffin"), (3.4, "NunActor")],
        "captions": [("Line05a", 0.3, 4.5)],
        "sounds": [("Creak", 0.4)],
        "props": {"Coffin": (4.8, 0.3, -4.6)},
        "body": {"NunActor": [(0, 2.6, "Walk"), (2.6, 4.5, "Idle")]},
    },
    {
        "title": "FindTabootTimeLine: the coffin in the cellar opens and the policeman sits up in it",
        "duration": 4.5,
        "actors": {"PoliceActor": [(0, 5.2, -4.2, 1.0, -90), (2.4, 5.2, -4.2, 1.0, -90), (3.6, 5.2, -3.25, 1.0, -90),
                                 (4.5, 5.2, -3.2, 1.0, -120)]},
        "camera": [(0, 2.2, -1.4, -1.2), (4.5, 3.0, -1.5, -0.6)],
        "look": [(0, "Coffin"), (2.6, "Coffin"), (3.6, "PoliceActor")],
        "captions": [("Line06a", 0.3, 4)],
        "sounds": [("Breathing", 0.2)],
        "props": {"Coffin": (5.2, -2.45, 1.0)},
        "body": {"PoliceActor": [(0, 4.5, "Idle")]},
        "extra": [{"name": "Cutscenes/Cutscene06/CoffinLid", "type": "activation", "after": "inactive",
                   "clips": [{"start": 1.0, "end": 4.5}]}],
    },
    {
        "title": "NunTrapTML: the claw trap waits in the living room while the nun paces by the fireplace",
        "duration": 5,
        "actors": {"NunActor": [(0, 7.0, 0, 2.3), (2.4, 6.8, 0, -0.6), (3.0, 6.8, 0, -0.6, -90), (5, 6.6, 0, -0.5, -70)]},
        "camera": [(0, 2.6, 1.2, -1.8), (5, 3.2, 1.0, -0.3)],
        "look": [(0, "Trap"), (2.0, "Trap"), (3.2, "NunActor")],
        "captions": [("Line07a", 0.3, 2.4), ("Line07b", 2.6, 5)],
        "sounds": [("Creak", 2.4)],
        "props": {"Trap": (4.8, 0.1, 1.2)},
        "body": {"NunActor": [(0, 2.4, "Walk"), (2.4, 5, "Idle")]},
    },
    {
        "title": "NunTrapActivity: the nun walks down the hall into the trap and is held there",
        "duration": 4,
        "actors": {"NunActor": [(0, 0, 0, 5.2, 180), (1.6, 0, 0, 2.0, 180), (1.9, 0.1, -0.1, 2.0, 165),
                           (2.2, -0.1, 0, 2.0, 195), (2.5, 0.08, -0.1, 2.0, 170), (2.8, -0.06, 0, 2.0, 190),
                           (3.2, 0.04, -0.1, 2.0, 175), (4, 0, -0.1, 2.0, 180)]},
        "camera": [(0, 0.8, 1.6, -2.5), (4, 0.5, 1.4, -0.8)],
        "look": [(0, "NunActor")],
        "captions": [("Line08a", 0.3, 4)],
        "sounds": [("Stinger", 1.7)],
        "props": {"Trap": (0, 0.1, 2.0)},
        "body": {"NunActor": [(0, 1.6, "Walk"), (1.6, 4, "Idle")]},
    },
    {
        "title": "FriendInThejail: the policeman paces in the wine-rack cell behind its locked door",
        "duration": 5,
        "actors": {"PoliceActor": [(0, -6.4, -3, 1.4), (2.4, -4.6, -3, 3.4), (3.0, -4.4, -3, 3.4, 120),
                                 (5, -4.4, -3, 3.4, 110)]},
        "camera": [(0, -2.5, -1.4, 0.5), (5, -2.9, -1.5, 1.0)],
        "look": [(0, "PoliceActor")],
        "body": {"PoliceActor": [(0, 3.0, "Walk"), (3.0, 5, "Idle")]},
        "captions": [("Line09a", 0.3, 2.6), ("Line09b", 2.8, 5)],
        "sounds": [("Breathing", 0.3)],
    },
    {
        "title": "Activity11StartingTimeLine: the nun walks round the dining table past the blood",
        "duration": 5,
        "actors": {"NunActor": [(0, -7.2, 0, -1.3), (1.6, -7.2, 0, 1.2), (4.4, -3.4, 0, 1.3), (5, -3.2, 0, 1.2, 120)]},
        "camera": [(0, -2.4, 1.7, -1.5), (5, -2.9, 1.5, -1.0)],
        "look": [(0, "NunActor")],
        "captions": [("Line10a", 0.3, 2.6), ("Line10b", 2.8, 5)],
        "sounds": [("Footsteps", 0.3)],
        "body": {"NunActor": [(0, 4.4, "Walk"), (4.4, 5, "Idle")]},
    },
    {
        "title": "Acitvity18MagicSpellTimeLine: the camera circles the nun casting at the ritual circle",
        "duration": 6,
        "actors": {"NunActor": [(0, 0, -3, 0.4, 180), (3, 0, -3, 0.4, 90), (6, 0, -3, 0.4, 0)]},
        "camera": [(0, 2.6, -1.6, -1.6), (2, 3.2, -1.7, 0.2), (4, 2.8, -1.6, 1.8), (6, 1.2, -1.5, 2.6)],
        "look": [(0, "NunActor")],
        "captions": [("Line11a", 0.3, 2.8), ("Line11b", 3.0, 6)],
        "sounds": [("Breathing", 0.4)],
        "body": {"NunActor": [(0, 6, "Idle")]},
    },
    {
        "title": "StartingTimeline: down the hall to the nun standing still at the head of the stairs",
        "duration": 6,
        "actors": {"NunActor": [(0, 1.0, 0, 5.0, 90), (3.0, 1.0, 0, 5.0, 90), (4.2, 1.0, 0, 5.0, 200),
                           (6, 1.0, 0, 5.0, 200)]},
        "camera": [(0, 0, 1.8, -4.0), (6, -0.2, 1.6, 1.0)],
        "look": [(0, "NunActor")],
        "captions": [("Line12a", 0.3, 6)],
        "sounds": [("Breathing", 0.4)],
        "body": {"NunActor": [(0, 6, "Idle")]},
        # At 3 s the caption types its closing sentence over the first.
        "extra": [{"name": "CutsceneCanvas/CaptionText/Line12a", "type": "event",
                   "events": [{"time": 3.0, "op": "ShowTimeLineText", "component": "TimeLineText",
                               "arg": "Find a way out before she wakes."}]}],
    },
]


def lerp(a, b, k):
    return [a[i] + (b[i] - a[i]) * k for i in range(len(a))]


def along(keys, t):
    """The value of straight-line keys (t, v...) at time t, held before the first and after the last."""
    if t <= keys[0][0]:
        return list(keys[0][1:4])
    for a, b in zip(keys, keys[1:]):
        if t <= b[0]:
            k = 0 if b[0] == a[0] else (t - a[0]) / (b[0] - a[0])
            return lerp(list(a[1:4]), list(b[1:4]), k)
    return list(keys[-1][1:4])


def yaws(keys):
    """Each actor key's yaw: given, or the heading of its next leg (the last key keeps the last)."""
    out, last = [], 0.0
    for i, key in enumerate(keys):
        if len(key) > 4:
            last = key[4]
        else:
            nxt = keys[i + 1] if i + 1 < len(keys) else None
            prev = keys[i - 1] if i > 0 else None
            a, b = (key, nxt) if nxt else (prev, key)
            dx, dz = b[1] - a[1], b[3] - a[3]
            if a is not None and (abs(dx) > 1e-6 or abs(dz) > 1e-6):
                last = math.degrees(math.atan2(dx, dz))
        out.append(last)
    # Unwrapped, so the actor turns the short way between keys.
    for i in range(1, len(out)):
        while out[i] - out[i - 1] > 180:
            out[i] -= 360
        while out[i] - out[i - 1] < -180:
            out[i] += 360
    return out


def point_of(target, cs, t):
    if isinstance(target, tuple):
        return list(target)
    if target in cs.get("props", {}):
        return list(cs["props"][target])
    p = along(cs["actors"][target], t)
    p[1] += FOCUS_HEIGHT[target]
    return p


def aim_at(cs, t):
    look = cs["look"]
    if t <= look[0][0] or len(look) == 1:
        return point_of(look[0][1], cs, t)
    for (ta, a), (tb, b) in zip(look, look[1:]):
        if t <= tb:
            k = (t - ta) / (tb - ta)
            return lerp(point_of(a, cs, t), point_of(b, cs, t), k)
    return point_of(look[-1][1], cs, t)


def r(v):
    return round(v, 4)


def curve(prop, keys):
    return {"property": prop, "keys": [[r(t), r(v)] for t, v in keys]}


def camera_clip(n, cs):
    d = cs["duration"]
    times = [min(d, i * STEP) for i in range(int(math.ceil(d / STEP)) + 1)]
    pos, pitch, yaw = [], [], []
    for t in times:
        eye = along(cs["camera"], t)
        at = aim_at(cs, t)
        dx, dy, dz = at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]
        y = math.degrees(math.atan2(dx, dz))
        if yaw:
            while y - yaw[-1] > 180:
                y -= 360
            while y - yaw[-1] < -180:
                y += 360
        yaw.append(y)
        # A positive pitch looks down.
        pitch.append(math.degrees(math.atan2(-dy, math.hypot(dx, dz))))
        pos.append(eye)
    curves = [curve("localPosition." + "xyz"[i], [(t, p[i]) for t, p in zip(times, pos)]) for i in range(3)]
    curves.append(curve("localEulerAngles.x", list(zip(times, pitch))))
    curves.append(curve("localEulerAngles.y", list(zip(times, yaw))))
    curves.append(curve("localEulerAngles.z", [(0, 0), (d, 0)]))
    return {"name": "GamePlay%02dCamera" % n, "length": d, "wrap": "clamp", "curves": curves}


def actor_clip(n, name, cs):
    keys = cs["actors"][name]
    ys = yaws(keys)
    curves = [curve("localPosition." + "xyz"[i], [(k[0], k[1 + i]) for k in keys]) for i in range(3)]
    curves.append(curve("localEulerAngles.y", [(k[0], y) for k, y in zip(keys, ys)]))
    return {"name": "GamePlay%02d%s" % (n, name), "length": cs["duration"], "wrap": "clamp", "curves": curves}


def write(path, comment, data):
    with open(path, "w") as f:
        f.write("// " + comment + "\n// Written by tools/make_cutscenes.py; change the stage there.\n")
        text = json.dumps(data, indent=2)
        # A key is a [time, value] pair: one line each keeps the files short enough to read.
        text = re.sub(r"\[\s+(-?[0-9.e-]+),\s+(-?[0-9.e-]+)\s+\]", r"[\1, \2]", text)
        f.write(text + "\n")


def main():
    names = []
    for n, cs in enumerate(CUTSCENES):
        d = cs["duration"]
        tracks = []
        clip = "timelines/clips/GamePlay%02dCamera.clip.json" % n
        write(os.path.join(TIMELINES, "clips", "GamePlay%02dCamera.clip.json" % n),
              "The cutscene camera's move in timeline GamePlay%02d." % n, camera_clip(n, cs))
        tracks.append({"name": "CutsceneCamera", "type": "animation", "clips": [{"start": 0, "end": d, "clip": clip}]})
        for actor in cs["actors"]:
            clip = "timelines/clips/GamePlay%02d%s.clip.json" % (n, actor)
            write(os.path.join(TIMELINES, "clips", "GamePlay%02d%s.clip.json" % (n, actor)),
                  "The moves of %s in timeline GamePlay%02d." % (actor, n), actor_clip(n, actor, cs))
            tracks.append({"name": "Cutscenes/Cutscene%02d/%s" % (n, actor), "type": "animation",
                           "clips": [{"start": 0, "end": d, "clip": clip}]})
        for actor, ranges in cs.get("body", {}).items():
            # A second track on the actor: its clip's curves name the model's bones, the first
            # track's only the actor itself, so the two never fight over a property.
            tracks.append({"name": "Cutscenes/Cutscene%02d/%s" % (n, actor), "type": "animation",
                           "clips": [{"start": s, "end": e, "clip": "%s#%s@loop" % (MODEL[actor], name)}
                                     for s, e, name in ranges]})
        for line, start, end in cs["captions"]:
            tracks.append({"name": "CutsceneCanvas/CaptionText/" + line, "type": "activation", "after": "inactive",
                           "clips": [{"start": start, "end": end}]})
        for sound, time in cs["sounds"]:
            tracks.append({"name": "CutsceneAudio/" + sound, "type": "event",
                           "events": [{"time": time, "op": "Play", "component": "SoundSource"}]})
        tracks.extend(cs.get("extra", []))
        write(os.path.join(TIMELINES, "GamePlay%02d.timeline.json" % n),
              "Cutscene %d of the GamePlay scene, %s." % (n, cs["title"]),
              {"name": "GamePlay%02d" % n, "duration": d, "tracks": tracks})
        names.append("GamePlay%02d" % n)
    print("wrote", ", ".join(names), file=sys.stderr)


if __name__ == "__main__":
    main()
