#!/usr/bin/env python3
"""Mutant sweep of the game's data files through the program: changes every prefab and every UI file
the ways a slip of the hand or a cut copy can (cut short, a byte deleted, a bit flipped, a number
changed, a key renamed, a value of the wrong type), builds a scene that uses the file headless for a
few frames, and counts what the program said.

A broken file must never pass in silence: every mutant that is not valid JSON has to print a line
naming the file and end the run with a non-zero code. Valid mutants that hold the same data (a space
deleted) are counted apart; the others that pass without a word are counted and listed by kind
(most are harmless, a number that still makes sense).

    bench/data_mutants.py [--program build/ci/street-level] [--prefabs 2000] [--ui 2000] [--others 0]
                          [--seed 1] [--jobs 4] [--frames 120] [--show 12]

Exits 1 when an invalid mutant passed in silence or a run crashed.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The scene each file is built into. Every prefab is part of the building test level (pools, spawned
# fixtures, the adverts and the audio manager included); each UI file belongs to one scene.
SCENES = [
    ("ui/opening", "SceneOpening"),
    ("ui/anim/reveal.json", "SceneOpening"),
    ("ui/splash", "SceneSplash"),
    ("ui/anim/", "SceneSplash"),
    ("ui/menu", "SceneMenu"),
    ("ui/store.json", "SceneMenu"),
    ("ui/", "BuildingTest"),
    ("prefabs/", "BuildingTest"),
    # The other data files, with --others: skeletons and clips of the building test's cast, the
    # sound recipes every scene loads, and each level file in its own scene.
    ("skeletons/", "BuildingTest"),
    ("anim/", "BuildingTest"),
    ("audio/", "SceneSplash"),
    ("levels/building_test.json", "BuildingTest"),
    ("levels/hud_test.json", "HudTest"),
    ("levels/level1.json", "Level1"),
    ("levels/level2.json", "Level2"),
    ("levels/level3.json", "Level3"),
    ("levels/scene_game.json", "SceneGame"),
]
# Files no scene reads today (a level would have to ask for a second elevator key).
UNUSED = {"prefabs/elevator_key.json"}

KINDS = ["truncate", "delete a byte", "flip a bit", "change a number", "rename a key", "wrong type"]
NUMBER = re.compile(rb"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")
KEY = re.compile(rb'"([A-Za-z_][A-Za-z0-9_]*)"\s*:')
VALUE = re.compile(rb':\s*("(?:[^"\\]|\\.)*"|-?\d[\d.eE+-]*|true|false|null|\[|\{)')


def scene_of(rel):
    for prefix, scene in SCENES:
        if rel.startswith(prefix):
            return scene
    return None


def strict_json(data):
    """Whether the game's parser takes it: JSON without NaN or Infinity, in UTF-8."""
    def refuse(word):
        raise ValueError(word)
    try:
        json.loads(data.decode("utf-8"), parse_constant=refuse)
        return True
    except ValueError:
        return False


def same_data(bad, good):
    """Whether the mutant holds what the file held (a space deleted, 0.5 written 0.50)."""
    try:
        return json.loads(bad.decode("utf-8")) == json.loads(good.decode("utf-8"))
    except ValueError:
        return False


def end_of_value(data, start):
    """Index just past the JSON value starting at `start` (brackets balanced, strings skipped)."""
    depth, i, in_string = 0, start, False
    while i < len(data):
        c = data[i:i + 1]
        if in_string:
            if c == b"\\":
                i += 1
            elif c == b'"':
                in_string = False
        elif c == b'"':
            in_string = True
        elif c in (b"[", b"{"):
            depth += 1
        elif c in (b"]", b"}"):
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(data)


