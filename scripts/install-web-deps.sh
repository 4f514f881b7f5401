#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser tests need, if any is missing:
# Emscripten, Ninja, fontTools (to cut the fonts down), Chromium and npm (for puppeteer-core).
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
packages=(emscripten ninja-build python3-fonttools chromium fonts-dejavu-core libglm-dev nlohmann-json3-dev)
# npm comes with Debian's nodejs as a package of its own; another node may bring its own npm.
command -v npm > /dev/null || packages+=(npm)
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
