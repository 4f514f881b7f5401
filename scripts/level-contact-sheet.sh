#!/usr/bin/env bash
# Makes docs/levels.png: the start view of every level (the whole cube face), six to a row, from
# --screenshot runs of the game under Xvfb. Run after `make build`.
#   scripts/level-contact-sheet.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/levels.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shots=()
for n in $(seq 1 48); do
  [[ -f "$root/assets/scenes/Levels/Level$n.json" ]] || continue
  # 20 frames: the scene has started, the launch hint's hand has not yet swept over the face.
  xvfb-run -a -s "-screen 0 1280x1280x24" "$build/quillmere" --level "$n" --window 360x720 --frames 20 \
    --dt 0.0166667 --prefs "$work/prefs" --screenshot "$work/Level$n.png" >/dev/null 2>&1
  shots+=("$work/Level$n.png")
done
[[ ${#shots[@]} -gt 0 ]] || { echo "no levels under $root/assets/scenes/Levels" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
python3 "$root/scripts/contact_sheet.py" "$out" 6 "${shots[@]}"
echo "$out: ${#shots[@]} levels"
