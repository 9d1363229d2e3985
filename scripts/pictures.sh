#!/usr/bin/env bash
# Draws the README's pictures and the named views of the town again from the current build,
# under a virtual X display:
# each is the frame at a fixed game time of a run with fixed 1/60 s steps, so the same tree
# draws the same pictures.
#
#   scripts/pictures.sh [OUT-DIR]      (default docs/pictures)
# GAME_BUILD_DIR picks the build folder (default: build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/pictures}"
build="${GAME_BUILD_DIR:-build/default}"
game="$build/game"
[ -x "$game" ] || { echo "no game binary at $game: run scripts/build.sh first" >&2; exit 1; }
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# name | seconds | arguments
shots=(
  "level0-opening|3|--scene MainScene --level 0"
  "level6-station|14|--scene MainScene --level 6"
  "level9-driving|20|--scene MainScene --level 9 --autopilot"
  "level9-success|40|--scene MainScene --level 9 --autopilot"
  "level29-fight|16|--scene MainScene --level 29 --autopilot"
  "main-menu|10|--scene MainMenu"
  "loading|0.5|--scene Loading"
  "level-selector|1|--scene LevelSelector"
)
for shot in "${shots[@]}"; do
  IFS='|' read -r name at args <<<"$shot"
  rm -rf "${data:?}"/*
  # shellcheck disable=SC2086
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" $args --data-dir "$data" \
    --screenshot "$out/$name.png" --at "$at" >/dev/null
  echo "$out/$name.png"
done
# And every named view of the town (view-<name>.png), at half size: the README shows
# thirteen of them.
VIEWS_SIZE=640x360 scripts/views.sh "$out"
