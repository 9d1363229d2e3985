#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need, when missing
# (`scripts/setup.sh fuzz`: and what the fuzzers need).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libgles-dev libegl-dev libpng-dev fonts-dejavu-core
  libgl1-mesa-dri libglx-mesa0 xvfb xauth
)

# The fuzz build (scripts/fuzz.sh) also needs clang and its libFuzzer runtime.
if [ "${1:-}" = "fuzz" ]; then packages+=(clang libclang-rt-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
