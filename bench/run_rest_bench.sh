#!/usr/bin/env bash
# Load test of session-bound REST calls through the whole stack: varonte-api --headless on a
# sandbox ERP built from the ERP definition and demo data in a temporary folder, one session
# opened once with basic authentication, then wrk with keep-alive connections calling one method
# in that session. Prints requests/s, p50/p99 latency and the server's peak RSS.
#
#   bench/run_rest_bench.sh [build dir] [seconds per run] [path] [connections ...]
#
# Defaults: build/release, 10 s, /api/rest/TVaronte/SetEmpresa/01 (no database), 1 32 256.
# A database read, where every request opens its own database connection (login, role,
# national settings), e.g.:  bench/run_rest_bench.sh build/release 10 /api/rest/TVaronte/GetDate 32
# REST_BENCH_TLS=1 serves HTTPS too (a self-signed certificate made with the openssl command) and
# runs each connection count over plain HTTP and then over HTTPS, in the same session, with the
# ratio of the two; wrk keeps its connections alive, so the figures are of calls, not handshakes.
# Build varonte-api with -DCMAKE_BUILD_TYPE=Release for figures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
seconds="${2:-10}"
path="${3:-/api/rest/TVaronte/SetEmpresa/01}"
shift $(( $# < 3 ? $# : 3 ))
if [ $# -gt 0 ]; then connection_counts=("$@"); else connection_counts=(1 32 256); fi
port="${REST_BENCH_PORT:-8091}"
tls_port="${REST_BENCH_TLS_PORT:-8092}"
threads="${REST_BENCH_THREADS:-2}"
tls="${REST_BENCH_TLS:-0}"

source "$here/headless_sandbox.sh"
headless_config "$port"
if [ "$tls" = 1 ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=localhost \
    -keyout "$work/server.key" -out "$work/server.crt" 2>/dev/null
  sed -i "/^Port=/a TlsPort=$tls_port\nTlsCertificate=server.crt\nTlsKey=server.key" "$work/config.ini"
fi

start_headless "$port"
# One session, opened by the demo user; its login is checked against the database once.
session=$(open_session "$port" "$path")
echo "$path answers: $(curl -s -H "Pragma: dssession=$session" "http://127.0.0.1:$port$path")"

# One wrk run; prints its result line and leaves requests/s in $rate.
run_wrk() {
  local base="$1" connections="$2" t=$threads result
  [ "$connections" -lt "$t" ] && t=$connections
  result=$(wrk -t "$t" -c "$connections" -d "${seconds}s" --latency -s "$here/rest_session.lua" \
    "$base" -- "$session" "$path" | grep '^result:' | sed 's/^result: //')
  echo "$result"
  rate=$(echo "$result" | awk '{print $2}')
}

for connections in "${connection_counts[@]}"; do
  printf "%4d connections, http:  " "$connections"
  run_wrk "http://127.0.0.1:$port" "$connections"
  if [ "$tls" = 1 ]; then
    plain_rate=$rate
    printf "%4d connections, https: " "$connections"
    run_wrk "https://127.0.0.1:$tls_port" "$connections"
    awk -v h="$rate" -v p="$plain_rate" 'BEGIN { printf "      https/http: %.2f\n", (p > 0 ? h / p : 0) }'
  fi
done
echo "peak RSS of the server: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"
