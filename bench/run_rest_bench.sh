#!/usr/bin/env bash
# Load test of a session-bound REST call without database (TVaronte.SetEmpresa) with wrk at 1, 32
# and 256 keep-alive connections; prints requests/s, p50/p99 latency and the server's peak RSS.
#
#   bench/run_rest_bench.sh [build dir] [seconds per run]
#
# Uses the build's varonte-api (--headless) when it exists, else bench/rest_bench_server
# (configure with -DVARONTE_BUILD_BENCH=ON). Build with -DCMAKE_BUILD_TYPE=Release for figures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
seconds="${2:-10}"
port="${REST_BENCH_PORT:-8091}"
threads="${REST_BENCH_THREADS:-2}"

if [ -x "$build/bin/varonte-api" ]; then
  server=("$build/bin/varonte-api" --headless --port "$port")
elif [ -x "$build/bin/rest_bench_server" ]; then
  server=("$build/bin/rest_bench_server" "$port")
else
  echo "Neither $build/bin/varonte-api nor $build/bin/rest_bench_server exists" >&2
  exit 1
fi

"${server[@]}" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done

# One session, opened once with basic authentication; every request of the runs names it.
session=$(curl -s -D - -o /dev/null -u bench:bench "http://127.0.0.1:$port/api/rest/TVaronte/SetEmpresa/01" |
  tr -d '\r' | sed -n 's/^Pragma: dssession=\([^,]*\),.*/\1/ip')
if [ -z "$session" ]; then
  echo "No session was opened" >&2
  exit 1
fi

for connections in 1 32 256; do
  t=$threads
  [ "$connections" -lt "$t" ] && t=$connections
  printf "%4d connections: " "$connections"
  wrk -t "$t" -c "$connections" -d "${seconds}s" --latency -s "$here/rest_session.lua" \
    "http://127.0.0.1:$port" -- "$session" | grep '^result:' | sed 's/^result: //'
done
echo "peak RSS of the server: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"
