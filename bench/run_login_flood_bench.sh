#!/usr/bin/env bash
# A client with an open session during a flood of wrong-password logins: varonte-api --headless
# on a sandbox ERP with the demo data, one session opened by the demo user, then wrk calling one
# method in that session without and with 64 more connections that send a wrong password on
# every request. Prints both requests/s figures of the session client, their ratio, and the
# database logins the flood's wrong passwords cost.
#
#   bench/run_login_flood_bench.sh [build dir] [seconds per run] [session connections]
#
# Defaults: build/release, 10 s, 16 connections. Build with -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
seconds="${2:-10}"
connections="${3:-16}"
path=/api/rest/TVaronte/SetEmpresa/01
port="${REST_BENCH_PORT:-8092}"

source "$here/headless_sandbox.sh"
headless_config "$port"
start_headless "$port"
session=$(open_session "$port" "$path")

session_rate() {
  wrk -t 2 -c "$connections" -d "${seconds}s" -s "$here/rest_session.lua" \
    "http://127.0.0.1:$port" -- "$session" "$path" | grep '^result:' | sed 's/^result: //'
}

refused_logins() {
  curl -s "http://127.0.0.1:$port/metrics" | sed -n 's/^varonte_database_logins_total{outcome="refused"} //p'
}

quiet=$(session_rate)
echo "session client, no flood:   $quiet"

wrong=$(printf 'SANDBOX:errada' | base64)
refused_before=$(refused_logins)
wrk -t 1 -c 64 -d "$((seconds + 4))s" -s "$here/login_flood.lua" "http://127.0.0.1:$port" -- "$wrong" "$path" \
  >"$work/flood.txt" 2>&1 &
flood=$!
also_stop=$flood
sleep 2
flooded=$(session_rate)
echo "session client, with flood: $flooded"
wait "$flood" || true
also_stop=""
echo "flood (64 connections):     $(grep '^result:' "$work/flood.txt" | sed 's/^result: //')"
echo "database logins refused during the flood ($((seconds + 4)) s): $(($(refused_logins) - refused_before))"

rate() { sed -n 's/^requests\/s \([0-9]*\).*/\1/p' <<<"$1"; }
awk -v a="$(rate "$flooded")" -v b="$(rate "$quiet")" 'BEGIN { printf "kept: %.0f%% of the requests/s without the flood\n", 100 * a / b }'
