#!/usr/bin/env bash
# Checks the level elements against the three common colour-vision deficiencies, from screenshots:
# every level's start view, each mechanism test scene's start view and, where the scene has a
# replay, its view after the replay (pressed buttons, open doors, a moved mover). Run after
# `make build`; it needs xvfb-run. See scripts/colour_check.py for what is measured.
#   scripts/colour-check.sh [BUILD_DIR] [KEEP_DIR]
# KEEP_DIR keeps the screenshots and each one as seen through each deficiency.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keep=()
if [[ $# -ge 2 ]]; then
  mkdir -p "$2"
  keep=(--keep "$2")
fi

shoot() {  # NAME FRAMES ARGS...
  local name="$1" frames="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x1280x24" "$build/quillmere" --window 540x960 --frames "$frames" \
    --dt 0.0166667 --prefs "$work/prefs-$name" --screenshot "$work/$name.png" "$@" >/dev/null 2>&1
  shots+=("$work/$name.png")
}

shots=()
for n in $(seq 1 48); do
  [[ -f "$root/assets/scenes/Levels/Level$n.json" ]] || continue
  # 20 frames: the scene has started, the launch hint's hand has not yet swept over the face.
  shoot "Level$n" 20 --level "$n"
done
for scene in "$root"/assets/scenes/Tests/*.json; do
  name="$(basename "$scene" .json)"
  [[ "$name" == UiDemo ]] && continue
  shoot "$name" 20 --scene "Scenes/Tests/$name"
  replay="$root/assets/replays/Tests/$name.json"
  if [[ -f "$replay" ]]; then
    last="$(python3 -c 'import json,sys; print(max((e["frame"] for e in json.load(open(sys.argv[1]))["events"]), default=0))' "$replay")"
    shoot "$name-played" "$((last + 240))" --scene "Scenes/Tests/$name" --replay "$replay"
  fi
done
if [[ ${#keep[@]} -gt 0 ]]; then cp "${shots[@]}" "${keep[1]}/"; fi
python3 "$root/scripts/colour_check.py" "${keep[@]}" "$root/assets" "${shots[@]}"
