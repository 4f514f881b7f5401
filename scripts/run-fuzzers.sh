#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build tree for SECONDS each, all at once, over a corpus
# kept in the tree and seeded from fuzz/seeds, assets/ and the tests' files. Each target's output
# goes to BUILD/fuzz-logs/TARGET.log; a crash input lands in BUILD/fuzz-artifacts/. Fails when any
# target found a crash.
#   scripts/run-fuzzers.sh BUILD SECONDS [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_fuzzer replay_fuzzer prefs_fuzzer progress_fuzzer trace_fuzzer long_replay_fuzzer)

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{scene,replay,prefs,progress,trace,long_replay} "$build/fuzz-logs" "$build/fuzz-artifacts"
cp "$root"/fuzz/seeds/scene/* "$seeds/scene/"
cp "$root"/fuzz/seeds/replay/* "$root"/assets/replays/*.json "$seeds/replay/"
cp "$root"/fuzz/seeds/prefs/* "$seeds/prefs/"
cp "$root"/fuzz/seeds/progress/* "$seeds/progress/"
cp "$root"/fuzz/seeds/trace/* "$seeds/trace/"
cp "$root"/fuzz/seeds/long_replay/* "$seeds/long_replay/"
# Every scene as it is, and every prefab placed by a one-object scene.
find "$root/assets/scenes" -name '*.json' | while read -r scene; do
  cp "$scene" "$seeds/scene/$(basename "$(dirname "$scene")")-$(basename "$scene")"
done
for prefab in "$root"/assets/prefabs/*.json; do
  { printf '{"objects": [{"name": "Placed", "prefab": "Fuzzed"}]}\0'; cat "$prefab"; } >"$seeds/scene/prefab-$(basename "$prefab")"
done

pids=()
for target in "${targets[@]}"; do
  kind="${target%_fuzzer}"
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" "$seeds/$kind" \
    >"$build/fuzz-logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/fuzz-logs/$target.log" | tail -1 || true)"
    echo "$target: clean (${runs:-no summary})"
  else
    failed=1
    echo "$target: FAILED, see $build/fuzz-logs/$target.log" >&2
    grep -E 'ERROR|invariant broken|Test unit written' "$build/fuzz-logs/$target.log" | head -5 >&2 || true
  fi
done
exit $failed
