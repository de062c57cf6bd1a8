#!/usr/bin/env python3
"""Writes data/skeletons/gunman1.json and gunman2.json, the two kinds of gunman.

Both share one rig and one set of animations; they differ in outfit and colour (Enemy1: hat and
long coat; Enemy2: flat cap and short jacket) and in how they hold the gun (Enemy1 at chest
height, Enemy2 from the hip), which is why their muzzles sit at different heights. The art faces
left, like every character of the game. Run it again after changing a pose or a colour."""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

KINDS = {
    "gunman1": {
        "coat": "#5d4b3b", "coatDark": "#45372b", "trousers": "#34363d", "shoes": "#1d1d20",
        "skin": "#d8a98b", "hat": "#2b241e", "band": "#b98a3e", "long": True,
        # chest-high grip: the forearm points ahead, the hand near 1.0 above the feet
        "armUpper": -35, "armLower": -55, "armBackUpper": -25, "armBackLower": -60,
    },
    "gunman2": {
        "coat": "#8c2f3b", "coatDark": "#6b222c", "trousers": "#3d5878", "shoes": "#23252a",
        "skin": "#c98f6e", "hat": "#4a4f59", "band": "#4a4f59", "long": False,
        # hip grip: the gun rides low, the muzzle near 0.7
        "armUpper": -5, "armLower": -75, "armBackUpper": 10, "armBackLower": -80,
    },
}


def bones(k):
    return [
        {"name": "root"},
        {"name": "hips", "parent": "root", "y": 0.9, "length": 0.1},
        {"name": "torso", "parent": "hips", "y": 0.04, "length": 0.5},
        {"name": "head", "parent": "torso", "x": -0.01, "y": 0.52, "length": 0.3},
        {"name": "upper-arm-back", "parent": "torso", "x": 0.05, "y": 0.44, "rotation": k["armBackUpper"],
         "length": 0.29},
        {"name": "lower-arm-back", "parent": "upper-arm-back", "y": -0.29, "rotation": k["armBackLower"],
         "length": 0.27},
        {"name": "upper-leg-back", "parent": "hips", "x": 0.05, "length": 0.44},
        {"name": "lower-leg-back", "parent": "upper-leg-back", "y": -0.44, "length": 0.42},
        {"name": "upper-leg-front", "parent": "hips", "x": -0.04, "length": 0.44},
        {"name": "lower-leg-front", "parent": "upper-leg-front", "y": -0.44, "length": 0.42},
        {"name": "upper-arm-front", "parent": "torso", "x": 0.02, "y": 0.44, "rotation": k["armUpper"],
         "length": 0.29},
        {"name": "lower-arm-front", "parent": "upper-arm-front", "y": -0.29, "rotation": k["armLower"],
         "length": 0.27},
        {"name": "gun", "parent": "lower-arm-front", "y": -0.27, "length": 0.2},
    ]


def rect(w, h, color, x=0.0, y=0.0, rotation=0):
    r = {"type": "rect", "w": w, "h": h, "x": x, "y": y, "color": color}
    if rotation:
        r["rotation"] = rotation
    return r


def slots(k):
    back = "#c0c4ce"  # the far limbs are shaded so the silhouette reads as depth
    s = [
        {"name": "shadow", "bone": "root", "shape": {"type": "ellipse", "w": 0.64, "h": 0.1, "color": "#00000055"}},
        {"name": "arm-back-upper", "bone": "upper-arm-back", "color": back, "attachment": "sleeve"},
        {"name": "arm-back-lower", "bone": "lower-arm-back", "color": back, "attachment": "sleeve"},
        {"name": "hand-back", "bone": "lower-arm-back", "color": back, "attachment": "hand"},
        {"name": "leg-back-upper", "bone": "upper-leg-back", "color": back, "attachment": "thigh"},
        {"name": "leg-back-lower", "bone": "lower-leg-back", "color": back, "attachment": "shin"},
        {"name": "shoe-back", "bone": "lower-leg-back", "color": back, "attachment": "shoe"},
        {"name": "leg-front-upper", "bone": "upper-leg-front", "attachment": "thigh"},
        {"name": "leg-front-lower", "bone": "lower-leg-front", "attachment": "shin"},
        {"name": "shoe-front", "bone": "lower-leg-front", "attachment": "shoe"},
    ]
    if k["long"]:
        s.append({"name": "coat-tail", "bone": "hips", "attachment": "tail"})
    s += [
        {"name": "torso", "bone": "torso", "attachment": "coat"},
        {"name": "collar", "bone": "torso", "attachment": "collar"},
        {"name": "head", "bone": "head", "attachment": "face"},
        {"name": "hat", "bone": "head", "attachment": "hat"},
        {"name": "hat-band", "bone": "head", "attachment": "band"},
        {"name": "hat-brim", "bone": "head", "attachment": "brim"},
        {"name": "gun", "bone": "gun", "attachment": "gun"},
        {"name": "arm-front-upper", "bone": "upper-arm-front", "attachment": "sleeve"},
        {"name": "arm-front-lower", "bone": "lower-arm-front", "attachment": "sleeve"},
        {"name": "hand-front", "bone": "lower-arm-front", "attachment": "hand"},
        {"name": "muzzle", "bone": "gun", "attachment": None},
    ]
    return s


