#!/usr/bin/env bash
# Load test of the HTTP server alone: wrk with 1, 32 and 256 keep-alive connections on
# loopback, then the server's peak resident memory.
#   bench/run_http_bench.sh [path/to/varonte-http-bench]
# Build the server in a Release tree with -DVARONTE_BUILD_BENCH=ON. DURATION (default 10s),
# PORT (default 18080) and IO_THREADS (default 1) can be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
server=${1:-build/release/bin/varonte-http-bench}
duration=${DURATION:-10s}
port=${PORT:-18080}
command -v wrk >/dev/null || { echo "wrk is missing: apt-get install -y wrk" >&2; exit 1; }
[ -x "$server" ] || { echo "no server at $server" >&2; exit 1; }

"$server" --port "$port" --io-threads "${IO_THREADS:-1}" >/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

# CPU time of the server (user + system, in clock ticks) so far.
server_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)

printf '%-12s %12s %10s %10s %16s\n' connections requests/s p50 p99 'server CPU/req'
for connections in 1 32 256; do
  threads=$(( connections < 2 ? 1 : 2 ))
  ticks_before=$(server_ticks)
  report=$(wrk -t"$threads" -c"$connections" -d"$duration" --latency "http://127.0.0.1:$port/bench")
  ticks=$(( $(server_ticks) - ticks_before ))
  requests=$(awk '/requests in/ {print $1}' <<<"$report")
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$report")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$report")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$report")
  cpu=$(awk -v t="$ticks" -v hz="$ticks_per_second" -v n="$requests" 'BEGIN {printf "%.1fus", t / hz * 1e6 / n}')
  errors=$(awk '/Socket errors|Non-2xx/ {print}' <<<"$report")
  printf '%-12s %12s %10s %10s %16s %s\n' "$connections" "$rps" "$p50" "$p99" "$cpu" "$errors"
done
echo "peak resident memory of the server: $(awk '/^VmHWM/ {print $2, $3}' "/proc/$pid/status")"
