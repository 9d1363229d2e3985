#!/usr/bin/env bash
# Builds the fuzzers with clang (address + undefined sanitizers) and fuzzes the scene loader
# and the input-script reader for the given number of seconds (default 120).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v clang++ >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq clang libclang-rt-dev
fi
seconds="${1:-120}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build" --target scene_fuzz -j "$(nproc)"
corpus="$build/corpus"
mkdir -p "$corpus"
# Seeds: every scene file we have (prefixed with a byte that selects the scene loader).
for f in content/scenes/*.toml tests/data/content/scenes/*.toml tests/data/content/*/*.toml fuzz/*.toml; do
  { printf '\001'; cat "$f"; } > "$corpus/seed-$(basename "$f")"
done
exec "$build/scene_fuzz" "$corpus" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048
