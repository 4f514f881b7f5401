#!/usr/bin/env bash
# Installs the Debian packages the game and its tests build on, if any is missing.
# `--fuzz`: also clang and its libFuzzer runtime, for `make fuzz`; any other argument names one
# more package to have (the web build's script passes its own list).
set -euo pipefail
packages=(cmake g++ make pkg-config clang-format libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libbullet-dev
  libglm-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-dejavu-core xvfb xauth
  libgles-dev libegl-dev libgl1-mesa-dri libpng-dev libasound2-dev)
for arg in "$@"; do
  if [[ "$arg" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-14-dev)
  else
    packages+=("$arg")
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
