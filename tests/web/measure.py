#!/usr/bin/python3
"""Measures the browser build in headless Chromium, for docs/performance.md:
  download   the files a first visit fetches, raw and gzip-compressed;
  start      time from navigation to the game's first frame (median of several loads);
  frames     a minute of Level1 played by the bot at the game's own pace: the time each frame's work
             took inside the page (the game's frame, drawing commands included) and the intervals
             between the browser's animation frames;
  reloads    reloads in the middle of a loop of saved writes: a write whose copy to IndexedDB had
             finished is never lost; a write whose copy was still under way may be.

  tests/web/measure.py [--build DIR] [--minute SECONDS] [--reloads N]
"""
import argparse
import gzip
import json
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402

FILES = ["index.html", "web_page.js", "street-level.js", "street-level.wasm", "street-level.data",
         "manifest.webmanifest", "service-worker.js", "icons/icon-192.png"]


def download(build):
    raw = packed = 0
    for f in FILES:
        data = open(os.path.join(build, f), "rb").read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return {"raw_mb": round(raw / 1e6, 2), "gzip_mb": round(packed / 1e6, 2)}


def first_frames(browser, url, runs):
    times = []
    for _ in range(runs):
        browser.open(url + "?no-offline")
        bt.wait_for("the first frame", lambda: browser.js("return window.streetLevel && window.streetLevel.firstFrameMs"),
                    90, browser)
        times.append(browser.js("return window.streetLevel.firstFrameMs"))
    return {"first_frame_ms_median": round(statistics.median(times)), "first_frame_ms_all": [round(t) for t in times]}


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))]


def minute_of_level1(browser, url, seconds):
    browser.open(url + "?autoplay-level=1&seed=3&no-offline")
    bt.wait_scene(browser, "Level1", 90)
    bt.wait_for("the bot's start panel to close",
                lambda: browser.query("active StartPanel/Window/ShieldChoice").endswith("false"), 60, browser)
    browser.js("""window.slIntervals = []; let last = performance.now();
                  (function tick(now) { window.slIntervals.push(now - last); last = now;
                    if (!window.slStop) requestAnimationFrame(tick); })(performance.now());""")
    start = browser.state()["frame"]
    time.sleep(seconds)
    browser.js("window.slStop = true")
    work = browser.js("return window.streetLevel.frameTimes(arguments[0])", start)
    intervals = browser.js("return window.slIntervals.slice(1)")
    state = browser.state()
    return {
        "frames": len(work), "scene_at_end": state["scene"],
        "work_ms_median": round(statistics.median(work), 2), "work_ms_p99": round(percentile(work, 99), 2),
        "work_ms_max": round(max(work), 2), "work_over_16_7": sum(1 for w in work if w > 16.7),
        "interval_ms_median": round(statistics.median(intervals), 2),
        "interval_ms_max": round(max(intervals), 2),
        "intervals_over_20": sum(1 for i in intervals if i > 20.0),
    }


def reloads(browser, url, count):
    """Each round writes a counter in a tight loop of frames and reloads at a random moment."""
    browser.open(url + "?no-offline")
    bt.wait_for("the first frame", lambda: browser.state()["frame"] > 0, 90, browser)
    key = "WebReloadCounter"
    lost_durable = lost_in_flight = 0
    rounds = []
    value = int(bt.saved(browser, key) or 0)
    for _ in range(count):
        if int(bt.saved(browser, key) or 0) != value:
            raise bt.Failure("the counter moved between rounds")
        base = value
        # One write a frame from the page's loop, then a reload at a random moment.
        browser.js("""const key = arguments[0]; let n = arguments[1];
                      window.slWriting = true;
                      (function write() { if (!window.slWriting) return;
                        window.streetLevel.query('setint ' + key + ' ' + (++n)); window.slLast = n;
                        requestAnimationFrame(write); })();""", key, base)
        time.sleep(random.uniform(0.05, 0.6))
        info = browser.js("""window.slWriting = false; const s = window.streetLevel.saves;
                             return [window.slLast, s.durableWrites, s.writes];""")
        last, durable_writes, writes = info
        durable = base + durable_writes
        browser.open(url + "?no-offline")
        bt.wait_for("the first frame after the reload", lambda: browser.state()["frame"] > 0, 90, browser)
        value = int(bt.saved(browser, key) or 0)
        if value < durable:
            lost_durable += 1
        if value < last:
            lost_in_flight += 1
        rounds.append(last - value)
    return {"reloads": count, "lost_after_their_copy_finished": lost_durable,
            "rounds_ending_before_the_last_write": lost_in_flight,
            "writes_behind_at_most": max(rounds) if rounds else 0}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(bt.ROOT, "build/web"))
    parser.add_argument("--minute", type=float, default=60)
    parser.add_argument("--reloads", type=int, default=100)
    parser.add_argument("--starts", type=int, default=5)
    args = parser.parse_args()
    results = {"download": download(args.build)}
    server = bt.Server(args.build)
    browser = bt.Browser()
    try:
        results["start"] = first_frames(browser, server.url, args.starts)
        results["level1"] = minute_of_level1(browser, server.url, args.minute)
        results["reloads"] = reloads(browser, server.url, args.reloads)
    finally:
        browser.close()
        server.stop()
    print(json.dumps(results, indent=2))
    return 0


if __name__ == "__main__":
    sys.exit(main())
