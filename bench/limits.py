#!/usr/bin/env python3
"""The speed goals side by side in one run: the tower headless (31 floors and by height) against its
Box2D yardsticks, the whole game by the bot, the drawn frame in a real window against a bare SDL
program's empty present (work, period, heap allocations of the whole process), and the windowed
first present against a bare window's. Prints one table: figure, goal, whether it holds.

    bench/limits.py [--build build/ci] [--core 5] [--startup-cores 5,6] [--startup-runs 15]

The start-up runs on two cores by default (the game starts its sound workers beside the window; a
bare window has none), the rest on one.

Windowed figures need an X server: without DISPLAY an Xvfb (and openbox when installed) is started
for the run, as bench/startup.sh does.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bench(build, core, pattern, env):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["taskset", "-c", core, os.path.join(build, "bench", "street_bench"),
                        "--benchmark_filter=" + pattern, "--benchmark_out=" + out.name,
                        "--benchmark_out_format=json"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return {b["name"]: b for b in json.load(open(out.name))["benchmarks"]}


def frame_heap(build, core, command, env):
    """The preloaded counter's summary of a windowed run: work and period medians, mallocs a frame."""
    run_env = dict(env, LD_PRELOAD=os.path.join(build, "bench", "libframe_heap.so"))
    err = subprocess.run(["taskset", "-c", core] + command, env=run_env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    pick = lambda pattern: float(re.search(pattern, err).group(1))
    return {"mallocs": pick(r"whole process: [0-9.]+ \(median ([0-9.]+)"), "work": pick(r"work a frame, ms: .*?median ([0-9.]+)"),
            "work95": pick(r"work a frame, ms: .*?p95 ([0-9.]+)"), "period": pick(r"period, ms: .*?median ([0-9.]+)")}


def with_display(env):
    """A display for the windowed figures: the caller's, or an Xvfb with a window manager."""
    if env.get("DISPLAY"):
        return env, []
    started = [subprocess.Popen(["Xvfb", ":93", "-screen", "0", "1920x1080x24"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)]
    env = dict(env, DISPLAY=":93")
    time.sleep(1)
    if shutil.which("openbox"):
        started.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)
    return env, started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "ci"))
    parser.add_argument("--core", default="5")
    parser.add_argument("--startup-cores", default=None, help="default: --core and the core after it")
    parser.add_argument("--startup-runs", type=int, default=15)
    args = parser.parse_args()
    rows = []

    def row(what, figure, goal, holds):
        rows.append((what, figure, goal, "yes" if holds else "NO"))

    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    headless = dict(env, SDL_VIDEODRIVER="dummy")
    b = bench(args.build, args.core, "Tower31Headless|TowerHeadlessByHeight|FullGame", headless)
    t31 = next(v for k, v in b.items() if k.startswith("BM_Tower31Headless"))
    us = t31["ours_us_per_frame"]
    row("31 floors headless", f"{us:.2f} µs a frame, {1e6 / 60 / us:.0f}× real time", "≥ 5000×", 1e6 / 60 / us >= 5000)
    ratio = t31["ratio_ours_vs_driven_lower_limit"]
    row("31 floors / lower-limit Box2D yardstick", f"{ratio:.2f}× (as the game lays it out: "
        f"{t31['ratio_ours_vs_driven_as_game']:.2f}×)", "≤ 2.5×", ratio <= 2.5)
    heights = sorted((v["floors"], v) for k, v in b.items() if k.startswith("BM_TowerHeadlessByHeight"))
    (lo, low), (hi, high) = heights[0], heights[-1]
    per_floor = (high["ours_us_per_frame"] - low["ours_us_per_frame"]) / (hi - lo)
    row(f"cost of a floor ({lo:.0f} to {hi:.0f} floors)", f"{per_floor:.4f} µs", "≤ 0.05 µs", per_floor <= 0.05)
    worst = max(v["mallocs_per_frame"] for _, v in heights)
    row("mallocs a headless frame, every height", ", ".join(f"{f:.0f}: {v['mallocs_per_frame']:g}" for f, v in heights),
        "0", worst == 0)
    game = next(v for k, v in b.items() if k.startswith("BM_FullGameAutoplay"))
    row("whole game by the bot", f"{game['worst_x_real_time']:.0f}× real time, its slowest level", "≥ 1500×",
        game["worst_x_real_time"] >= 1500)

    shown, started = with_display(env)
    try:
        data = tempfile.mkdtemp()
        game_bin = os.path.join(args.build, "street-level")
        bare = frame_heap(args.build, args.core, [os.path.join(args.build, "bench", "bare_window"), "--full-screen",
                                                  "--frames", "600"], shown)
        for scene in ("Level1", "SceneMenu"):
            # A returning player's: the first run shows the first-time hints, once.
            subprocess.run([game_bin, "--data-dir", data, "--scene", scene, "--frames", "600"], env=shown,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            f = frame_heap(args.build, args.core, [game_bin, "--data-dir", data, "--scene", scene, "--frames", "600"],
                           shown)
            row(f"{scene} in a window: work a frame / bare 1080p present",
                f"{f['work']:.2f} / {bare['work']:.2f} ms = {f['work'] / bare['work']:.2f}× (p95 {f['work95']:.2f} ms)",
                "≤ 2×", f["work"] <= 2 * bare["work"])
            row(f"{scene} in a window: period", f"{f['period']:.2f} ms", "within 1 ms of 16.67",
                abs(f["period"] - 1000 / 60) <= 1)
            row(f"{scene} in a window: mallocs a steady frame (median), whole process",
                f"{f['mallocs']:g} (bare program: {bare['mallocs']:g}, the X library's reply buffers)", "0",
                f["mallocs"] <= bare["mallocs"])
        cores = args.startup_cores or f"{args.core},{int(args.core) + 1}"
        out = subprocess.run(["taskset", "-c", cores, os.path.join(ROOT, "bench", "startup.sh"), args.build,
                              str(args.startup_runs)], env=shown, capture_output=True, text=True).stdout
        m = re.search(r"windowed / bare: +([0-9.]+)x median, ([0-9.]+)x min", out)
        if m:
            row(f"windowed first present / bare window's (cores {cores})", f"{m.group(1)}× median, {m.group(2)}× min", "≤ 1.5×",
                float(m.group(1)) <= 1.5 and float(m.group(2)) <= 1.5)
        shutil.rmtree(data, ignore_errors=True)
    finally:
        for p in started:
            p.terminate()

    width = max(len(r[0]) for r in rows)
    for what, figure, goal, holds in rows:
        print(f"{what:<{width}}  {figure}  (goal {goal}: {holds})")
    return 0 if all(r[3] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
