#!/usr/bin/env bash
# Fails when a source file includes one of a layer above its own, or one beside it, or when code
# outside platform/ includes SDL, GL or Bullet. Checks the checkout it sits in, or the folder given;
# `--self-test` checks the check itself.
#
# The layers, bottom to top; a file may include files of its own folder and of the layers below.
# Folders on one line joined by spaces form one layer and may include each other; folders joined
# by " | " sit side by side and may not.
set -euo pipefail

# --self-test: the check must refuse a small tree with one wrong-way include and pass it mended.
if [[ "${1:-}" == "--self-test" ]]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/core" "$tree/level"
  echo '#include "level/flow.h"' >"$tree/core/score.h"
  echo '#include "core/score.h"' >"$tree/level/flow.h"
  if "$0" "$tree" 2>/dev/null; then
    echo "the layer check passed core/ including level/" >&2
    exit 1
  fi
  echo '#include <string>' >"$tree/core/score.h"
  "$0" "$tree"
  exit
fi

root="${1:-$(dirname "$0")/..}"
cd "$root"

layers=(
  "platform/system"
  # The engine: the Engine owns the physics world, the input and the UI event system, and their
  # components build on the scene's Component, so these folders use one another.
  "platform/scene platform/physics platform/ui platform/input platform/audio platform/engine"
  "platform/render"
  "platform/stand_in"
  "platform/runtime"
  # The browser's page, loop and storage, built for the browser alone.
  "platform/web"
  "core"
  "services"
  "actors | overlays | menus"
  "level"
  "app"
)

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

# Every folder holding sources must have a place in the layers.
while IFS= read -r dir; do
  dir="${dir#./}"
  [[ -n "$(folder_of "$dir/x")" ]] || fail "$dir/: a source folder outside the layers (add it to scripts/check-layers.sh)"
done < <(find platform core services actors overlays menus level app -type f \( -name '*.h' -o -name '*.cpp' \) \
  -printf '%h\n' 2>/dev/null | sort -u)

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
    to="$(folder_of "$target")"
    [[ -n "$to" && "$to" != "$from" ]] || continue
    if ((rank[$to] > rank[$from])); then
      fail "$file:$line: includes $target, a layer above $from/ (the layers are listed in scripts/check-layers.sh)"
    elif ((rank[$to] == rank[$from])) && [[ "${group[$to]}" != "${group[$from]}" ]]; then
      fail "$file:$line: includes $target: $to/ sits beside $from/, not below it"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find platform core services actors overlays menus level app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if ((failures > 0)); then
  echo "$failures include(s) against the layers" >&2
  exit 1
fi