def mutant(good, rng, kind):
    """The mutated bytes and a short note of what changed."""
    if kind == "truncate":
        at = rng.randrange(len(good))
        return good[:at], "cut at byte %d of %d" % (at, len(good))
    if kind == "delete a byte":
        at = rng.randrange(len(good))
        return good[:at] + good[at + 1:], "byte %d %r deleted" % (at, good[at:at + 1])
    if kind == "flip a bit":
        out = bytearray(good)
        at = rng.randrange(len(out))
        out[at] ^= 1 << rng.randrange(8)
        return bytes(out), "byte %d %r -> %r" % (at, good[at:at + 1], bytes(out[at:at + 1]))
    if kind == "change a number":
        found = list(NUMBER.finditer(good))
        if found:
            m = rng.choice(found)
            old = m.group().decode()
            new = rng.choice(["0", "-1", "1", "0.5", "-" + old.lstrip("-"), old + "0", "1e9", "3.5", "100000"])
            if new == old:
                new = old + "1"
            return good[:m.start()] + new.encode() + good[m.end():], "number %s -> %s" % (old, new)
    elif kind == "rename a key":
        found = list(KEY.finditer(good))
        if found:
            m = rng.choice(found)
            old = m.group(1).decode()
            new = rng.choice([old + "s", old[:-1], old.upper(), "x" + old])
            if new == old or not new:
                new = old + "_"
            return good[:m.start(1)] + new.encode() + good[m.end(1):], "key %s -> %s" % (old, new)
    elif kind == "wrong type":
        found = list(VALUE.finditer(good))
        if found:
            m = rng.choice(found)
            start = m.start(1)
            end = end_of_value(good, start) if good[start:start + 1] in (b"[", b"{") else m.end(1)
            old = good[start:end]
            choices = [b'"x"', b"7", b"true", b"null", b"[]", b"{}", b"[1, 2]"]
            new = rng.choice([c for c in choices if c != old])
            shown = old.decode("utf-8", "replace")
            shown = shown if len(shown) <= 24 else shown[:21] + "..."
            return good[:start] + new + good[end:], "value %s -> %s" % (shown, new.decode())
    # No number, key or value to change in this file: a bit is flipped instead.
    return mutant(good, rng, "flip a bit")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build/ci/street-level"))
    ap.add_argument("--prefabs", type=int, default=2000, help="mutants spread over the prefabs")
    ap.add_argument("--ui", type=int, default=2000, help="mutants spread over the UI files")
    ap.add_argument("--others", type=int, default=0,
                    help="mutants spread over the skeletons, clips, sound recipes and levels")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--frames", type=int, default=120)
    ap.add_argument("--show", type=int, default=12, help="silent valid mutants listed per kind")
    args = ap.parse_args()
    data_dir = os.path.join(ROOT, "data")
    groups = {
        "prefab": sorted("prefabs/" + f for f in os.listdir(os.path.join(data_dir, "prefabs")) if f.endswith(".json")),
        "ui": sorted(os.path.relpath(os.path.join(d, f), data_dir)
                     for d, _, files in os.walk(os.path.join(data_dir, "ui")) for f in files if f.endswith(".json")),
    }
    groups["other"] = sorted(os.path.relpath(os.path.join(d, f), data_dir)
                             for top in ("skeletons", "anim", "audio", "levels")
                             for d, _, files in os.walk(os.path.join(data_dir, top)) for f in files
                             if f.endswith(".json"))
    for name in groups:
        groups[name] = [f for f in groups[name] if f not in UNUSED]
    jobs = []  # (group, file, seed, kind)
    for group, total in (("prefab", args.prefabs), ("ui", args.ui), ("other", args.others)):
        files = groups[group]
        for i in range(total):
            jobs.append((group, files[i % len(files)], args.seed + len(jobs), KINDS[(i // len(files)) % len(KINDS)]))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

    with tempfile.TemporaryDirectory() as tmp:
        # One copy of the program and its data per worker: the program finds ../../data from its own
        # folder, and each run breaks one file of its copy and puts it back afterwards.
        copies = queue.Queue()
        for w in range(args.jobs):
            top = os.path.join(tmp, "w%d" % w)
            os.makedirs(os.path.join(top, "build", "ci"))
            shutil.copy(args.program, os.path.join(top, "build", "ci", "street-level"))
            shutil.copytree(data_dir, os.path.join(top, "data"))
            copies.put(top)

        def run(job):
            group, rel, seed, kind = job
            good = open(os.path.join(data_dir, rel), "rb").read()
            bad, note = mutant(good, random.Random(seed), kind)
            top = copies.get()
            try:
                target = os.path.join(top, "data", rel)
                with open(target, "wb") as f:
                    f.write(bad)
                saves = tempfile.mkdtemp(dir=tmp)
                try:
                    p = subprocess.run([os.path.join(top, "build", "ci", "street-level"), "--headless",
                                        "--data-dir", saves, "--scene", scene_of(rel), "--frames", str(args.frames)],
                                       env=env, capture_output=True, text=True, errors="replace", timeout=120)
                    code, err = p.returncode, p.stderr
                except subprocess.TimeoutExpired:
                    code, err = "timeout", ""
                shutil.rmtree(saves, ignore_errors=True)
                with open(target, "wb") as f:
                    f.write(good)
            finally:
                copies.put(top)
            named = ("data/" + rel) in err
            lines = err.strip().splitlines()
            caught = [line for line in lines if "Sanitizer" in line or "runtime error:" in line]
            valid = strict_json(bad)
            if valid and same_data(bad, good):
                valid = "same"
            return group, rel, kind, note, valid, code, named, (caught or lines)[:1]

        tally = {g: collections.Counter() for g in groups}
        silent_valid = {g: collections.defaultdict(list) for g in groups}
        other = {g: collections.defaultdict(list) for g in groups}
        bad_runs = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for group, rel, kind, note, valid, code, named, first in pool.map(run, jobs):
                t = tally[group]
                t["mutants"] += 1
                # A sanitizer build reports what it caught and exits with its own code.
                crashed = (code == "timeout" or (isinstance(code, int) and code < 0) or
                           any("Sanitizer" in line or "runtime error:" in line for line in first))
                if crashed:
                    t["crashed or hung"] += 1
                    bad_runs.append((rel, kind, note, "code %s, %s" % (code, first[0] if first else "no line")))
                    continue
                if not valid:
                    t["invalid JSON"] += 1
                    if not named or code == 0:
                        t["invalid JSON, no line or exit 0"] += 1
                        bad_runs.append((rel, kind, note, "code %s, %s" % (code, first[0] if first else "no line")))
                    continue
                t["valid JSON"] += 1
                if valid == "same" and code == 0 and not named:
                    t["valid JSON, the same data"] += 1
                elif named and code != 0:
                    t["valid JSON, refused"] += 1
                elif named:
                    t["valid JSON, a line but exit 0"] += 1
                    bad_runs.append((rel, kind, note, "code 0, " + first[0]))
                elif code != 0:
                    # Refused by whoever reads it next (a level naming an object the prefab no longer
                    # has): the line names that file instead.
                    t["valid JSON, refused naming another file"] += 1
                    said = re.sub(r"\S*/data/", "data/", first[0]) if first else "exit %s, no line" % code
                    other[group][said].append((rel, note))
                else:
                    t["valid JSON, no line"] += 1
                    silent_valid[group][kind].append((rel, note))

    failed = False
    for group in groups:
        t = tally[group]
        if not t["mutants"]:
            continue
        print("%d %s mutants (%d files)" % (t["mutants"], group, len(groups[group])))
        for key in ["invalid JSON", "invalid JSON, no line or exit 0", "valid JSON", "valid JSON, the same data", "valid JSON, refused",
                    "valid JSON, refused naming another file", "valid JSON, a line but exit 0",
                    "valid JSON, no line", "crashed or hung"]:
            print("  %-40s %d" % (key, t[key]))
        failed = failed or t["invalid JSON, no line or exit 0"] > 0 or t["crashed or hung"] > 0
        for line, cases in sorted(other[group].items()):
            print("  refused as %s: %d" % (line, len(cases)))
            for rel, note in cases[:args.show]:
                print("    data/%s: %s" % (rel, note))
        for kind, cases in sorted(silent_valid[group].items()):
            print("  passed without a word, %s: %d" % (kind, len(cases)))
            for rel, note in cases[:args.show]:
                print("    data/%s: %s" % (rel, note))
    if bad_runs:
        print("runs to look at:")
        for rel, kind, note, what in bad_runs:
            print("  data/%s (%s: %s): %s" % (rel, kind, note, what))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