def attachments(k):
    coat, dark = k["coat"], k["coatDark"]
    a = {
        "arm-back-upper": {"sleeve": rect(0.13, 0.32, dark, y=-0.14)},
        "arm-back-lower": {"sleeve": rect(0.11, 0.3, dark, y=-0.13)},
        "hand-back": {"hand": {"type": "circle", "radius": 0.05, "y": -0.28, "color": k["skin"]}},
        "leg-back-upper": {"thigh": rect(0.16, 0.48, k["trousers"], y=-0.21)},
        "leg-back-lower": {"shin": rect(0.14, 0.42, k["trousers"], y=-0.2)},
        "shoe-back": {"shoe": rect(0.24, 0.09, k["shoes"], x=-0.05, y=-0.43)},
        "leg-front-upper": {"thigh": rect(0.16, 0.48, k["trousers"], y=-0.21)},
        "leg-front-lower": {"shin": rect(0.14, 0.42, k["trousers"], y=-0.2)},
        "shoe-front": {"shoe": rect(0.24, 0.09, k["shoes"], x=-0.05, y=-0.43)},
        "collar": {"collar": rect(0.3, 0.08, dark, y=0.48)},
        "head": {"face": {"type": "ellipse", "w": 0.27, "h": 0.32, "x": -0.01, "y": 0.14, "color": k["skin"]}},
        "gun": {"gun": rect(0.3, 0.09, "#26272b", x=-0.1, y=-0.03)},
        "arm-front-upper": {"sleeve": rect(0.14, 0.32, coat, y=-0.14)},
        "arm-front-lower": {"sleeve": rect(0.12, 0.3, coat, y=-0.13)},
        "hand-front": {"hand": {"type": "circle", "radius": 0.055, "y": -0.28, "color": k["skin"]}},
        "muzzle": {"flash": {"type": "circle", "radius": 0.09, "x": -0.3, "y": -0.03, "color": "#ffd45a"}},
    }
    if k["long"]:
        a["torso"] = {"coat": rect(0.44, 0.62, coat, y=0.22)}
        a["coat-tail"] = {"tail": rect(0.46, 0.6, dark, y=-0.22)}
        a["hat"] = {"hat": rect(0.28, 0.16, k["hat"], x=0.0, y=0.34)}
        a["hat-band"] = {"band": rect(0.29, 0.045, k["band"], y=0.28)}
        a["hat-brim"] = {"brim": rect(0.44, 0.045, k["hat"], y=0.255)}
    else:
        a["torso"] = {"coat": rect(0.42, 0.56, coat, y=0.24)}
        a["hat"] = {"hat": {"type": "ellipse", "w": 0.3, "h": 0.15, "y": 0.28, "color": k["hat"]}}
        a["hat-band"] = {"band": rect(0.3, 0.03, "#3a3e46", y=0.24)}
        a["hat-brim"] = {"brim": rect(0.17, 0.04, k["hat"], x=-0.16, y=0.23)}
    return a


def keys(*pairs, curve=None):
    out = []
    for t, v in pairs:
        k = {"time": t, "value": v}
        if curve:
            k["curve"] = curve
        out.append(k)
    if curve:
        del out[-1]["curve"]
    return out


def moves(*triples):
    return [{"time": t, "x": x, "y": y} for t, x, y in triples]


EASE = [0.4, 0, 0.6, 1]

# A crouch: hips down, thighs ahead, shins folded back under him.
CROUCH = {
    "hips": {"translate": moves((0, 0, -0.32))},
    "upper-leg-front": {"rotate": keys((0, -75))},
    "lower-leg-front": {"rotate": keys((0, 100))},
    "upper-leg-back": {"rotate": keys((0, -40))},
    "lower-leg-back": {"rotate": keys((0, 110))},
    "torso": {"rotate": keys((0, -6))},
}


