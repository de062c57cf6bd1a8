#!/bin/sh
# Start-up, medians of N runs (default 15):
#   headless   street-level --headless --frames 1, whole process
#   windowed   street-level --frames 1: the window opened, its first frame presented, the game closed
#   bare       bench's bare_window: the same window and renderer, one frame presented
#   bare full  the same, going full screen first as the game's opening does
# For the windowed runs two times: when the first frame has been presented (from the start of the
# process, read by the preloaded bench/libsdl_timeline.so) and the whole process. The ratios are of
# the first present. Windowed runs need a display; without DISPLAY an Xvfb is started for the run,
# with a window manager when one is installed (openbox): without one, SDL waits 100 ms for an answer
# each time the window enters or leaves full screen, which no desktop makes it do.
# Usage: bench/startup.sh [BUILD_DIR] [N]     (BUILD_DIR defaults to build/ci)
set -eu
build=${1:-build/ci}
runs=${2:-15}
game=$build/street-level
bare=$build/bench/bare_window
timeline=$build/bench/libsdl_timeline.so
for p in "$game" "$bare" "$timeline"; do
    [ -e "$p" ] || { echo "startup.sh: $p is missing; build first (cmake --build $build)" >&2; exit 1; }
done
data=$(mktemp -d)
xvfb="" wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT INT TERM
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "startup.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
    Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:99
    sleep 1
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
    else
        echo "startup.sh: no window manager (apt-get install openbox): full-screen changes wait 100 ms each" >&2
    fi
fi

# "FIRST WHOLE": milliseconds to the end of the first present, and of the whole process.
present_times() {
    start=$(date +%s%N)
    out=$(LD_PRELOAD=$(realpath "$timeline") "$@" 2>&1 >/dev/null) || { echo "startup.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    first=$(echo "$out" | awk '/SDL_RenderPresent +ends/ { print int($(NF-1) + 0.5); exit }')
    echo "${first:-0} $(( (end - start) / 1000000 ))"
}
millis() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "startup.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$data/runs"
i=0
while [ $i -lt "$runs" ]; do
    # Interleaved, so a busy moment of the machine falls on all of them alike.
    h=$(millis env SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$data" --frames 1)
    w=$(present_times env SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --frames 1)
    b=$(present_times "$bare")
    f=$(present_times "$bare" --full-screen)
    echo "$h $w $b $f" >>"$data/runs"
    i=$((i + 1))
done
col() { awk -v c="$1" '{ print $c }' "$data/runs" | median; }
least() { awk -v c="$1" '{ print $c }' "$data/runs" | sort -n | head -1; }
h=$(col 1) w1=$(col 2) w=$(col 3) b1=$(col 4) b=$(col 5) f1=$(col 6) f=$(col 7)
w1min=$(least 2) b1min=$(least 4) f1min=$(least 6)
echo "runs: $runs (medians; first present / whole process, ms from the process's start)"
echo "headless --frames 1:        $h ms   (goal <= 60 ms)"
echo "windowed:                   $w1 / $w ms   (first present at least $w1min ms)"
echo "bare SDL window, 1 present: $b1 / $b ms   (first present at least $b1min ms)"
echo "bare window, full screen:   $f1 / $f ms   (first present at least $f1min ms)"
awk -v w="$w1" -v b="$b1" -v wm="$w1min" -v bm="$b1min" 'BEGIN { printf "first present, windowed / bare:      %.2fx median, %.2fx min   (goal <= 1.5x)\n", (b > 0 ? w / b : 0), (bm > 0 ? wm / bm : 0) }'
awk -v w="$w1" -v f="$f1" -v wm="$w1min" -v fm="$f1min" 'BEGIN { printf "first present, windowed / bare full: %.2fx median, %.2fx min\n", (f > 0 ? w / f : 0), (fm > 0 ? wm / fm : 0) }'
