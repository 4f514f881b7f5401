#!/usr/bin/env bash
# The game's speed against a bare SDL2 + OpenGL ES 3 window (bench/bare_window.cpp) in one run on
# this machine, windowed under Xvfb with Mesa's software renderer unless a DISPLAY is there:
#   scripts/perf.sh [BUILD_DIR] [ROUNDS]      (or: make perf)
# Every figure is taken ROUNDS times (default 5), the bare window and the game alternately, and
# printed as the median with the lowest and highest round in brackets; each ratio is the median of
# the rounds' own ratios, so a busy moment of the machine weighs on both sides of one round. The
# fragments a pixel and a resting screen's frames are counts, exact whatever the load.
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
game="$build/quillmere"
bare="$build/quillmere-bare-window"
bench="$build/quillmere-bench"
for binary in "$game" "$bare" "$bench"; do
  [ -x "$binary" ] || { echo "no $binary: build first (make build)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  # One X server for the whole run, large enough for a 1080 x 1920 window.
  exec xvfb-run -a -s "-screen 0 1200x2000x24" "$0" "$build" "$rounds"
fi

prefs=$(mktemp -d)
cpu_file=$(mktemp)
trap 'rm -rf "$prefs" "$cpu_file"' EXIT
# The first screen a player sees: the main menu once it exists, Level 1 until then.
if [ -f "$here/assets/scenes/MainMenu.json" ]; then
  first_screen=(--scene Scenes/MainMenu)
  first_name="main menu"
else
  first_screen=(--level 1)
  first_name="Level 1"
fi
level1=(--level 1 --replay "$here/assets/replays/Level1.json" --dt 0.0166667 --prefs "$prefs")
launches=5   # launches a start-up sample, of which the fastest counts
frames=360   # frames a frame sample (6 s at 60 frames a second)

# Whole-process seconds of one launch, from exec to exit: the fastest of $launches launches. On a
# shared machine a launch is slowed only by what else runs (never sped up), so the fastest one is
# the nearest to the launch's own cost; a mean takes in every other job's bursts.
seconds_per_launch() {
  local best="" start end
  for ((i = 0; i < launches; ++i)); do
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    best=$(awk -v t="$(( end - start ))" -v b="$best" 'BEGIN { t /= 1e9; printf "%.4f", (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}
# The --stats line's median frame in milliseconds; the run's CPU time (all threads, the software
# renderer's included) goes to the file $cpu_file, as "user system" seconds.
median_frame_ms() {
  /usr/bin/time -o "$cpu_file" -f '%U %S' "$@" 2>/dev/null | sed -n 's/.*median_frame_ms=\([0-9.]*\).*/\1/p'
}
cpu_ms_per_frame() {
  awk -v n="$frames" '{ printf "%.3f", ($1 + $2) * 1000 / n }' "$cpu_file"
}
# "median [lowest to highest]" of the numbers given.
summary() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s|%s|%s", m, v[1], v[NR] }'
}
ratio_of() {  # pairs "a b" -> every a / b
  awk '{ printf "%.4f\n", $1 / $2 }'
}
row() {  # figure, bare samples, game samples, ratio samples, goal, unit, scale
  local figure=$1 unit=$5 scale=$6 goal=$7
  local bare_s game_s ratio_s
  IFS='|' read -r -a bare_s <<< "$(summary $2)"
  IFS='|' read -r -a game_s <<< "$(summary $3)"
  IFS='|' read -r -a ratio_s <<< "$(summary $4)"
  awk -v f="$figure" -v u="$unit" -v k="$scale" -v g="$goal" \
    -v b="${bare_s[0]}" -v bl="${bare_s[1]}" -v bh="${bare_s[2]}" \
    -v q="${game_s[0]}" -v ql="${game_s[1]}" -v qh="${game_s[2]}" \
    -v r="${ratio_s[0]}" -v rl="${ratio_s[1]}" -v rh="${ratio_s[2]}" 'BEGIN {
    printf "| %s | %.2f %s [%.2f to %.2f] | %.2f %s [%.2f to %.2f] | %.2f [%.2f to %.2f] | %s |\n",
      f, b * k, u, bl * k, bh * k, q * k, u, ql * k, qh * k, r, rl, rh, g }'
}

echo "perf: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds" >&2
start_bare=() start_game=() start_ratio=()
for ((round = 0; round < rounds; ++round)); do
  b=$(seconds_per_launch "$bare" --frames 1)
  g=$(seconds_per_launch "$game" "${first_screen[@]}" --prefs "$prefs" --frames 1)
  start_bare+=("$b") start_game+=("$g") start_ratio+=("$(echo "$g $b" | ratio_of)")
done

declare -A frame_bare frame_game frame_ratio cpu_bare cpu_game cpu_ratio
for window in 540x960 1080x1920; do
  for ((round = 0; round < rounds; ++round)); do
    b=$(median_frame_ms "$bare" --window "$window" --frames "$frames" --stats)
    bc=$(cpu_ms_per_frame)
    g=$(median_frame_ms "$game" "${level1[@]}" --window "$window" --frames "$frames" --stats)
    gc=$(cpu_ms_per_frame)
    frame_bare[$window]+="$b " frame_game[$window]+="$g " frame_ratio[$window]+="$(echo "$g $b" | ratio_of) "
    cpu_bare[$window]+="$bc " cpu_game[$window]+="$gc " cpu_ratio[$window]+="$(echo "$gc $bc" | ratio_of) "
  done
done

# Fragments shaded a pixel, from Mesa's own pipeline counter: exact, whatever the machine's load.
# One line a presented frame; its value over the window's pixels. Lines of frames FROM..TO
# (counted from 1 like the engine's frames). The dump's first line is the second frame's count
# and a run's last frame is not dumped, so line i is frame i + 1 (the first frame, one line short,
# is never among them).
fragments_per_pixel() {  # window from to frames, then the command
  local window=$1 from=$2 to=$3 count=$4 dir
  shift 4
  dir=$(mktemp -d)
  # One frame more than asked, so that the last one asked for is dumped.
  env GALLIUM_HUD=ps-invocations GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR="$dir" \
    "$@" --window "$window" --frames "$((count + 1))" > /dev/null 2>&1
  awk -v pixels="$(( ${window%x*} * ${window#*x} ))" -v from="$from" -v to="$to" -v frames="$count" \
    '{ v[NR] = $1 } END { for (i = 1; i <= NR; ++i) { f = i + 1; if (f >= from && f <= to) printf "%.3f\n", v[i] / pixels } }' \
    "$dir/ps_invocations"
  rm -rf "$dir"
}
fragments_row() {  # figure, values (one a line), goal for the median, goal for the heaviest
  local s
  IFS='|' read -r -a s <<< "$(summary $2)"
  printf '| %s | %.2f | %.2f | %s | %s |\n' "$1" "${s[0]}" "${s[2]}" "$3" "$4"
}
# Where Level 1's solution reaches the goal: play before that frame, the result panel from it on.
goal_frame=$("$game" --headless "${level1[@]}" --frames 1500 --trace /dev/stdout 2> /dev/null |
  sed -n '/"event":"attempt"/s/.*"frame":\([0-9]*\).*/\1/p' | head -n 1)
goal_frame=${goal_frame:-170}
panel_frames=240
play_540=$(fragments_per_pixel 540x960 1 $((goal_frame - 1)) $((goal_frame - 1)) "$game" "${level1[@]}")
play_1080=$(fragments_per_pixel 1080x1920 1 $((goal_frame - 1)) $((goal_frame - 1)) "$game" "${level1[@]}")
panel_540=$(fragments_per_pixel 540x960 "$goal_frame" $((goal_frame + panel_frames)) $((goal_frame + panel_frames)) \
  "$game" "${level1[@]}")
panel_1080=$(fragments_per_pixel 1080x1920 "$goal_frame" $((goal_frame + panel_frames)) \
  $((goal_frame + panel_frames)) "$game" "${level1[@]}")
# The menus a player passes through, each over its first 2 s (the fade in and the screen at rest).
menu_frames=120
declare -A menu_fragments
for menu in MainMenu StageSelect LevelSelect; do
  menu_fragments[$menu]=$(fragments_per_pixel 540x960 1 "$menu_frames" "$menu_frames" "$game" --scene "Scenes/$menu" \
    --dt 0.0166667 --prefs "$prefs")
done

# A screen at rest: frames presented and CPU time (all threads) a second, over $rest_seconds
# seconds once the screen has settled ($settle_seconds after launch), ended with SIGTERM (a quit).
settle_seconds=3
rest_seconds=10
at_rest() {  # the command; prints "frames-a-second cpu-percent-of-one-core"
  local dir pid f0 f1 c0 c1 tick
  dir=$(mktemp -d)
  tick=$(getconf CLK_TCK)
  env GALLIUM_HUD=ps-invocations GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR="$dir" \
    "$@" > /dev/null 2>&1 &
  pid=$!
  sleep "$settle_seconds"
  f0=$(cat "$dir/ps_invocations" 2> /dev/null | wc -l) c0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep "$rest_seconds"
  f1=$(cat "$dir/ps_invocations" 2> /dev/null | wc -l) c1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  kill -TERM "$pid"
  wait "$pid" || true
  rm -rf "$dir"
  awk -v f="$((f1 - f0))" -v c="$((c1 - c0))" -v t="$tick" -v s="$rest_seconds" \
    'BEGIN { printf "%.1f %.2f", f / s, c * 100 / t / s }'
}
read -r rest_bare_frames rest_bare_cpu <<< "$(at_rest "$bare" --idle)"
read -r rest_game_frames rest_game_cpu <<< "$(at_rest "$game" "${first_screen[@]}" --prefs "$prefs")"

# The benchmark alternates the engine and Bullet alone itself and prints its own medians:
#   engine E us, bullet alone B us a step (...)
#   engine/bullet step cost ratio: R [middle half L to H]
bench_out=$("$bench" 2>/dev/null || true)
step_costs=$(sed -n 's/^engine \([0-9.]*\) us, bullet alone \([0-9.]*\) us a step.*/\2 µs | \1 µs/p' <<< "$bench_out")
step_ratio=$(sed -n 's/^engine\/bullet step cost ratio: \([0-9.]*\) \[middle half \([0-9.]*\) to \([0-9.]*\)\]/\1 [\2 to \3]/p' \
  <<< "$bench_out")

echo "| figure | bare window | Quillmere | ratio | goal |"
echo "|---|---|---|---|---|"
row "exec to first frame shown and exit (\`--frames 1\`, $first_name)" "${start_bare[*]}" "${start_game[*]}" \
  "${start_ratio[*]}" s 1 1.3
row "median frame, Level 1 solution playing, 540 x 960" "${frame_bare[540x960]}" "${frame_game[540x960]}" \
  "${frame_ratio[540x960]}" ms 1 "(a figure)"
row "median frame, the same at 1080 x 1920" "${frame_bare[1080x1920]}" "${frame_game[1080x1920]}" \
  "${frame_ratio[1080x1920]}" ms 1 "(a figure)"
echo "| engine step / Bullet-alone step (\`quillmere-bench\`, middle half) | ${step_costs:-?} | ${step_ratio:-?} | 1.10 |"

# The renderer's work without the machine's other load in it: CPU time a frame, all threads.
echo
echo "| CPU time a frame, all threads | bare window | Quillmere | ratio |"
echo "|---|---|---|---|"
for window in 540x960 1080x1920; do
  row "Level 1 solution playing, ${window/x/ x }" "${cpu_bare[$window]}" "${cpu_game[$window]}" \
    "${cpu_ratio[$window]}" ms 1 "" | sed "s/ |  |$/ |/"
done

echo
echo "| fragments shaded a pixel (Mesa's ps-invocations) | median | heaviest frame | goal | goal, heaviest |"
echo "|---|---|---|---|---|"
fragments_row "Level 1 solution playing (frames 2 to $((goal_frame - 1))), 540 x 960" "$play_540" 1.6 2.5
fragments_row "the same at 1080 x 1920" "$play_1080" 1.6 2.5
fragments_row "Level 1's result panel up (frames $goal_frame to $((goal_frame + panel_frames))), 540 x 960" \
  "$panel_540" "" 2.5
fragments_row "the same at 1080 x 1920" "$panel_1080" "" 2.5
for menu in MainMenu StageSelect LevelSelect; do
  fragments_row "$menu, frames 2 to $menu_frames, 540 x 960" "${menu_fragments[$menu]}" "" 2.5
done

echo
echo "| $first_name at rest, ${rest_seconds} s from ${settle_seconds} s after launch | bare window presenting nothing | Quillmere | goal |"
echo "|---|---|---|---|"
echo "| frames presented a second | $rest_bare_frames | $rest_game_frames | 0 |"
echo "| CPU time a second, all threads (% of one core) | $rest_bare_cpu | $rest_game_cpu | under 2 |"

# What must not get worse: headless speed against real time and headless peak memory.
headless=$( { /usr/bin/time -f "wall %e" "$game" --headless "${level1[@]}" --frames 30000 --stats; } 2>&1)
wall=$(sed -n 's/^wall \([0-9.]*\)$/\1/p' <<< "$headless")
peak=$(sed -n 's/.*peak_rss_mb=\([0-9.]*\).*/\1/p' <<< "$headless")
echo
awk -v w="$wall" -v p="$peak" 'BEGIN {
  printf "headless, Level 1 solution for 30000 frames (500 s of play): %.2f s, %.0fx real time, peak %s MB\n",
    w, 500 / (w > 0 ? w : 0.01), p }'
