#!/usr/bin/env bash
# The bot against every level for many seeds: each level started as a new game at that level
# (--autoplay-level N), headless, with saves of its own. Prints the table level x seed -> won,
# deaths, continues and game seconds, then each level's wins; exits 1 when a level is won by fewer
# than the goal's share of seeds.
# LEVELS "game" plays the whole game instead, from the opening, once per seed, lives and money
# carried from level to level; a level it never reached counts as lost.
# Usage: bench/autoplay_sweep.sh [BUILD_DIR [SEEDS [LEVELS]]]   (defaults build/ci, 20, "1 2 3 4 5")
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/ci}"
seeds="${2:-20}"
levels="${3:-1 2 3 4 5}"
game="$build/street-level"
[ -x "$game" ] || { echo "no $game: build it first (cmake --build $build)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# LEVEL SEED LINE -> "level seed won|lost deaths continues game-seconds", from a line
# autoplay: level N won|lost in S s of game time (F frames), W s wall (Rx), deaths D, continues C
row() {
  printf '%s\n' "$3" | awk -v l="$1" -v s="$2" \
    '{won=$4; secs=$6; d=$0; sub(/.*deaths /,"",d); sub(/,.*/,"",d); c=$0; sub(/.*continues /,"",c);
      print l, s, won, d, c, secs}'
}

# One whole game: a row per level it played, and "lost" rows for the levels it never reached.
run_game() {
  local seed="$1" out
  out="$("$game" --headless --autoplay --seed "$seed" --data-dir "$work/g$seed" \
    --record "$work/g$seed.slrec" 2>&1 || true)"
  for level in 1 2 3 4 5; do
    local line
    line="$(printf '%s\n' "$out" | grep -m1 "^autoplay: level $level " || true)"
    if [ -z "$line" ]; then
      echo "$level $seed unplayed 0 0 0"
      continue
    fi
    row "$level" "$seed" "$line"
  done
}

run_one() {
  local level="$1" seed="$2" out
  out="$("$game" --headless --autoplay-level "$level" --seed "$seed" --data-dir "$work/d$level-$seed" \
    --record "$work/r$level-$seed.slrec" 2>&1 || true)"
  local line
  line="$(printf '%s\n' "$out" | grep -m1 "^autoplay: level $level " || true)"
  if [ -z "$line" ]; then
    echo "$level $seed crash - - -"
    return
  fi
  row "$level" "$seed" "$line"
}
export -f row run_one run_game
export game work

if [ "$levels" = game ]; then
  seq 1 "$seeds" | xargs -P "$(nproc)" -n 1 bash -c 'run_game "$0"' | sort -n -k1,1 -k2,2 >"$work/table"
  levels="1 2 3 4 5"
else
  for level in $levels; do
    for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
  done | xargs -P "$(nproc)" -n 2 bash -c 'run_one "$0" "$1"' | sort -n -k1,1 -k2,2 >"$work/table"
fi

printf '%-6s %-5s %-5s %-7s %-10s %s\n' level seed won deaths continues "game s"
awk '{printf "%-6s %-5s %-5s %-7s %-10s %s\n", $1, $2, $3, $4, $5, $6}' "$work/table"
echo
failed=0
for level in $levels; do
  wins=$(awk -v l="$level" '$1 == l && $3 == "won"' "$work/table" | wc -l)
  deaths=$(awk -v l="$level" '$1 == l {s += $4} END {print s + 0}' "$work/table")
  conts=$(awk -v l="$level" '$1 == l {s += $5} END {print s + 0}' "$work/table")
  mean=$(awk -v l="$level" '$1 == l && $3 == "won" {s += $6; n++} END {printf "%.0f", n ? s / n : 0}' "$work/table")
  echo "level $level: won $wins of $seeds seeds, $deaths deaths and $conts continues in all, $mean game s a win on average"
  # The goal: 19 of 20, the same share of any other count.
  [ $((wins * 20)) -ge $((seeds * 19)) ] || failed=1
done
exit "$failed"
