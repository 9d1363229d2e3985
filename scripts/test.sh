#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the unit tests, the content check and
# the headless smoke runs; then the same tests under the address and undefined-behaviour
# sanitizers; last, a short run of the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
for preset in default asan; do
  echo "== $preset"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
# Half a minute of every fuzzer (instrumented build, all in parallel): fails on any crash.
echo "== fuzz"
scripts/fuzz.sh 30
