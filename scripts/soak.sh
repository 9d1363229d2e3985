#!/usr/bin/env bash
# The monkey soak: seeded random input (game --monkey: taps on shown buttons, touches and
# drags anywhere, keys, the back key, pad buttons, stick pushes) over every scene and every
# level, under the address and undefined-behaviour sanitizers.
#
#   scripts/soak.sh [EVENTS] [SEED]      (default 1000000 events, seed 1)
#
# The events are spread evenly over the targets: the main menu, the level selector (fresh,
# and with every level open), the loading scene, and each level of the gameplay scene
# (--level N). Each target is one headless run from a fresh data folder; a run that ends
# early (the monkey quit the game from the menu) is followed by a new one, as a person
# starts the game again, until the target's events are fed.
#
# A run passes when it exits with status 0, prints no error line ("] error: "), no
# sanitizer report, and its monkey's summary. A run fails on status 4 in particular: the
# monkey saw no pressable button for 30 s of run time although it pressed the back key
# (the definition in src/app/Monkey.h). A failed run keeps its log and prints the command
# that replays it (same seed, same scene and level, fresh data folder).
#
# Environment: SOAK_GAME (the binary; default build/asan/game, built with the asan preset
# when missing), SOAK_JOBS (runs at once, default 3), SOAK_OUT (logs, default
# build/soak), SOAK_TARGETS (a space-separated subset of target numbers, for a replay).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

events="${1:-1000000}"
seed="${2:-1}"
if ! [[ "$events" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || [ "$events" -lt 1 ] || [ "${#seed}" -gt 12 ]; then
  echo "usage: scripts/soak.sh [EVENTS] [SEED]  (whole numbers; EVENTS 1 or more, SEED up to 12 digits)" >&2
  exit 2
fi
jobs="${SOAK_JOBS:-3}"
out="${SOAK_OUT:-$root/build/soak}"
game="${SOAK_GAME:-}"
if [ -z "$game" ]; then
  game="$root/build/asan/game"
  if [ ! -x "$game" ]; then
    scripts/setup.sh
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j 4 --target game
  fi
fi

# The targets: a scene and its options.
targets=("--scene MainMenu" "--scene LevelSelector" "--scene LevelSelector --unlock 34" "--scene Loading")
for level in $(seq 0 34); do targets+=("--scene MainScene --level $level"); done
count=${#targets[@]}
chosen=(${SOAK_TARGETS:-$(seq 0 $((count - 1)))})

rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Plays target $1 for its share of the events; writes "events runs failures" to its
# result file.
soak_target() {
  local t=$1 share=$(( events / ${#chosen[@]} )) fed=0 runs=0 failures=0
  # The first targets take the remainder.
  local index=0
  for c in "${chosen[@]}"; do
    if [ "$c" = "$t" ]; then break; fi
    index=$((index + 1))
  done
  if [ "$index" -lt $(( events % ${#chosen[@]} )) ]; then share=$((share + 1)); fi
  while [ "$fed" -lt "$share" ]; do
    local run_seed=$(( seed * 100000 + t * 1000 + runs ))
    local log="$out/target$t-run$runs.log" data="$out/data-$t-$runs"
    local args="--headless ${targets[$t]} --monkey $((share - fed)) --seed $run_seed"
    local status=0
    # shellcheck disable=SC2086
    "$game" $args --content-dir "$root/content" --data-dir "$data" >"$log" 2>&1 || status=$?
    runs=$((runs + 1))
    local got
    got=$(sed -n 's/^monkey: \([0-9]*\) events in .*/\1/p' "$log" | tail -n 1)
    local problem=""
    if [ "$status" -ne 0 ]; then
      problem="exit status $status"
    elif grep -q '\] error: ' "$log"; then
      problem="an error line"
    elif grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|SUMMARY: ' "$log"; then
      problem="a sanitizer report"
    elif [ -z "$got" ] || [ "$got" -eq 0 ]; then
      problem="no events fed"
    fi
    if [ -n "$problem" ]; then
      failures=$((failures + 1))
      {
        echo "FAIL target $t (${targets[$t]}), $problem; log $log"
        grep -m 5 -E '\] error: |runtime error:|ERROR: |SUMMARY: |^monkey: ' "$log" | sed 's/^/  /'
        echo "  replay: rm -rf /tmp/replay && $game $args --content-dir $root/content --data-dir /tmp/replay"
      } >&2
      fed=$((fed + ${got:-0}))
      break
    fi
    fed=$((fed + got))
    rm -rf "$log" "$data"
  done
  echo "$fed $runs $failures" >"$out/result-$t"
}

start=$(date +%s)
running=0
for t in "${chosen[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  soak_target "$t" &
  running=$((running + 1))
done
wait
seconds=$(( $(date +%s) - start ))

total=0 runs=0 failures=0
for t in "${chosen[@]}"; do
  read -r fed r f <"$out/result-$t" || { fed=0 r=0 f=1; }
  total=$((total + fed)) runs=$((runs + r)) failures=$((failures + f))
done
echo "soak: $total events over ${#chosen[@]} targets in $runs runs, $seconds s, seed $seed, $failures failure(s)"
[ "$failures" -eq 0 ]
