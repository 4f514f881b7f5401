#!/usr/bin/env bash
# Fails when a source file includes one of a layer above its own or one beside it, when two source
# files include each other (a.cpp includes b.h and b.cpp a.h, or two headers each other), or when
# code outside platform/ includes SDL, GL or Bullet. Checks the checkout it sits in, or the folder
# given.
#
#   scripts/check-layers.sh [ROOT]               the includes
#   scripts/check-layers.sh --links BUILD [ROOT] the built objects: a symbol an object of one layer
#                                                uses that only objects of layers above it (or
#                                                beside it) define, a call no include shows
#   scripts/check-layers.sh --self-test          each refusal shown on a tiny tree, and its mend
#
# The layers, bottom to top; a file may include files of its own folder and of the layers below.
# Folders joined by " | " sit side by side: neither may include the other.
set -euo pipefail

layers=(
  # The ground everything uses: clock, log, preferences, trace, the backend's interface.
  "platform/system"
  # Objects, components, scenes and the frame context a scene is run with.
  "platform/scene"
  "platform/input"
  # The subsystems; their components build on the scene's Component.
  "platform/physics | platform/audio | platform/ui"
  "platform/render"
  # The one file a platform behind the backend interface: the desktop window, the browser's canvas.
  "platform/backend"
  # The loop over every subsystem: the Engine, its registrations, the sandbox.
  "platform/engine"
  # What drives a running engine from outside: replays; the platform services' stand-ins.
  "platform/replay | platform/stand_in"
  "platform/runtime"
  # The browser's page, loop and storage, built for the browser alone.
  "platform/web"
  "core"
  "services"
  "actors | overlays | menus"
  "level"
  "app"
)

# Pairs of sources (paths without .h/.cpp) that may include each other, and why.
mutual_allowed=(
  # The entrance hands the ball to its exit (UsePortal); the exit asks the entrance how fast the
  # journey it started runs (AnimationTimingSpeed, GetAnimationVelocity, its side).
  "actors/portal_blue_behaviour actors/portal_orange_behavior"
)

self_test() {
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  # Each case: the check must refuse the tree naming the fault, then pass it mended.
  refused() {
    local what="$1" expect="$2"
    shift 2
    local out
    if out="$("$0" "$@" 2>&1)"; then
      echo "the layer check passed $what" >&2
      exit 1
    fi
    if [[ "$out" != *"$expect"* ]]; then
      echo "the layer check refused $what without saying \"$expect\":" >&2
      echo "$out" >&2
      exit 1
    fi
  }
  passed() {
    local what="$1"
    shift
    "$0" "$@" >/dev/null || {
      echo "the layer check refused $what" >&2
      exit 1
    }
  }

  mkdir -p "$tree/core" "$tree/level" "$tree/actors" "$tree/overlays"
  echo '#include "level/flow.h"' >"$tree/core/score.h"
  echo '#include "core/score.h"' >"$tree/level/flow.h"
  refused "core/ including level/" "core/score.h:1: includes level/flow.h, a layer above core/" "$tree"
  echo '#include <string>' >"$tree/core/score.h"
  passed "core/ no longer including level/" "$tree"

  echo '#include "overlays/panel.h"' >"$tree/actors/ball.h"
  echo '#pragma once' >"$tree/overlays/panel.h"
  refused "actors/ including overlays/" "overlays/ sits beside actors/" "$tree"
  echo '#include "core/score.h"' >"$tree/actors/ball.h"
  passed "actors/ including core/ instead of overlays/" "$tree"

  printf '#include "core/timer.h"\n' >"$tree/core/clock.cpp"
  printf '#pragma once\n' >"$tree/core/clock.h"
  printf '#include "core/clock.h"\n' >"$tree/core/timer.cpp"
  printf '#pragma once\n' >"$tree/core/timer.h"
  refused "core/clock.cpp and core/timer.cpp including each other" \
    "core/clock and core/timer include each other" "$tree"
  printf '#include "core/clock.h"\n' >"$tree/core/clock.cpp"
  passed "core/timer.cpp alone including core/clock.h" "$tree"

  # Game code that names a platform stand-in is refused; the platform's runtime, which installs
  # the stand-ins, may name them.
  mkdir -p "$tree/services" "$tree/platform/runtime"
  echo '#include "platform/stand_in/ads_stand_in.h"' >"$tree/services/ads.cpp"
  echo '#include "platform/stand_in/ads_stand_in.h"' >"$tree/platform/runtime/services.cpp"
  refused "services/ including platform/stand_in/" "game code reaches the platform's services through platform/system" "$tree"
  echo '#include "platform/system/ads.h"' >"$tree/services/ads.cpp"
  passed "services/ including the ads interface instead" "$tree"

  # The link check: core/ calls a function that only level/ defines, declared by hand.
  local objects="$tree/build/CMakeFiles/game.dir"
  mkdir -p "$objects/core" "$objects/level"
  printf 'int LevelCount();\nint Stars() { return LevelCount() * 3; }\n' >"$tree/core/stars.cpp"
  printf 'int LevelCount() { return 48; }\n' >"$tree/level/levels.cpp"
  c++ -c "$tree/core/stars.cpp" -o "$objects/core/stars.cpp.o"
  c++ -c "$tree/level/levels.cpp" -o "$objects/level/levels.cpp.o"
  refused "core/ calling a function of level/" \
    "core/stars.cpp.o uses LevelCount(), defined in level/" --links "$tree/build" "$tree"
  mv "$tree/level/levels.cpp" "$tree/core/levels.cpp"
  rm "$objects/level/levels.cpp.o"
  c++ -c "$tree/core/levels.cpp" -o "$objects/core/levels.cpp.o"
  passed "core/ calling a function of its own folder" --links "$tree/build" "$tree"
  echo "the layer check refuses an upward, a beside, a mutual include, a stand-in named by game code and an upward call"
}

