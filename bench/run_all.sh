#!/usr/bin/env bash
# Every load figure of the server in one table, beside nginx serving a 32-byte JSON file in the
# same run: builds varonte-api in Release, starts it --headless on a sandbox ERP with the demo data
# (one session of the demo user) and an nginx of its own on a free port, then runs wrk (1 thread,
# keep-alive) at 1, 32 and 256 connections against
#   nginx                   a static 32-byte JSON file (the reference)
#   SetEmpresa              TVaronte/SetEmpresa/01, no database
#   GetDate                 TVaronte/GetDate: a database connection, role, national settings, a select
#   GET MovimentoEstoque/1  a stock movement read
#   PUT MovimentoEstoque    a new stock movement with a document of its own per request
# After each PUT run the database must hold exactly one movement per success answer the server
# gave (all of them reach wrk, but those in progress when wrk stops), no document twice; the
# script fails loudly otherwise. Busy answers (500 beyond 32 requests in progress) are counted
# by the server and shown beside the non-2xx answers wrk saw.
#
#   bench/run_all.sh [build dir] [seconds per run]
#
# Defaults: build/release, 3 s (the whole run takes some 2 minutes after the build). A folder
# holding only bin/ of an earlier build (a copy kept to compare before and after) is not built.
# Needs wrk and nginx (scripts/install-deps.sh installs both).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build_dir="${1:-$root/build/release}"
seconds="${2:-3}"
connection_counts=(1 32 256)

for tool in wrk nginx cmake; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
# A folder with bin/ of an earlier build but no build tree (a copy kept for a before/after
# comparison) is measured as it is.
if [ -f "$build_dir/CMakeCache.txt" ] || [ ! -x "$build_dir/bin/varonte-api" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARONTE_BUILD_BENCH=ON >/dev/null
  cmake --build "$build_dir" -j2 --target varonte-api
fi
build="$(cd "$build_dir" && pwd)"

source "$here/headless_sandbox.sh"

# nginx with a configuration of its own in $work, one worker, serving $work/nginx/answer.json.
start_nginx() {
  local port="$1" dir="$work/nginx"
  mkdir -p "$dir/logs"
  printf '{"status":"OK","message":"pong"}' >"$dir/answer.json"
  cat >"$dir/nginx.conf" <<CONF
$([ "$(id -u)" -eq 0 ] && echo "user root;")
worker_processes 1;
daemon off;
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events { worker_connections 2048; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$port;
    root $dir;
    location / { default_type application/json; }
  }
}
CONF
  nginx -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf" &
  nginx_pid=$!
  also_stop="$also_stop $nginx_pid"
  wait_for_answer "$port" /answer.json || { echo "nginx did not start" >&2; cat "$dir/logs/error.log" >&2; exit 1; }
}

port=$(free_port 8100)
headless_config "$port"
start_headless "$port"
nginx_port=$(free_port $((port + 1)))
start_nginx "$nginx_port"
session=$(open_session "$port" /api/rest/TVaronte/GetDate)

