#!/usr/bin/env bash
# Our runtime against a general-purpose engine, side by side in one run: Godot 3 (Debian's
# godot3-server, headless) running the GDScript project in bench/godot/figures, and our
# bench/figures/EngineFigures.cpp doing the same work on a World:
#   - a frame with N objects whose per-frame callback adds the frame's seconds to a sum;
#   - a frame with N timed calls by name pending, and the frame in which they all run;
#   - a frame with N routines waiting on a timer, and the frame in which they all resume;
#   - N objects made (each with that callback) in one frame and freed in the next;
# at N = 1,000, 10,000 and 50,000; then launch to the first frame, whole process: our game
# headless, into the main menu (as it starts) and into level 0 (the largest), against the
# engine's empty project (one bare node), each quitting after one frame.
# Both sides run frames of a fixed 1/60 s one after another with no wait, each timed on
# its own; a run's figure is the median over its measured frames after a warm-up (the
# objects case: the median pair of frames). The table shows the median over the runs of
# each side's figure and the ratio engine / ours. Every process is pinned to the same
# cores (taskset); the runs of the two sides alternate.
#
#   scripts/bench-engines.sh [--runs R] [--cores LIST] [--sizes "N ..."]
# Defaults: 5 runs, cores 0-1, sizes "1000 10000 50000".
# GAME_BUILD_DIR picks the build folder (default: build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
cores="0-1"
sizes="1000 10000 50000"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

scripts/setup.sh
if ! command -v godot3-server >/dev/null; then
  echo "Installing: godot3-server"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends godot3-server
fi
build="${GAME_BUILD_DIR:-build/default}"
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target game engine_figures

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r bench/godot/figures bench/godot/empty "$work/"
# The engine keeps its user data under these; keep it out of the home folder.
export XDG_DATA_HOME="$work/xdg/data" XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache"
# It takes the "C" locale for an error; any named one will do.
export LANG=en_US.UTF-8
pin=(taskset -c "$cores")
engine_version="$(godot3-server --version 2>/dev/null | head -1 || true)"
figures="$work/figures.txt"  # lines: side case n key value

# Frames measured after the warm-up; the objects case counts pairs of frames.
frames_for() {
  case "$1" in
    objects) echo $((2 * (20000 / $2 > 40 ? 40 : (20000 / $2 < 6 ? 6 : 20000 / $2)))) ;;
    *) echo 600 ;;
  esac
}
warmup_for() {
  case "$1" in
    objects) echo 2 ;;
    *) echo 60 ;;
  esac
}

# Runs one side once and files its "figures ..." line; any other outcome stops the script.
record() {
  local side="$1" kind="$2" n="$3" out
  shift 3
  if ! out="$("$@" 2>&1)" || ! grep -q '^figures case=' <<<"$out"; then
    echo "$side, $kind, N=$n: the run failed:" >&2
    echo "$out" | grep -v '^ *$' | tail -5 >&2
    exit 1
  fi
  grep '^figures case=' <<<"$out" | tr ' ' '\n' | grep '_us=' | tr '=' ' ' |
    while read -r key value; do echo "$side $kind $n $key $value"; done >>"$figures"
}

for n in $sizes; do
  for kind in nodes timers routines objects; do
    warmup="$(warmup_for "$kind")"
    frames="$(frames_for "$kind" "$n")"
    echo "$kind, N=$n: $runs runs a side, $frames frames after $warmup" >&2
    for r in $(seq 1 "$runs"); do
      record ours "$kind" "$n" "${pin[@]}" "$build/engine_figures" --case "$kind" --n "$n" --warmup "$warmup" --frames "$frames"
      record engine "$kind" "$n" env FIGURES_CASE="$kind" FIGURES_N="$n" FIGURES_WARMUP="$warmup" FIGURES_FRAMES="$frames" \
        "${pin[@]}" godot3-server --path "$work/figures" --fixed-fps 60
    done
  done
done

# Launch: wall time from the start of the process to its exit after one frame (the clock
# read around /usr/bin/time, the same on both sides), and the peak resident memory.
launch() {
  local side="$1" what="$2" start end
  shift 2
  start="$(date +%s%N)"
  /usr/bin/time -v -o "$work/time.txt" "${pin[@]}" "$@" >"$work/launch.log" 2>&1 || {
    echo "$side launch failed:" >&2
    tail -5 "$work/launch.log" >&2
    exit 1
  }
  end="$(date +%s%N)"
  echo "$side launch 0 ${what}_ms $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e6 }')" >>"$figures"
  echo "$side launch 0 ${what}_mb $(awk -F: '/Maximum resident/ {print $2 / 1024}' "$work/time.txt")" >>"$figures"
}
echo "launch: $runs runs a side, after one of each not counted" >&2
ours_menu=("$build/game" --headless --frames 1 --data-dir "$work/game-data")
ours_level=("${ours_menu[@]}" --scene MainScene --level 0)
engine_empty=(godot3-server --path "$work/empty" --quit)
for run in ours_menu ours_level engine_empty; do
  declare -n cmd="$run"
  "${cmd[@]}" >/dev/null 2>&1
done
for r in $(seq 1 "$runs"); do
  launch ours menu "${ours_menu[@]}"
  launch ours level "${ours_level[@]}"
  launch engine empty "${engine_empty[@]}"
done

echo
echo "ours: $(git rev-parse --short HEAD) ($build); engine: $engine_version;" \
  "$runs runs a side on cores $cores; medians of the runs"
awk '
  { v[$1 " " $2 " " $3 " " $4] = v[$1 " " $2 " " $3 " " $4] " " $5 }
  function median(list,   a, k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  function line(label, n, kind, key, engineKey,   o, e) {
    if (engineKey == "") engineKey = key
    if (!(("ours " kind " " n " " key) in v)) return
    o = median(v["ours " kind " " n " " key]); e = median(v["engine " kind " " n " " engineKey])
    printf "%-42s %7s %11.2f %11.2f %11.1f\n", label, (n == 0 ? "" : n), o, e, (o > 0 ? e / o : 0)
  }
  function row(label, kind, key,   i) { for (i = 1; i <= ns; i++) line(label, order[i], kind, key) }
  END {
    ns = split(sizes, order, " ")
    printf "%-42s %7s %11s %11s %11s\n", "figure", "N", "ours", "engine", "engine/ours"
    row("frame, N objects updating (us)", "nodes", "frame_us")
    row("frame, N timed calls pending (us)", "timers", "frame_us")
    row("frame running N timed calls (us)", "timers", "fire_us")
    row("frame, N routines waiting (us)", "routines", "frame_us")
    row("frame resuming N routines (us)", "routines", "fire_us")
    row("N objects made and freed, 2 frames (us)", "objects", "cycle_us")
    line("launch, menu / empty project (ms)", 0, "launch", "menu_ms", "empty_ms")
    line("launch, level 0 / empty project (ms)", 0, "launch", "level_ms", "empty_ms")
    line("launch, menu / empty project, peak (MB)", 0, "launch", "menu_mb", "empty_mb")
    line("launch, level 0 / empty project, peak (MB)", 0, "launch", "level_mb", "empty_mb")
  }' sizes="$sizes" "$figures"
