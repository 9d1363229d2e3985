#!/usr/bin/env bash
# Frame rate of the desktop window at 1280x720 under a virtual X display (Xvfb, Mesa's
# software renderer), in the largest level: the one with the most objects switched on at
# its start. In each run the autopilot plays the level while every frame of its first
# seconds is drawn as fast as it can be (the screenshot mode: fixed 1/60 s steps, no waiting
# for the screen); the figure is the median of the runs' frames a second. The 3D view's
# resolution adapts to keep up (the runs print the share it settled at);
# GAME_RENDER_SCALE=1 pins it to every pixel.
#
#   scripts/bench-desktop.sh [--level N] [--runs R] [--seconds S] [--cores C]
# --cores C keeps the game (and Mesa's drawing threads) on the first C cores, to stand for
# a smaller machine.
# GAME_BUILD_DIR picks the build folder (default: build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
level=""
runs=3
seconds=20
cores=""
while [ $# -gt 0 ]; do
  case "$1" in
    --level) level="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
scripts/setup.sh
build="${GAME_BUILD_DIR:-build/default}"
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target game
game="$build/game"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

active_objects() {
  "$game" --headless --scene MainScene --level "$1" --frames 2 --dump-at 0.02 --data-dir "$work/data-$1" |
    grep '^{' | grep -o '"activeInHierarchy":true' | wc -l
}

if [ -z "$level" ]; then
  best=-1
  for n in $(seq 0 34); do
    count="$(active_objects "$n")"
    if [ "$count" -gt "$best" ]; then best="$count"; level="$n"; fi
  done
  echo "largest level: $level ($best objects switched on at its start)"
fi

pin=()
used="$(nproc)"
if [ -n "$cores" ]; then
  pin=(taskset -c "0-$((cores - 1))")
  export LP_NUM_THREADS="$cores"
  used="$cores"
fi
figures=()
scales=()
for r in $(seq 1 "$runs"); do
  line="$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "${pin[@]}" "$game" --autopilot --scene MainScene --level "$level" \
            --width 1280 --height 720 --screenshot "$work/frame.png" --at "$seconds" --data-dir "$work/run-$r" 2>&1 |
          grep '^desktop: ' | tail -1)"
  echo "run $r: $line"
  fps="$(echo "$line" | sed -n 's/.* s: \([0-9.]*\) frames a second.*/\1/p')"
  figures+=("$fps")
  scales+=("$(echo "$line" | sed -n 's/.*3D view at \([0-9]*\)%.*/\1/p')%")
done
median="$(printf '%s\n' "${figures[@]}" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}')"
pinned="adaptive"
[ -n "${GAME_RENDER_SCALE:-}" ] && pinned="pinned by GAME_RENDER_SCALE=$GAME_RENDER_SCALE"
echo "level $level at 1280x720: median $median frames a second over $runs runs ($used cores;" \
  "3D view at ${scales[*]} of the window's size, $pinned)"
