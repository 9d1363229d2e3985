#!/usr/bin/env bash
# Builds the release preset and runs the runtime benchmarks (median of 5 repetitions), then
# prints the ratios the runtime is held to, each from medians of this one run:
#   - a frame of the 10,000-prop town against the 1,000-prop one (at most 1.1);
#   - Update dispatch of 10,000 components against the hand-written loop (at most 1.3);
#   - the time per timed call fired with 100,000 pending (at most 100 ns);
#   - a gameplay frame with the autopilot reading the screen against a plain one (at most 2).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default
out=$(mktemp)
trap 'rm -f "$out"' EXIT
build/default/runtime_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" | tee "$out"
awk '
  # Median rows: name, real time, unit, cpu time, unit, ...; keep the real time in ns.
  $1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name)
    scale = $3 == "ms" ? 1e6 : ($3 == "us" ? 1e3 : ($3 == "s" ? 1e9 : 1))
    t[name] = $2 * scale
  }
  function ratio(label, a, b, goal) {
    if ((a in t) && (b in t) && t[b] > 0) printf "%-44s %6.2f  (goal <= %s)\n", label, t[a] / t[b], goal
  }
  END {
    print ""
    ratio("frame, 10,000 props / 1,000 props", "BM_PhysicsFrame_StaticProps/10000", "BM_PhysicsFrame_StaticProps/1000", "1.1")
    ratio("Update, components / hand-written loop", "BM_UpdateDispatch_Components/10000", "BM_UpdateDispatch_HandLoop/10000", "1.3")
    if ("BM_TimedCall_Fire" in t) printf "%-44s %6.1f  (goal <= 100)\n", "timed call fired, ns per call", t["BM_TimedCall_Fire"] / 100000
    ratio("gameplay frame, autopilot / plain", "BM_MainSceneFrame/6/1/iterations:600", "BM_MainSceneFrame/6/0/iterations:600", "2")
  }' "$out"
