#!/usr/bin/env python3
"""Mutant sweep of a recording through the program: records a scripted game, changes the file the
ways a disk, a cut copy or a hand can (a byte flipped with or without its block's checksum made good,
cut anywhere or at a block's end, a block dropped, doubled or swapped with the next), replays each
mutant headless and fails if any exits 0 with another state hash than the recorded one.

    bench/replay_mutants.py [--program build/ci/street-level] [--count 1000] [--seed 1] [--jobs 4]
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRELUDE = 12


def blocks(data):
    at, pos = [], PRELUDE
    while pos + 8 <= len(data):
        at.append(pos)
        pos += 8 + int.from_bytes(data[pos:pos + 4], "little")
    return at


def reseal(block):
    crc = zlib.crc32(bytes(block[:-4])) & 0xFFFFFFFF
    block[-4:] = crc.to_bytes(4, "little")


def mutant(good, seed):
    rng = random.Random(seed)
    starts = blocks(good)
    ends = starts[1:] + [len(good)]
    i = rng.randrange(1, len(starts))
    head, block, rest = good[:starts[i]], bytearray(good[starts[i]:ends[i]]), good[ends[i]:]
    kind = seed % 7
    if kind == 0:
        out = bytearray(good)
        out[rng.randrange(len(out))] ^= 1 << rng.randrange(8)
        return bytes(out)
    if kind == 1:
        if len(block) > 8:
            block[4 + rng.randrange(len(block) - 8)] ^= 1 << rng.randrange(8)
        reseal(block)
        return head + bytes(block) + rest
    if kind == 2:
        return good[:rng.randrange(len(good))]
    if kind == 3:
        return head
    if kind == 4:
        return head + rest
    if kind == 5:
        return head + bytes(block) + bytes(block) + rest
    if i + 1 < len(starts):
        nxt = good[starts[i + 1]:ends[i + 1]]
        return head + nxt + bytes(block) + good[ends[i + 1]:]
    return head + bytes(block)


def hash_of(text):
    found = re.findall(r"state hash: ([0-9a-f]{16})", text)
    return found[-1] if found else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build/ci/street-level"))
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        rec = os.path.join(tmp, "game.rec")
        script = os.path.join(ROOT, "tests/scenarios/replay.script")
        run = subprocess.run([args.program, "--headless", "--data-dir", os.path.join(tmp, "rec-saves"),
                              "--script", script, "--record", rec], env=env, capture_output=True, text=True)
        recorded = hash_of(run.stdout)
        if run.returncode != 0 or not recorded:
            sys.exit("recording failed:\n" + run.stdout + run.stderr)
        good = open(rec, "rb").read()

        def play(seed):
            path = os.path.join(tmp, "m%d.rec" % seed)
            with open(path, "wb") as f:
                f.write(mutant(good, seed))
            saves = tempfile.mkdtemp(dir=tmp)
            p = subprocess.run([args.program, "--headless", "--data-dir", saves, "--replay", path], env=env,
                               capture_output=True, text=True, timeout=600)
            os.remove(path)
            return seed, p.returncode, hash_of(p.stdout), p.stderr.strip().splitlines()[-1:] or [""]

        tally = {"refused or failed": 0, "passed, same hash": 0}
        lies = []
        seeds = range(args.seed, args.seed + args.count)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for seed, code, got, last in pool.map(play, seeds):
                if code == 0 and got != recorded:
                    lies.append((seed, got, last[0]))
                elif code == 0:
                    tally["passed, same hash"] += 1
                else:
                    tally["refused or failed"] += 1
        print("%d mutants of a recording ending in %s" % (args.count, recorded))
        for k, v in tally.items():
            print("  %-20s %d" % (k, v))
        print("  %-20s %d" % ("exit 0, other hash", len(lies)))
        for seed, got, last in lies:
            print("    seed %d: state hash %s (%s)" % (seed, got, last))
        sys.exit(1 if lies else 0)


if __name__ == "__main__":
    main()
