#!/usr/bin/env bash
# The library recipe's own behaviour, without building anything: a compiler that refuses every
# file stands in for emcc, over the real source tarballs of the cache. A failing step must be
# named, and two builds sharing one cache must take turns instead of removing each other's half-
# built folder.
#
#   web_libs_test.sh SOURCES   (the cache's sources folder, filled by a real build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sources="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quillmere-web-libs-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/cache/sources" "$scratch/tmp"
for tarball in "$sources"/*.orig.tar.*; do ln -s "$tarball" "$scratch/cache/sources/"; done
cat > "$scratch/bin/emcc" << 'STUB'
#!/bin/sh
if [ "$1" = "--version" ]; then echo "emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()"; exit 0; fi
sleep "${STUB_SECONDS:-0}"
echo "stand-in emcc: refusing $*" >&2
exit 1
STUB
chmod +x "$scratch/bin/emcc"

failures=0
check() {
  if [ "$1" = 0 ]; then echo "ok   $2"; else
    echo "FAIL $2"
    sed 's/^/       /' "$3" | tail -8
    failures=$((failures + 1))
  fi
}
run() { PATH="$scratch/bin:$PATH" QUILLMERE_WASM_CACHE="$scratch/cache" TMPDIR="$scratch/tmp" JOBS=1 "$root/scripts/web-libs.sh"; }

# A failing step is named: the library, the line and the command.
status=0
run > /dev/null 2> "$scratch/one.log" || status=$?
named=1
[ "$status" -ne 0 ] && grep -q "web-libs: failed while building zlib, line [0-9]*: emcc " "$scratch/one.log" && named=0
check "$named" "the library recipe names a failing step (zlib, its line and command)" "$scratch/one.log"

# Two at once: the second waits for the first, and each fails on its own compiler, not on a
# folder the other removed.
STUB_SECONDS=2 run > /dev/null 2> "$scratch/first.log" &
first=$!
sleep 0.5
STUB_SECONDS=0 run > /dev/null 2> "$scratch/second.log" || true
wait "$first" || true
took_turns=1
grep -q "another build of the libraries is running; waiting for it" "$scratch/second.log" &&
  grep -q "failed while building zlib" "$scratch/first.log" && grep -q "failed while building zlib" "$scratch/second.log" &&
  ! grep -qi "no such file" "$scratch/first.log" "$scratch/second.log" && took_turns=0
cat "$scratch/first.log" "$scratch/second.log" > "$scratch/both.log"
check "$took_turns" "two builds of the libraries on one cache take turns" "$scratch/both.log"
exit "$failures"
