#!/usr/bin/env bash
# Load test of the production service's slaughter weighing through the whole stack: varonte-api
# --headless on a sandbox ERP (definition, demo data and a slaughter lot of 2025-02-10 with
# 999,999 animals received) in a temporary folder, one session of the demo user, then wrk posting
# the weighing of a new animal per request, beside the reference TVaronte/GetDate (a database
# read) measured in the same run. Afterwards it checks the database: every success answer has
# exactly its rows (weighing, slaughter record, three cut pieces, import row) and one "OK" log
# entry, and nothing else was written.
#
#   bench/run_production_bench.sh [build dir] [seconds] [connections]
#
# Defaults: build/release, 30 s, 32 connections. Build varonte-api with -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
seconds="${2:-30}"
connections="${3:-32}"
port="${PRODUCTION_BENCH_PORT:-8092}"
threads="${PRODUCTION_BENCH_THREADS:-2}"

source "$here/headless_sandbox.sh"
headless_config "$port" "$here/slaughter_lot.sql"
start_headless "$port"
session=$(open_session "$port" /api/rest/TVaronte/GetDate)

sql() { "$program" sql --config "$work/config.ini" --database BENCH "$1"; }
log_before=$(sql "select count(*) n from norda_mat.integracao_log")

printf "reference GetDate,   %d connections: " "$connections"
wrk -t "$threads" -c "$connections" -d "${seconds}s" --latency -s "$here/rest_session.lua" \
  "http://127.0.0.1:$port" -- "$session" /api/rest/TVaronte/GetDate | grep '^result:' | sed 's/^result: //'
printf "PesagemAbate POST,   %d connections: " "$connections"
result=$(wrk -t "$threads" -c "$connections" -d "${seconds}s" --timeout 30s --latency -s "$here/production_weighing.lua" \
  "http://127.0.0.1:$port" -- "$session" | grep '^result:' | sed 's/^result: //')
echo "$result"
successes=$(echo "$result" | sed -n 's/.*success \([0-9]*\).*/\1/p')

# Requests still running when wrk stopped (their answers are not counted) finish first; then
# what the database holds for the lot, and the log entries written since the start.
sleep 5
echo "success answers: $successes"
echo "rows of the lot: $(sql "select (select count(*) from norda_pec.carcaca_pesagem where id_lote_abate = 990) pesagens,
  (select count(*) from norda_pec.registro_abate where id_lote_abate = 990) registros,
  (select count(*) from norda_pcp.quarteio_importacao q, norda_pec.carcaca_pesagem c
    where q.id_carcaca_pesagem = c.id_carcaca_pesagem and c.id_lote_abate = 990) pecas,
  (select count(*) from norda_pec.carcaca_pesagem_importacao i, norda_pec.carcaca_pesagem c
    where i.id_carcaca_pesagem = c.id_carcaca_pesagem and c.id_lote_abate = 990) importacoes from dual")"
echo "log entries: $(sql "select situacao, count(*) n from norda_mat.integracao_log group by situacao") (before: $log_before)"
echo "peak RSS of the server: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"
