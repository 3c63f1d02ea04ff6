#!/usr/bin/env bash
# Builds the server and runs it headless on the embedded sandbox ERP (port 8080 by default).
# Extra arguments go to the server, e.g. scripts/run.sh --port 9000
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARONTE_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j2 --target varonte-api
cd build/release/bin
[ -f config.ini ] || cp ../../../deploy/config.ini config.ini
exec ./varonte-api --headless "$@"
