#!/usr/bin/env bash
# Kills a game that is saving progress, N times over, with kill -9, and checks after each
# kill that the saved progress opens and that no save the game had acknowledged went back.
#
#   scripts/crash-test.sh [N]          N kills (default 20)
#
# Each round starts the autopilot on a random level, in the one data folder all rounds share,
# with --report-saves: the game prints what the store opened with, each save as it starts
# ("settings: saving generation 7 {Level 4, SavedLevel 4}") and once it is on disk
# ("settings: saved generation 7"). Half the kills come in the first 60 ms, where the game
# opens the store and saves the level it starts; the others anywhere in the first 0.7 s,
# through the level to its closing saves. Then a second run opens the store and prints what
# it holds, which must be exactly what the last acknowledged save held, or what a save that
# was cut short would have written: never older, never anything no save wrote.
#
# Environment: GAME (default build/default/game), CONTENT (default content/). Prints one
# summary line; on a fault, the round, what was expected and the kept data folder; exit 1.
set -euo pipefail

kills=${1:-20}
if ! [[ $kills =~ ^[0-9]+$ ]] || (( kills < 1 )); then
  echo "usage: scripts/crash-test.sh [N]   (N kills, a whole number 1 or more)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
game=${GAME:-$root/build/default/game}
content=${CONTENT:-$root/content}
if [[ ! -x $game ]]; then
  echo "crash-test: no game at $game (build it first, or set GAME)" >&2
  exit 2
fi

levels=()
for file in "$content"/mainscene/levels/level*.toml; do
  name=${file##*/level}
  levels+=($((10#${name%.toml})))
done
if (( ${#levels[@]} == 0 )); then
  echo "crash-test: no levels in $content/mainscene/levels" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/crash-test.XXXXXX")
data=$work/data
keep_work=0
pid=
cleanup() {
  if [[ -n $pid ]]; then kill -9 "$pid" 2>/dev/null || true; fi
  if (( keep_work == 0 )); then rm -rf "$work"; fi
}
trap cleanup EXIT

# "<generation> <values>" of the run's "settings: opened" line, or nothing.
opened() { sed -n '/^settings: opened generation /{s/^settings: opened generation \([0-9]*\) \(.*\)$/\1 \2/p;q;}' "$1"; }

fail() {
  keep_work=1
  echo "crash-test: round $round (level $level, killed after ${delay}s): $1" >&2
  echo "crash-test: the game's output is in $run, the check's in $work/check.txt, the data in $data" >&2
  exit 1
}

# What the store holds for sure: the last acknowledged save, or what the last check read.
acked="0 {}"
# Rounds go on until `kills` runs were killed: a level that ends before its kill is checked
# all the same, but not counted as one.
run=$work/run-0.txt
killed=0 mid_save=0 ended=0 fallbacks=0 rc=0 round=0
start_time=$SECONDS
while (( killed < kills )); do
  round=$((round + 1))
  if (( round > 3 * kills + 10 )); then
    echo "crash-test: only $killed of $round runs lasted until their kill: is the game starting at all?" >&2
    exit 1
  fi
  level=${levels[RANDOM % ${#levels[@]}]}
  if (( RANDOM % 2 == 0 )); then
    delay=$(printf '0.%03d' $((RANDOM % 60)))
  else
    delay=$(printf '0.%03d' $((RANDOM % 700)))
  fi
  # A file of its own for each run: one killed before its shell opened the file must not
  # leave an earlier run's lines to be read as its own.
  rm -f "$run"
  run=$work/run-$round.txt
  : >"$run"
  "$game" --headless --autopilot --level "$level" --report-saves --content-dir "$content" --data-dir "$data" \
    >"$run" 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  # The store has one writer at a time: the check must not start while the run lives on.
  while [[ $(tr '\0' ' ' 2>/dev/null </proc/$pid/cmdline) == *"--data-dir $data "* ]]; do
    sleep 0.01
  done
  pid=
  if (( rc == 137 )); then killed=$((killed + 1)); else ended=$((ended + 1)); fi

  # The run's saves: the acknowledged ones move `acked` on; those after the last of them were
  # cut short, and the store may hold any of them.
  start=$(opened "$run")
  if [[ -n $start && $start != "$acked" ]]; then
    fail "the game opened generation ${start%% *} ${start#* }, but the last check read $acked"
  fi
  short=()
  while read -r what generation values; do
    case $what in
      saving) short+=("$generation $values") ;;
      saved)
        for entry in "${short[@]}"; do
          if [[ ${entry%% *} == "$generation" ]]; then acked=$entry; fi
        done
        short=()
        ;;
      failed) ;;
    esac
  done < <(sed -n 's/^settings: \(saving\|saved\|failed\)\( to save\)\{0,1\} generation \([0-9]*\) *\(.*\)$/\1 \3 \4/p' \
             "$run")
  if (( ${#short[@]} > 0 )); then mid_save=$((mid_save + 1)); fi

  # The store must open, with no error, holding the acknowledged values or a cut-short save.
  status=0
  "$game" --headless --scene MainMenu --frames 0 --report-saves --content-dir "$content" --data-dir "$data" \
    >"$work/check.txt" 2>&1 || status=$?
  if (( status != 0 )); then fail "the check run exited with status $status"; fi
  if grep -q '\] error: ' "$work/check.txt"; then fail "the check run logged: $(grep -m1 '\] error: ' "$work/check.txt")"; fi
  if grep -q 'using backup' "$work/check.txt"; then fallbacks=$((fallbacks + 1)); fi
  now=$(opened "$work/check.txt")
  [[ -n $now ]] || fail "the check run printed no 'settings: opened' line"
  match=0
  [[ $now == "$acked" ]] && match=1
  for entry in "${short[@]}"; do [[ $now == "$entry" ]] && match=1; done
  if (( match == 0 )); then
    fail "the store holds generation ${now%% *} ${now#* }; acknowledged: $acked; cut short: ${short[*]:-none}"
  fi
  acked=$now
done

echo "crash-test: $kills kills ($mid_save in the middle of a save; $ended other runs ended before their kill came);" \
  "the store opened every time ($fallbacks times from the backup), no acknowledged save went back;" \
  "last generation ${acked%% *}; $((SECONDS - start_time)) s"
