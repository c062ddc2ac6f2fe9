#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing tarvisk
# need, and any further packages named as arguments (scripts/fuzz.sh names
# clang's). Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev
  python3 python3-dev pybind11-dev
  rapidjson-dev
  libbenchmark-dev hyperfine xvfb xauth libxdamage-dev libxcb1-dev libxtst-dev
  dpkg-dev librsvg2-bin desktop-file-utils appstream
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
