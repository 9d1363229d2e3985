#!/usr/bin/env bash
# Draws every named view of the town (content/mainscene/views.toml) into PNGs, 1280x720,
# under a virtual X display: each is the frame at a fixed game time through that view's
# camera, without the UI, so the same tree draws the same pictures.
#
#   scripts/views.sh [OUT-DIR]      (default build/views)
# GAME_BUILD_DIR picks the build folder (default: build/default); VIEWS_AT the game time
# of the pictures (default 2); VIEWS_SIZE their size (default 1280x720).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/views}"
build="${GAME_BUILD_DIR:-build/default}"
game="$build/game"
at="${VIEWS_AT:-2}"
size="${VIEWS_SIZE:-1280x720}"
width="${size%x*}"
height="${size#*x}"
[ -x "$game" ] || { echo "no game binary at $game: run scripts/build.sh first" >&2; exit 1; }
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The names, as the views file gives them.
mapfile -t views < <(sed -n 's/^viewName = "\(.*\)"$/\1/p' content/mainscene/views.toml)
[ "${#views[@]}" -gt 0 ] || { echo "no views in content/mainscene/views.toml" >&2; exit 1; }
for view in "${views[@]}"; do
  rm -rf "${data:?}"/*
  xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$game" --scene MainScene --view "$view" --data-dir "$data" \
    --width "$width" --height "$height" --screenshot "$out/view-$view.png" --at "$at" >/dev/null
  echo "$out/view-$view.png"
done
