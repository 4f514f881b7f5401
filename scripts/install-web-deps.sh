#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser tests need, if any is missing:
# Emscripten, Ninja, fontTools (to cut the fonts down), Chromium and npm (for puppeteer-core).
set -euo pipefail
packages=(emscripten ninja-build python3-fonttools chromium fonts-dejavu-core libglm-dev nlohmann-json3-dev)
# npm comes with Debian's nodejs as a package of its own; another node may bring its own npm.
command -v npm > /dev/null || packages+=(npm)
"$(dirname "$0")/install-deps.sh" "${packages[@]}"