metric() {  # the server's value of one /metrics series, 0 when it has none yet
  curl -s "http://127.0.0.1:$port/metrics" | awk -v series="$1" '$1 == series { value = $2 } END { print value + 0 }'
}
peak_rss_mb() { awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
field() { sed -n "s|.*[ :]$1 \\([0-9.]*\\).*|\\1|p"; }  # a figure of a result or answers line

rows=()
declare -A reference_rate
# One wrk run: LABEL CONNECTIONS PROCESS URL SCRIPT ARGS...; adds a row to the table and leaves
# the output of wrk in $out.
measure() {
  local label="$1" connections="$2" process="$3" url="$4" script="$5" busy_before busy line rate ratio
  shift 5
  busy_before=$(metric varonte_busy_refusals_total)
  out=$(wrk -t 1 -c "$connections" -d "${seconds}s" --timeout 10s --latency -s "$here/$script" "$url" -- "$@")
  line=$(echo "$out" | grep '^result:')
  rate=$(echo "$line" | field requests/s)
  busy=$(( $(metric varonte_busy_refusals_total) - busy_before ))
  if [ "$label" = nginx ]; then reference_rate[$connections]=$rate; busy=-; fi
  ratio=$(awk -v r="$rate" -v n="${reference_rate[$connections]:-0}" 'BEGIN { printf "%.2f", (n > 0 ? r / n : 0) }')
  rows+=("$(printf "%-24s %5s %9s %8s %8s %8s %9s %6s %7s %6s %6s" "$label" "$connections" "$rate" \
    "$(echo "$line" | field p50)" "$(echo "$line" | field p99)" "$(echo "$line" | field max)" \
    "$(echo "$line" | field non-2xx)" "$busy" \
    "$(echo "$line" | field 'socket errors')" "$(peak_rss_mb "$process")" "$ratio")")
  echo "${rows[-1]}"
}

# An unmeasured second of GetDate and one of PUT at that many connections, so that the server
# has opened the database connections they need before the measured runs (a cold start shows in
# the first run's p99 otherwise). Writers waiting for their turn each hold a connection, so PUT
# opens more of them than reads do.
warm_up() {
  wrk -t 1 -c "$1" -d 1s -s "$here/rest_session.lua" "$base" -- "$session" /api/rest/TVaronte/GetDate >/dev/null
  wrk -t 1 -c "$1" -d 1s -s "$here/unique_writes.lua" "$base" -- "$session" PUT \
    /api/rest/TEstoqueAPI/MovimentoEstoque "W$1-" "$movement" >/dev/null
}

sql() { (cd "$work" && "$program" sql --config "$work/config.ini" --database BENCH "$1"); }
number_of() { sed -n "s/.*\"$1\":\\([0-9]*\\).*/\\1/p"; }

# The stock movements of one PUT run against the answers: every success answer the server gave
# has its movement, no document is stored twice, wrk saw no refusal and nothing but successes
# and busy answers.
check_movements() {
  local prefix="$1" connections="$2" served_before="$3" answers stored served created refused other
  for _ in $(seq 100); do  # the requests still in progress when wrk stopped
    [ "$(metric varonte_requests_in_progress)" = 0 ] && break
    sleep 0.1
  done
  answers=$(echo "$out" | grep '^answers:')
  created=$(echo "$answers" | field created)
  refused=$(echo "$answers" | field refused)
  other=$(echo "$answers" | field other)
  stored=$(sql "select count(*) n, count(distinct documento) d from norda_mat.conta_corrente_estoque where documento like '$prefix%'")
  served=$(( $(metric "$put_series") - served_before ))
  if [ "$(echo "$stored" | number_of n)" = "$served" ] && [ "$(echo "$stored" | number_of d)" = "$served" ] &&
     [ "$created" -le "$served" ] && [ "$served" -le $((created + connections)) ] &&
     [ "$refused" = 0 ] && [ "$other" = 0 ]; then
    echo "  consistent: $served movements for $served success answers of the server ($created reached wrk)"
  else
    echo "INCONSISTENT after PUT MovimentoEstoque at $connections connections:" >&2
    echo "  database $stored; success answers of the server $served; wrk: $answers" >&2
    echo "$out" | grep '^first other' >&2 || true
    exit 1
  fi
}

base="http://127.0.0.1:$port"
movement='{"documento":"{key}","operacao":"E","especie":"NF","codigo_almoxarifado":1,"codigo_material":1,'\
'"quantidade":2,"valor_unitario":3.5,"valor_total":7,"data_movimento":"2025-03-10 08:00:00"}'
put_series='varonte_requests_total{class="TEstoqueAPI",method="AcceptMovimentoEstoque",status="201"}'

printf "%-24s %5s %9s %8s %8s %8s %9s %6s %7s %6s %6s\n" workload conns "req/s" "p50 ms" "p99 ms" "max ms" \
  non-2xx busy "sock.err" "RSS MB" "/nginx"
for connections in "${connection_counts[@]}"; do
  measure nginx "$connections" "$(pgrep -P "$nginx_pid" | head -1)" "http://127.0.0.1:$nginx_port" \
    rest_session.lua - /answer.json
  warm_up "$connections"
  measure SetEmpresa "$connections" "$pid" "$base" rest_session.lua "$session" /api/rest/TVaronte/SetEmpresa/01
  measure GetDate "$connections" "$pid" "$base" rest_session.lua "$session" /api/rest/TVaronte/GetDate
  measure "GET MovimentoEstoque/1" "$connections" "$pid" "$base" rest_session.lua "$session" \
    /api/rest/TEstoqueAPI/MovimentoEstoque/1
  served_before=$(metric "$put_series")
  measure "PUT MovimentoEstoque" "$connections" "$pid" "$base" unique_writes.lua "$session" PUT \
    /api/rest/TEstoqueAPI/MovimentoEstoque "R$connections-" "$movement"
  check_movements "R$connections-" "$connections" "$served_before"
done

echo
echo "wrk 1 thread, keep-alive, ${seconds} s per run after one unmeasured second each of GetDate and PUT; busy: the server's busy answers (500) during the run;"
echo "RSS: peak resident memory of the process so far; /nginx: requests/s over nginx's at the same connections."
printf "%-24s %5s %9s %8s %8s %8s %9s %6s %7s %6s %6s\n" workload conns "req/s" "p50 ms" "p99 ms" "max ms" \
  non-2xx busy "sock.err" "RSS MB" "/nginx"
printf "%s\n" "${rows[@]}"
