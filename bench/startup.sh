#!/bin/sh
# Start-up, whole process, medians of N runs (default 15):
#   headless   street-level --headless --frames 1
#   windowed   street-level --frames 1 (opens the window, presents its first frame, exits)
#   bare       bench's bare_window: the same window and renderer, one frame presented
#   bare full  the same, going full screen first as the game's opening does
# and the ratios windowed / bare and windowed / bare full. Windowed runs need a display; without DISPLAY an Xvfb is started
# for the run (and stopped after).
# Usage: bench/startup.sh [BUILD_DIR] [N]     (BUILD_DIR defaults to build/ci)
set -eu
build=${1:-build/ci}
runs=${2:-15}
game=$build/street-level
bare=$build/bench/bare_window
for p in "$game" "$bare"; do
    [ -x "$p" ] || { echo "startup.sh: $p is missing; build first (cmake --build $build)" >&2; exit 1; }
done
data=$(mktemp -d)
xvfb=""
cleanup() {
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
fi

# Milliseconds the command takes, whole process.
millis() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "startup.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

headless="" windowed="" barewin="" barefull=""
i=0
while [ $i -lt "$runs" ]; do
    # Interleaved, so a busy moment of the machine falls on all three alike.
    headless="$headless $(millis env SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$data" --frames 1)"
    windowed="$windowed $(millis env SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --frames 1)"
    barewin="$barewin $(millis "$bare")"
    barefull="$barefull $(millis "$bare" --full-screen)"
    i=$((i + 1))
done
h=$(echo $headless | tr ' ' '\n' | median)
w=$(echo $windowed | tr ' ' '\n' | median)
b=$(echo $barewin | tr ' ' '\n' | median)
f=$(echo $barefull | tr ' ' '\n' | median)
echo "runs: $runs (medians, whole process)"
echo "headless --frames 1:        $h ms   (goal <= 60 ms)"
echo "windowed first present:     $w ms"
echo "bare SDL window, 1 present: $b ms"
echo "bare window, full screen:   $f ms"
awk -v w="$w" -v b="$b" 'BEGIN { printf "windowed / bare:            %.2fx   (goal <= 1.5x)\n", (b > 0 ? w / b : 0) }'
awk -v w="$w" -v f="$f" 'BEGIN { printf "windowed / bare full:       %.2fx\n", (f > 0 ? w / f : 0) }'
