#!/usr/bin/env bash
# Session churn: clients that send basic credentials on every request and never send the
# session identifier back open a new session per request. varonte-api --headless on a sandbox
# ERP with the demo data takes that many session-opening requests (default 200,000, over 8
# keep-alive connections); prints the server's resident memory before and after, its peak, and
# the open sessions the table holds at most ([Server] MaxSessions).
#
#   bench/run_session_churn_bench.sh [build dir] [requests] [MaxSessions]
#
# Build with -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
requests="${2:-200000}"
max_sessions="${3:-}"
port="${REST_BENCH_PORT:-8093}"
connections=8

source "$here/headless_sandbox.sh"
headless_config "$port"
[ -z "$max_sessions" ] || sed -i "/^Port=/a MaxSessions=$max_sessions" "$work/config.ini"
start_headless "$port"
open_session "$port" /api/rest/TVaronte/SetEmpresa/01 >/dev/null

rss() { awk -v key="$1" '$1 == key":" {print $2 / 1024 " MB"}' "/proc/$pid/status"; }
echo "resident memory before: $(rss VmRSS)"
credentials=$(printf 'SANDBOX:sandbox' | base64)
wrk -t 1 -c "$connections" -d 3600s -s "$here/session_churn.lua" "http://127.0.0.1:$port" \
  -- "$credentials" "$requests" | grep '^result:' | sed 's/^result: /churn: /'
echo "resident memory after:  $(rss VmRSS)  (peak $(rss VmHWM))"
echo "open sessions: $(curl -s "http://127.0.0.1:$port/metrics" | sed -n 's/^varonte_sessions_open //p')"
