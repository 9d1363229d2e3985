#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the unit tests, the content check and
# the headless smoke runs; then the same tests under the address and undefined-behaviour
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
for preset in default asan; do
  echo "== $preset"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
