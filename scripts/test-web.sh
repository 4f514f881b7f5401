#!/usr/bin/env bash
# The web build in a real browser (make test-web): serves BUILD/site on 127.0.0.1 and drives
# Debian's headless Chromium with puppeteer-core (tests/web, versions pinned by its lock file).
# Needs the native binary too, for the reference trace.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web_build="$(cd "${1:-build-web}" && pwd)"
native_build="${NATIVE_BUILD:-$root/build}"
make -C "$root" --no-print-directory build BUILD="$native_build" > /dev/null

tests="$root/tests/web"
# puppeteer-core as the lock file pins it, installed again only when the lock file changed.
if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json" 2> /dev/null; then
  (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json"
fi

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/python3 "$root/scripts/web_server.py" "$web_build/site" "$port" &
server=$!
trap 'kill $server 2> /dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2> /dev/null && break
  sleep 0.1
done
# The library recipe's own checks (a failing step named, a lock on the cache), on the cache's sources.
cache="${QUILLMERE_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere/wasm-libs}"
recipe=0
"$tests/web_libs_test.sh" "$cache/sources" || recipe=$?
node "$tests/web_test.mjs" --url "http://127.0.0.1:$port/" --native "$native_build/quillmere" --assets "$root/assets" \
  --site "$web_build/site" --out "$web_build/test-web"
[ "$recipe" -eq 0 ]