def flash(at):
    return {"muzzle": {"attachment": [{"time": 0, "name": None}, {"time": at, "name": "flash"},
                                      {"time": at + 0.07, "name": None}]}}


def animations():
    idle = {"duration": 1.2, "bones": {
        "torso": {"rotate": keys((0, 0), (0.6, 2), (1.2, 0), curve=EASE)},
        "head": {"rotate": keys((0, 0), (0.6, -1.5), (1.2, 0), curve=EASE)},
    }}
    walk = {"duration": 0.8, "bones": {
        "hips": {"translate": moves((0, 0, 0), (0.2, 0, 0.025), (0.4, 0, 0), (0.6, 0, 0.025), (0.8, 0, 0))},
        "upper-leg-front": {"rotate": keys((0, -24), (0.4, 20), (0.8, -24))},
        "lower-leg-front": {"rotate": keys((0, 6), (0.2, 8), (0.4, 12), (0.6, 50), (0.8, 6))},
        "upper-leg-back": {"rotate": keys((0, 20), (0.4, -24), (0.8, 20))},
        "lower-leg-back": {"rotate": keys((0, 12), (0.2, 50), (0.4, 6), (0.6, 8), (0.8, 12))},
        "upper-arm-back": {"rotate": keys((0, -10), (0.4, 10), (0.8, -10))},
    }}
    jump = {"duration": 1.0, "bones": {
        "hips": {"translate": moves((0, 0, 0), (0.35, 0, 0.75), (0.65, 0, 0.75), (1.0, 0, 0))},
        "upper-leg-front": {"rotate": keys((0, 0), (0.3, -60), (0.7, -60), (1.0, 0))},
        "lower-leg-front": {"rotate": keys((0, 0), (0.3, 80), (0.7, 80), (1.0, 0))},
        "upper-leg-back": {"rotate": keys((0, 0), (0.3, -30), (0.7, -30), (1.0, 0))},
        "lower-leg-back": {"rotate": keys((0, 0), (0.3, 90), (0.7, 90), (1.0, 0))},
    }}
    sit = {"duration": 0.2, "bones": CROUCH}
    attack = {"duration": 0.3, "bones": {
        "upper-arm-front": {"rotate": keys((0, 0), (0.05, 8), (0.3, 0))},
        "torso": {"rotate": keys((0, 0), (0.05, -3), (0.3, 0))},
    }, "slots": flash(0.03)}
    sit_fire = {"duration": 0.3, "bones": dict(CROUCH, **{
        "upper-arm-front": {"rotate": keys((0, 0), (0.05, 8), (0.3, 0))},
    }), "slots": flash(0.03)}
    death = {"duration": 1.0, "bones": {
        # He pitches forward and his knees fold under him as he goes down: the hips come down only
        # as far as the legs let them, so his shoes stay on the floor he stands on instead of
        # sinking into the storey below, and the folded legs keep a man shot by the outer wall
        # from lying through it.
        "hips": {"translate": moves((0, 0, 0), (0.2, 0.02, 0.04), (0.4, 0.04, -0.05), (0.6, 0.05, -0.2),
                                    (0.8, 0.05, -0.42), (1.0, 0.05, -0.6)),
                 "rotate": keys((0, 0), (0.4, 35), (1.0, 80))},
        "head": {"rotate": keys((0, 0), (0.5, 12), (1.0, 18))},
        "upper-leg-front": {"rotate": keys((0, 0), (0.4, 5), (0.6, 20), (0.8, 40), (1.0, 55))},
        "lower-leg-front": {"rotate": keys((0, 0), (0.4, 0), (0.6, -40), (0.8, -95), (1.0, -135))},
        "upper-leg-back": {"rotate": keys((0, 0), (0.4, 0), (0.6, 12), (0.8, 30), (1.0, 45))},
        "lower-leg-back": {"rotate": keys((0, 0), (0.4, 0), (0.6, -30), (0.8, -80), (1.0, -120))},
        "upper-arm-front": {"rotate": keys((0, 0), (0.6, 60), (1.0, 90))},
        "upper-arm-back": {"rotate": keys((0, 0), (1.0, 40))},
    }}
    return {"idle": idle, "walk": walk, "jump": jump, "sit": sit, "attack": attack, "sit-fire": sit_fire,
            "death": death}


for name, kind in KINDS.items():
    data = {"name": name, "bones": bones(kind), "slots": slots(kind), "attachments": attachments(kind),
            "animations": animations()}
    (ROOT / "data" / "skeletons" / f"{name}.json").write_text(json.dumps(data, indent=1) + "\n")
