#!/usr/bin/env bash
# Builds the browser version into BUILD/site (a complete static site): the wasm libraries from
# the cache (built once by web-libs.sh), then the game with Emscripten. QUILLMERE_WERROR=ON (CI)
# treats warnings as errors, as the desktop build does there.
set -euo pipefail
build="${1:-build-web}"
root="$(cd "$(dirname "$0")/.." && pwd)"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
libs="$("$root/scripts/web-libs.sh" | tail -1)"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WASM_LIBS="$libs" \
  -DQUILLMERE_WERROR="${QUILLMERE_WERROR:-OFF}" > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
site="$build/site"
gz() { gzip -9 -c "$1" | wc -c; }
total=0
for f in "$site"/*; do total=$((total + $(gz "$f"))); done
echo "site: $site ($(du -cb "$site"/* | tail -1 | cut -f1) bytes, $total gzip)"
