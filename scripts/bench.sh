#!/usr/bin/env bash
# Builds the release preset and runs the runtime benchmarks (median of 5 repetitions).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default
exec build/default/runtime_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
