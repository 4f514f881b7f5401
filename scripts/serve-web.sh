#!/usr/bin/env bash
# Serves the web build's folder on 127.0.0.1 and prints the address (Ctrl-C stops it).
set -euo pipefail
site="${1:-build-web/site}"
port="${2:-8765}"
echo "Quillmere: http://127.0.0.1:$port/"
exec /usr/bin/python3 "$(dirname "$0")/web_server.py" "$site" "$port"
