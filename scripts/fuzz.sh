#!/usr/bin/env bash
# Fuzzes what the game reads from outside, with the runtime, the loader and the components
# instrumented for coverage under the address and undefined-behaviour sanitizers:
#
#   scripts/fuzz.sh [--keep-going] [SECONDS] [TARGET...]
#
# SECONDS (default 120) per target; the targets (default all: scene, settings, input) run in
# parallel, one process (one core) each. The corpus lives in build/fuzz/corpus/TARGET and
# grows from run to run; it is seeded from the shipped content, the test data and fuzz/seeds.
# Crashes are kept in build/fuzz/crashes/TARGET, logs in build/fuzz/logs/TARGET.log. Without
# --keep-going a target stops at its first crash; with it, a target is started again after
# each crash until the time is up, and keeps every crash it finds. Fails when any target crashed. FUZZ_BUILD_DIR (default
# build/fuzz) puts the build, corpus, crashes and logs elsewhere, e.g. for a long run that
# goes on while the code changes.
set -euo pipefail
cd "$(dirname "$0")/.."

keep_going=0
if [ "${1:-}" = "--keep-going" ]; then keep_going=1; shift; fi
seconds="${1:-120}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [--keep-going] [SECONDS] [scene|settings|input]..." >&2
  exit 2
fi
all_targets=(scene settings input)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in *" $t "*) ;; *) echo "fuzz.sh: no target '$t' (${all_targets[*]})" >&2; exit 2 ;; esac
done

scripts/setup.sh fuzz
build="${FUZZ_BUILD_DIR:-build/fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

# Seeds go in under names of their own (their path), so a rerun refreshes them and leaves the
# inputs the fuzzer found alone.
seed() {  # seed TARGET FILE...
  local dir="$build/corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$dir/seed-$(echo "$f" | tr '/' '_')"
  done
  return 0
}
seed scene $(find content tests/data/content fuzz -name '*.toml' | sort)
seed settings fuzz/seeds/settings/*
seed input tests/data/input/* fuzz/seeds/input/* build/default/test-data/touch-level*.txt

# The scene dictionary: the syntax, and every component and field name the content uses.
{
  cat fuzz/scene.dict
  find content tests/data/content -name '*.toml' -exec cat {} + |
    grep -oE '^(\[\[?(node|template)\.[A-Za-z0-9_]+|[A-Za-z_][A-Za-z0-9_]* =)' |
    sed -E 's/^\[\[?(node|template)\.//; s/ =$//' | sort -u | sed 's/.*/"&"/'
} > "$build/scene.dict"

# Sizes past the largest real file, and memory past the biggest real scene's needs (the
# whole shipped town is about 250 MB under the sanitizers). The scene fuzzer keeps one world
# for the run, so its allocations never balance within an input and libFuzzer would run
# every input a second time to look for a leak: leaks are looked for at exit only.
declare -A options=(
  [scene]="-max_len=65536 -rss_limit_mb=2048 -timeout=60 -detect_leaks=0 -dict=$build/scene.dict"
  [settings]="-max_len=4096 -rss_limit_mb=1024 -timeout=10 -dict=fuzz/settings.dict"
  [input]="-max_len=32768 -rss_limit_mb=1024 -timeout=10 -dict=fuzz/input.dict"
)
# The settings store syncs every commit to the disk; a folder in memory keeps that fast.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

mkdir -p "$build/logs"
started="$build/logs/.started"
touch "$started"
deadline=$(( $(date +%s) + seconds ))

# Fuzzes one target until the deadline. With --keep-going a run that stopped on a crash is
# started again on the grown corpus (libFuzzer keeps no crashing input in it), so the time
# goes to fuzzing rather than to restarting; every run's log goes into the target's log.
fuzz_target() {  # fuzz_target TARGET
  local t="$1" log="$build/logs/$1.log" rc left
  : >"$log"
  while left=$(( deadline - $(date +%s) )); [ "$left" -gt 0 ]; do
    rc=0
    # shellcheck disable=SC2086
    "$build/fuzz/${t}_fuzz" "$build/corpus/$t" ${options[$t]} -max_total_time="$left" \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$t/" >>"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] && return 0
    [ "$keep_going" -eq 1 ] || return "$rc"
    sleep 1
  done
  return 0
}

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/crashes/$t"
  fuzz_target "$t" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  rc=0
  wait "${pids[$i]}" || rc=$?
  log="$build/logs/$t.log"
  cov="$(grep -aoE 'cov: [0-9]+' "$log" | tail -1 || true)"
  runs="$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$log")"
  crashes="$(find "$build/crashes/$t" -type f -newer "$started" | wc -l)"
  echo "fuzz $t: ${runs:-?} executions, ${cov:-cov: ?} edges, $crashes new crash file(s) in $build/crashes/$t (exit $rc)"
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    status=1
    grep -aE '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
  fi
done
exit "$status"
