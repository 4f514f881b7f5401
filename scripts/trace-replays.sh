#!/usr/bin/env bash
# Plays every level's reference replay and every test scene's replay headless and writes each
# run's trace (platform calls plus the bodies of the balls, the doors and the movers, every physics
# step) into OUT. Two trees that behave alike write identical folders, so `diff -r` of two runs
# shows any change of behaviour a refactor brought:
#   scripts/trace-replays.sh /tmp/before            (on the old tree's build)
#   scripts/trace-replays.sh /tmp/after && diff -r /tmp/before /tmp/after
set -euo pipefail

out="${1:?usage: scripts/trace-replays.sh OUT [QUILLMERE]}"
game="${2:-$(dirname "$0")/../build/quillmere}"
assets="$(dirname "$0")/../assets"
mkdir -p "$out"
prefs="$(mktemp -d)"
trap 'rm -rf "$prefs"' EXIT

bodies="Ball,HelperBall,Door,RectangleMover,Slider,Rocker,Tumbler"
frames=3600  # 60 s at 1/60 s: past every reference's goal and its result panel

play() {
  local name="$1" scene="$2" replay="$3"
  rm -rf "${prefs:?}"/*
  "$game" --headless --scene "$scene" --replay "$replay" --frames "$frames" --dt 0.0166666666667 \
    --prefs "$prefs" --assets "$assets" --trace "$out/$name.trace" --trace-bodies "$bodies" \
    --first-drag-spent >/dev/null
}

for replay in "$assets"/replays/Level*.json; do
  name="$(basename "$replay" .json)"
  play "$name" "Scenes/Levels/$name" "$replay"
done
for replay in "$assets"/replays/Tests/*.json; do
  name="$(basename "$replay" .json)"
  scene="${name%%Restart*}"
  play "Tests-$name" "Scenes/Tests/$scene" "$replay"
done
echo "$(ls "$out" | wc -l) traces in $out"
