#!/usr/bin/env bash
# Plays one level's reference replay headless through the game binary and checks that the main
# ball reaches the goal without dying and the result panel opens.
#   scripts/check-replay.sh BINARY assets/replays/Level7.json
set -euo pipefail
binary=${1:?usage: check-replay.sh BINARY REPLAY}
replay=${2:?usage: check-replay.sh BINARY REPLAY}
name=$(basename "$replay" .json)
level=${name#Level}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT
# 100 s of play at 60 frames a second: room for every level's solution.
"$binary" --headless --level "$level" --replay "$replay" --dt 0.0166667 --frames 6000 \
  --prefs "$work/prefs" --trace "$work/trace.jsonl"
count() { grep -c "\"event\":\"$1\"" "$work/trace.jsonl" || true; }
goals=$(count goal)
deaths=$(count ball-died)
panels=$(count show-game-over)
if [[ $goals -lt 1 || $deaths -ne 0 || $panels -ne 1 ]]; then
  echo "$replay: goal reached $goals times, ball died $deaths times, result panel opened $panels times" >&2
  exit 1
fi
