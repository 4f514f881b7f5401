#!/usr/bin/env bash
# Frame figures and a screenshot of the Sandbox in a real window, under Xvfb with Mesa's software
# renderer unless a DISPLAY is already there.
#   scripts/sandbox-frames.sh [BUILD_DIR] [WINDOW] [FRAMES]
# prints the binary's --stats line and writes sandbox-WINDOW.png in the current folder.
set -euo pipefail
build=${1:-build}
window=${2:-540x960}
frames=${3:-600}
binary="$build/quillmere"
[ -x "$binary" ] || { echo "no $binary: build first (make build)" >&2; exit 1; }
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
run=("$binary" --scene Scenes/Sandbox --frames "$frames" --window "$window" --prefs "$prefs"
  --screenshot "sandbox-$window.png" --stats)
if [ -n "${DISPLAY:-}" ]; then
  "${run[@]}" 2>/dev/null
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" 2>/dev/null
fi