if [[ "${1:-}" == "--self-test" ]]; then
  self_test
  exit
fi

build=""
if [[ "${1:-}" == "--links" ]]; then
  build="$(realpath "${2:?--links needs the build folder}")"
  shift 2
fi
checkout="$(realpath "$(dirname "$0")/..")"
root="$(realpath "${1:-$checkout}")"
cd "$root"

declare -A rank group
for i in "${!layers[@]}"; do
  line="${layers[$i]}"
  if [[ "$line" == *"|"* ]]; then
    for folder in ${line//|/ }; do
      rank[$folder]=$i
      group[$folder]=$folder
    done
  else
    for folder in $line; do
      rank[$folder]=$i
      group[$folder]=$i
    done
  fi
done

# The layer folder a repository path lies in (the longest listed prefix), or empty.
folder_of() {
  local path="$1" best="" folder
  for folder in "${!rank[@]}"; do
    if [[ "$path" == "$folder/"* && ${#folder} -gt ${#best} ]]; then best="$folder"; fi
  done
  printf '%s' "$best"
}

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

sources() {
  find platform core services actors overlays menus level app -type f \( -name '*.h' -o -name '*.cpp' \) \
    "$@" 2>/dev/null | sort
}

check_links() {
  local object source folder
  # One line a symbol: D (defined) or U (used), the folder, the object's source, the symbol
  # (mangled, so that it has no spaces; c++filt turns the report readable).
  local symbols
  symbols="$(mktemp)"
  while IFS= read -r object; do
    source="${object#"$build"/CMakeFiles/*.dir/}"
    source="${source%.o}"
    # An object left from a source since moved or gone is no longer linked.
    [[ -f "$source" ]] || continue
    folder="$(folder_of "$source")"
    [[ -n "$folder" ]] || continue
    nm --defined-only "$object" | awk -v f="$folder" -v o="$source.o" 'NF == 3 && $2 ~ /^[A-Z]$/ { print "D", f, o, $3 }'
    nm --undefined-only "$object" | awk -v f="$folder" -v o="$source.o" '$1 == "U" { print "U", f, o, $2 }'
  done < <(find "$build/CMakeFiles" -path '*.dir/*' -name '*.o' | sort) >"$symbols"
  if [[ ! -s "$symbols" ]]; then
    rm -f "$symbols"
    fail "$build: no object files of the layers' sources (build first)"
    return
  fi
  local folders=""
  for folder in "${!rank[@]}"; do folders+="$folder ${rank[$folder]} ${group[$folder]};"; done
  local report
  report="$(awk -v table="$folders" '
    BEGIN {
      n = split(table, rows, ";")
      for (i = 1; i <= n; i++) if (split(rows[i], cell, " ") == 3) { rank[cell[1]] = cell[2]; group[cell[1]] = cell[3] }
    }
    function may_use(from, to) {
      return from == to || rank[to] < rank[from] || (rank[to] == rank[from] && group[to] == group[from])
    }
    $1 == "D" { if (!(($4, $2) in defined)) { defined[$4, $2] = 1; definers[$4] = definers[$4] " " $2 } }
    $1 == "U" { uses[++count] = $2 " " $3 " " $4 }
    END {
      for (i = 1; i <= count; i++) {
        split(uses[i], use, " ")
        if (!(use[3] in definers)) continue
        n = split(substr(definers[use[3]], 2), folders, " ")
        ok = 0
        for (j = 1; j <= n; j++) if (may_use(use[1], folders[j])) ok = 1
        if (ok || seen[use[2], use[3]]++) continue
        where = ""
        for (j = 1; j <= n; j++) where = where (j > 1 ? ", " : "") folders[j] "/"
        print use[2] " uses " use[3] ", defined in " where
      }
    }' "$symbols" | sort)"
  rm -f "$symbols"
  [[ -z "$report" ]] && return
  while IFS= read -r line; do
    fail "$(c++filt <<<"$line")"
  done <<<"$report"
}

if [[ -n "$build" ]]; then
  check_links
  if ((failures > 0)); then
    echo "$failures call(s) into a layer above or beside (the layers are listed in scripts/check-layers.sh)" >&2
    exit 1
  fi
  exit 0
fi

# Every folder holding sources must have a place in the layers.
while IFS= read -r dir; do
  dir="${dir#./}"
  [[ -n "$(folder_of "$dir/x")" ]] || fail "$dir/: a source folder outside the layers (add it to scripts/check-layers.sh)"
done < <(sources -printf '%h\n' | sort -u)

# Which source includes which (paths without .h/.cpp), for the mutual check: the first line each.
declare -A includes
while IFS= read -r file; do
  file="${file#./}"
  from="$(folder_of "$file")"
  [[ -n "$from" ]] || continue
  while IFS= read -r hit; do
    line="${hit%%:*}"
    [[ "$hit" =~ include[[:space:]]*[\<\"]([^\"\>]+) ]] || continue
    target="${BASH_REMATCH[1]}"
    if [[ "$from" != platform/* ]] && [[ "$target" =~ ^(SDL|GL|GLES|EGL|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics)[^/]*(/|\.h$) ]]; then
      fail "$file:$line: includes <$target>: only platform/ sees SDL, GL and Bullet"
      continue
    fi
    # The game reaches the platform's services through their interfaces in platform/system, and
    # platform/runtime installs the stand-ins behind them, so that a real platform's services can
    # take their place: no game code names a stand-in.
    if [[ "$from" != platform/* && "$target" == platform/stand_in/* ]]; then
      fail "$file:$line: includes $target: game code reaches the platform's services through platform/system, never a stand-in"
    fi
    to="$(folder_of "$target")"
    [[ -n "$to" ]] || continue
    if [[ "$to" != "$from" ]]; then
      if ((rank[$to] > rank[$from])); then
        fail "$file:$line: includes $target, a layer above $from/ (the layers are listed in scripts/check-layers.sh)"
      elif ((rank[$to] == rank[$from])) && [[ "${group[$to]}" != "${group[$from]}" ]]; then
        fail "$file:$line: includes $target: $to/ sits beside $from/, not below it"
      fi
    fi
    # Keyed by the including file's kind: two sources, or two headers, including each other.
    a="${file%.*}" b="${target%.*}" kind="${file##*.}"
    [[ "$a" == "$b" || -n "${includes["$kind:$a>$b"]:-}" ]] || includes["$kind:$a>$b"]="$file:$line"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(sources)

declare -A allowed
for pair in "${mutual_allowed[@]}"; do
  read -r a b <<<"$pair"
  allowed["$a>$b"]=1
  allowed["$b>$a"]=1
done
for edge in "${!includes[@]}"; do
  kind="${edge%%:*}" pair="${edge#*:}"
  a="${pair%%>*}" b="${pair#*>}"
  [[ "$a" < "$b" && -n "${includes["$kind:$b>$a"]:-}" && -z "${allowed[$pair]:-}" ]] || continue
  fail "$a and $b include each other (${includes[$edge]}, ${includes["$kind:$b>$a"]}): one of them should not need the other"
done

if ((failures > 0)); then
  echo "$failures include(s) against the layers" >&2
  exit 1
fi
