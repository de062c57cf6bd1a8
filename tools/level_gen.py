#!/usr/bin/env python3
"""Writes the four towers of the game: data/levels/level1.json, level2.json, level3.json and
scene_game.json.

Each tower is described below by what a level designer decides: where each elevator stands and
which floors it serves, which staircases there are, where the entry doors are, the look. Everything
that follows from those choices is worked out here: floor heights, the gaps the shafts cut into the
slabs, the stair paths, where enemy doors and lights still fit, the camera bounds, the win height,
the walls with the boss floor's opening. `street-level --check-level FILE` then checks the result
against the game's own tables; run it after every change:

    tools/level_gen.py && for f in data/levels/{level1,level2,level3,scene_game}.json; do
        build/ci/street-level --check-level $f; done
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

START_FLOOR = -0.81
SLAB = 0.3
WALL = 7.4
SLAB_END = 7.55  # slabs run into the outer walls
CABIN = [1.6, 2.4]
SHAFT_HALF = CABIN[0] / 2 + 0.05  # the hole a cabin needs in each slab it passes
CAR_X = -6.2  # the seat the game puts him in is at x -6.48
X_CAR = -5.0  # where his walk to the car ends, at its door
BOSS_LEDGE = 11.6  # the boss walks in from x = +-11 along the boss floor's ledge
# Eight gunmen may be out at once; each pool keeps a few spare so one fading out is never reused.
POOL_SIZE = 6


def r3(v):
    return round(v + 0.0, 3)


# --- The four towers -----------------------------------------------------------------------------
#
# Seat: the height the game's code seats him at in the car; the street (floor "end") must meet it,
# so each tower's storey height is chosen from it. Elevators: (name, x, first floor served, lowest
# floor of its normal round). The start elevator comes first and waits on the roof; the end
# elevators' lowest floor is the one above the street, which the way down extends by one stop. Stairs: (upper floor, side). Doors: (floor, x, "Left"/"Right").
# Dynamite: the floor each tower's charge lies on, next to a light pair the blast brings down; the
# way down passes it inside an elevator, so he is gone before the blast.

LEVELS = {
    "level1": {
        "name": "Level1",
        "seat": -46.92,
        "end": 16,
        "boss": 14,
        "elevators": [
            ("Elevator0", -3.6, 1, 5),
            ("Elevator1", 3.6, 5, 8),
            ("Elevator2", 0.0, 11, 12),
            ("Elevator3", -3.6, 12, 15),
        ],
        "endElevators": ["Elevator3"],  # the manager's, in its order
        "agentElevators": ["Elevator3"],  # the agent's, in his order
        "stairs": [(8, "Left"), (8, "Right"), (9, "Left"), (9, "Right"), (10, "Left"), (10, "Right")],
        "doors": [(5, -1.2, "Left"), (8, 5.1, "Right"), (11, 2.0, "Right"), (12, -1.8, "Left"),
                  (15, -5.8, "Left")],
        "dynamite": [6],
        "money": {3: [1.2], 7: [-5.4, 4.8], 12: [1.2]},
        "theme": "dusk",
    },
    "level2": {
        "name": "Level2",
        "seat": -61.33,
        "end": 21,
        "boss": 19,
        "elevators": [
            ("Elevator0", -3.6, 1, 3),
            ("Elevator1", 0.0, 6, 10),
            ("Elevator2", -3.6, 10, 13),
            ("Elevator3", 2.75, 17, 20),
            ("Elevator4", -2.75, 17, 20),
        ],
        "endElevators": ["Elevator3", "Elevator4"],
        "agentElevators": ["Elevator3", "Elevator4"],
        "stairs": [(3, "Right"), (4, "Left"), (5, "Right"), (13, "Right"), (14, "Right"), (15, "Right"),
                   (16, "Right")],
        "doors": [(3, 1.0, "Right"), (5, 0.0, "Left"), (10, -1.8, "Left"), (13, 1.2, "Right"),
                  (20, 5.5, "Right")],
        "dynamite": [9],
        "money": {2: [-5.6], 8: [2.6], 11: [-5.6, 5.6]},
        "theme": "night",
    },
    "level3": {
        "name": "Level3",
        "seat": -75.77,
        "end": 26,
        "boss": 24,
        "elevators": [
            ("Elevator0", -3.6, 1, 6),
            ("Elevator1", 0.0, 11, 19),
            ("Elevator2", 4.0, 19, 25),
        ],
        "endElevators": ["Elevator2"],
        "agentElevators": ["Elevator2"],
        "stairs": [(6, "Left"), (7, "Left"), (8, "Left"), (9, "Left"), (10, "Left")],
        "doors": [(6, -5.2, "Left"), (7, -2.4, "Right"), (11, -2.0, "Left"), (19, 1.8, "Right"),
                  (25, 6.0, "Right")],
        "dynamite": [14],
        "money": {4: [2.0], 13: [-5.6], 17: [5.6], 21: [-1.8]},
        "theme": "rain",
    },
    "scene_game": {
        "name": "SceneGame",
        "seat": -90.18,
        "end": 31,
        "boss": 29,
        "elevators": [
            ("Elevator0", -3.6, 1, 6),
            ("Elevator1", 3.6, 6, 11),
            ("Elevator2", -0.3, 15, 24),
            ("Elevator3", -4.9, 25, 30),
            ("Elevator4", -2.45, 24, 30),
            ("Elevator5", 0.0, 26, 30),
            ("Elevator6", 2.4, 24, 30),
            ("Elevator7", 4.75, 24, 30),
        ],
        # The way down's five, left to right; the agent's list takes them in the order whose
        # lowest stops match his table's (6, 6, 6, 5, 4).
        "endElevators": ["Elevator3", "Elevator4", "Elevator5", "Elevator6", "Elevator7"],
        "agentElevators": ["Elevator4", "Elevator6", "Elevator7", "Elevator3", "Elevator5"],
        "stairs": [(11, "Left"), (11, "Right"), (12, "Left"), (12, "Right"), (13, "Left"), (13, "Right"),
                   (14, "Right")],
        "doors": [(6, 0.0, "Right"), (11, 5.2, "Right"), (13, 2.0, "Right"), (15, 1.8, "Right"),
                  (30, -6.6, "Left")],
        "dynamite": [18],
        "money": {3: [1.2], 9: [-5.6], 19: [5.6], 22: [-1.8]},
        "theme": "dawn",
    },
}

# The look of each tower: its sky and skyline, and its interiors by band of floors (from floor).
THEMES = {
    "dusk": {"sky": "building/sky_dusk.svg", "skyline": "building/skyline_dusk.svg",
             "interiors": [(1, "building/wall_lobby.svg"), (6, "building/wall_interior.svg"),
                           (12, "building/wall_office.svg")]},
    "night": {"sky": "building/sky.svg", "skyline": "building/skyline.svg",
              "interiors": [(1, "building/wall_interior.svg"), (8, "building/wall_office.svg"),
                            (14, "building/wall_lobby.svg")]},
    "rain": {"sky": "building/sky_rain.svg", "skyline": "building/skyline_rain.svg",
             "interiors": [(1, "building/wall_office.svg"), (11, "building/wall_interior.svg"),
                           (19, "building/wall_vault.svg")]},
    "dawn": {"sky": "building/sky_dawn.svg", "skyline": "building/skyline_dawn.svg",
             "interiors": [(1, "building/wall_lobby.svg"), (7, "building/wall_office.svg"),
                           (15, "building/wall_interior.svg"), (24, "building/wall_vault.svg")]},
}


# --- Working it out --------------------------------------------------------------------------------

class Tower:
    def __init__(self, plan):
        self.s = plan
        self.end = plan["end"]
        # Written with three decimals, as the file keeps it, so the heights here are the game's.
        self.bet = r3((START_FLOOR - plan["seat"]) / self.end)
        self.lifts = []
        for i, (name, x, first, lowest) in enumerate(plan["elevators"]):
            extended = name in plan["endElevators"]
            self.lifts.append({
                "name": name, "x": x, "first": first, "lowest": lowest, "start": i == 0,
                # Floors whose slab the cabin passes through, and the storeys its shaft fills.
                "gaps": range(0 if i == 0 else first, lowest + (1 if extended else 0)),
                "storeys": range(first, lowest + (2 if extended else 1)),
                "num": i,
            })

    def height(self, k):
        h = START_FLOOR
        for _ in range(k):
            h -= self.bet
        return h

    def shaft_gaps(self, k):
        return [(l["x"] - SHAFT_HALF, l["x"] + SHAFT_HALF) for l in self.lifts if k in l["gaps"]]

    def slabs(self, k):
        if k == self.end:
            return []  # the street itself is the ground
        end = BOSS_LEDGE if k == self.s["boss"] else SLAB_END
        spans = [[-end, end]]
        for a, b in sorted(self.shaft_gaps(k)):
            out = []
            for lo, hi in spans:
                if b <= lo or a >= hi:
                    out.append([lo, hi])
                    continue
                if a > lo:
                    out.append([lo, a])
                if b < hi:
                    out.append([b, hi])
            spans = out
        return [[r3(lo), r3(hi)] for lo, hi in spans]

    def solid(self, k, x, half=0.0):
        return any(lo <= x - half and x + half <= hi for lo, hi in self.slabs(k))

    def busy(self, k):
        """Stretches of floor k where nothing more may stand: shafts, stair ends and flights, doors."""
        out = [(l["x"] - SHAFT_HALF - 0.15, l["x"] + SHAFT_HALF + 0.15) for l in self.lifts if k in l["storeys"]]
        for f, side in self.s["stairs"]:
            sign = 1 if side == "Right" else -1
            if f + 1 == k:  # the flight comes down into this storey
                out.append(tuple(sorted((sign * 3.5, sign * 7.4))))
            if f == k:  # its upper end
                out.append(tuple(sorted((sign * 5.9, sign * 7.4))))
        for f, x, _ in self.s["doors"]:
            if f == k:
                out.append((x - 0.9, x + 0.9))
        return out

    def free(self, k, x, half):
        return self.solid(k, x, half) and all(x + half <= a or x - half >= b for a, b in self.busy(k))

    def enemy_doors(self, k, side):
        """Enemy doors of one half: three spread out where they fit (floors up to 10 take one or
        at least three), else one, else none."""
        sign = -1 if side == "Left" else 1
        spots = [sign * x / 10 for x in range(8, 67, 2)]
        spots = [x for x in spots if self.free(k, x, 0.7)]
        if not spots:
            return []
        picked = []
        for x in sorted(spots, key=abs):
            if all(abs(x - p) >= 1.7 for p in picked):
                picked.append(x)
        if len(picked) >= 3:
            picked = [picked[0], picked[len(picked) // 2], picked[-1]]
        elif k <= 10 or len(picked) < 2:
            picked = [picked[len(picked) // 2]]
        return sorted(r3(x) for x in picked)

    def lights(self, k):
        return [x for x in (-5.0, 0.0, 5.0)
                if all(x + 0.9 <= a or x - 0.9 >= b
                       for a, b in [(l["x"] - SHAFT_HALF, l["x"] + SHAFT_HALF) for l in self.lifts
                                    if k in l["storeys"]])]

    def floor(self, k):
        f = {"floor": k, "slabs": self.slabs(k)}
        if k in (0, self.end):
            f["interior"] = False
            return f
        f["lights"] = self.lights(k)
        if k in self.s["money"]:
            f["money"] = self.s["money"][k]
        if k in self.s["dynamite"]:
            f["dynamite"] = [self.charge(k, f["lights"])]
        if k <= self.s["boss"]:
            for side in ("Left", "Right"):
                doors = self.enemy_doors(k, side)
                if doors:
                    f["enemyDoors" + side] = doors
        return f

    def charge(self, k, lights):
        """The charge by the light pair nearest the middle, on free floor beside it."""
        if not lights:
            sys.exit("floor %d: dynamite needs a light pair" % k)
        pair = min(range(len(lights)), key=lambda i: abs(lights[i]))
        for dx in (0.4, -0.4, 0.8, -0.8, 1.2, -1.2):
            x = r3(lights[pair] + dx)
            if self.free(k, x, 0.3):
                return {"x": x, "lightPair": pair}
        sys.exit("floor %d: no free floor for the dynamite by light pair %d" % (k, pair))

    def walls(self):
        boss = self.s["boss"]
        bottom = r3(self.height(self.end - 1) - SLAB)
        top = r3(self.height(0) + 0.6)
        opening_bottom, opening_top = r3(self.height(boss)), r3(self.height(boss) + 2.3)
        out = []
        for side, x in (("Left", -WALL), ("Right", WALL)):
            # The boss floor is open to the ledge he comes in along.
            out.append({"name": "Wall" + side, "x": x, "bottom": opening_top, "top": top, "width": SLAB,
                        "prefab": "wall_outer"})
            out.append({"name": "Wall" + side + "Low", "x": x, "bottom": bottom, "top": opening_bottom,
                        "width": SLAB, "prefab": "wall_outer"})
        ends = [("RoofEnd", self.height(0), self.height(0) + 3.3, 10.5),
                ("LedgeEnd", self.height(boss), self.height(boss) + 2.6, BOSS_LEDGE - 0.1),
                ("StreetEnd", self.height(self.end), self.height(self.end) + 3.0, 10.5)]
        for name, lo, hi, x in ends:
            for side, sign in (("Left", -1), ("Right", 1)):
                out.append({"name": name + side, "x": r3(sign * x), "bottom": r3(lo), "top": r3(hi),
                            "width": SLAB, "prefab": "wall_stop"})
        return out

    def door(self, k, x, d):
        # The builder puts the agent's way in and out (posOn, posLeft) by the doorway.
        return {"floor": k, "x": x, "settings": {"Sc_Door": {
            "_Dir": d, "posXdoor": -0.213 if d == "Left" else 0.213}}}

    def staircase(self, k, side):
        s = 1 if side == "Right" else -1
        top, low = r3(self.height(k)), r3(self.height(k + 1))

        def path(points, last_z):
            return [[r3(s * x), y, z] for x, y, z in points[:-1]] + [[r3(s * points[-1][0]), points[-1][1], last_z]]

        down = [(6.8, top, -4), (6.5, top, 1), (4.4, low, 1), (4.0, low, 1)]
        up = [(4.0, low, -4), (4.4, low, 1), (6.5, top, 1), (6.8, top, 1)]
        return {
            "floor": k, "side": side,
            "upper": {"zone": {"center": [r3(s * 6.5), r3(top + 0.3)], "size": [0.6, 0.6]},
                      "settings": {"Sc_Step": {"posUP": path(down, 1),
                                               "posUPEnemy": path(down, -4)}}},
            "lower": {"zone": {"center": [r3(s * 4.0), r3(low + 0.3)], "size": [0.6, 0.6]},
                      "settings": {"Sc_Step": {"posDown": path(up, 1),
                                               "posDownEnemy": path(up, -4)}}},
        }

    def elevator(self, l):
        first = 1 if l["start"] else l["first"]
        max_floor = l["lowest"] - first
        pos_start = r3(self.height(first))
        return {
            "name": l["name"], "x": l["x"],
            "cabinY": r3(self.height(0)) if l["start"] else pos_start,
            "shaftTop": r3(self.height(0) + 2.75) if l["start"] else r3(self.height(first - 1) - SLAB),
            "cabinSize": CABIN,
            "settings": {"Sc_Elevator": {
                # The storey height, the speeds and first way (data/prefabs/elevator.json) and the
                # scene references come from the builder.
                "numElevator": l["num"], "state": "Start" if l["start"] else "Idle", "posStart": pos_start,
                "max_Floor": max_floor}},
        }

    def theme(self):
        t = THEMES[self.s["theme"]]
        return {"sky": t["sky"], "skyline": t["skyline"],
                "interiors": [{"from": f, "sprite": sprite} for f, sprite in t["interiors"]]}

    def level(self, controls):
        start = self.lifts[0]
        end = self.end
        last = self.height(end - 1)
        return {
            "name": self.s["name"],
            "startFloor": START_FLOOR, "betFloor": self.bet, "endFloor": end,
            "building": {"left": -WALL, "right": WALL, "slabThickness": SLAB},
            "theme": self.theme(),
            "floors": [self.floor(k) for k in range(end + 1)],
            "walls": self.walls(),
            "entryDoors": [self.door(*d) for d in self.s["doors"]],
            "staircases": [self.staircase(*st) for st in self.s["stairs"]],
            "elevators": [self.elevator(l) for l in self.lifts],
            "upGround": {"center": [start["x"], r3(self.height(0) - 0.15)], "size": [r3(2 * SHAFT_HALF), SLAB]},
            "car": {"x": CAR_X},
            "camera": {"position": [0, r3(self.height(0) + 1.0), -10], "settings": {"Sc_Camera": {
                "offset": [0, 0.4, -6],
                # Before the way down opens he cannot get below the last storey; once it is open the
                # camera may sink a little further, enough to frame the street and the car.
                "endFloor": r3(last + 0.718), "endFloor2": r3(last + 0.318)}}},
            "agent": {"prefab": "agent", "position": [1.6, r3(self.height(0)), -4], "startOnLoad": False,
                      "settings": {"Sc_Player": {
                          "posStart": [start["x"], r3(self.height(0)), -4],
                          "yWin": r3((last + self.height(end)) / 2), "xCar": X_CAR,
                          "elStart": "/" + start["name"],
                          "_ElevatorsEndFloor": ["/" + n for n in self.s["agentElevators"]],
                          "gmVelkor": "/Car/Velkor", "_upGround": "/UpGround",
                          "DownBtn": "/LevelControls/Down", "gmInvisible": "/LevelControls/Invisible",
                          "tx_Test": "/LevelControls/Readout"}}},
            "manager": {"showStartPanel": True, "settings": {"Sc_GameManager": {
                "Sc_elevators": ["/" + n for n in self.s["endElevators"]]}}},
            "boss": {"prefab": "boss", "floor": self.s["boss"]},
            "enemies": {
                "pool1": {"prefab": "enemy1", "size": POOL_SIZE},
                "pool2": {"prefab": "enemy2", "size": POOL_SIZE},
                # The manager brings the boss in himself once the agent reaches the boss floor.
                "settings": {"Sc_EnemyManager": {"_Dis": -1.0, "_Boss": "/Boss"}},
            },
            "controls": controls,
        }


def dump(value, indent=0):
    """JSON with short lists of numbers on one line, the way the hand-written levels look."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = all(not isinstance(v, (dict, list)) for v in value)
        if flat and len(value) <= 8:
            return "[" + ", ".join(dump(v) for v in value) + "]"
        if all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in value) and value:
            return "[\n" + ",\n".join(pad + "  " + dump(v) for v in value) + "\n" + pad + "]"
        return "[\n" + ",\n".join(pad + "  " + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    if isinstance(value, float):
        v = round(value, 3)
        return str(int(v)) if v == int(v) else repr(v)
    return json.dumps(value, ensure_ascii=False)


def main():
    with open(os.path.join(ROOT, "data/levels/building_test.json"), encoding="utf-8") as f:
        controls = json.load(f)["controls"]
    for file, plan in LEVELS.items():
        text = dump(Tower(plan).level(controls)) + "\n"
        path = os.path.join(ROOT, "data/levels", file + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
