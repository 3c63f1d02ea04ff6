#!/usr/bin/env bash
# Round trips to the Oracle server per call, and what they cost at a real network's latency: the
# real server (every service, the HTTP server) with the Oracle driver on the stand-in client
# library, which answers from a sandbox ERP with the demo data and waits 500 us per round trip
# (attach, logon, execute, fetch beyond the prefetched rows, commit, rollback, LOB calls). One
# session of the demo user; per workload one unmeasured second (the pool warm), 20 calls one
# after another for the round trips per call, then wrk at 8 connections. Prints one table:
#   workload  round trips/call  calls/s  p50 ms  p99 ms
# for GetDate, GET MovimentoEstoque/1, PUT MovimentoEstoque, PUT PedidoVenda (two items),
# AcceptDocumentoEntrada (README's document) and PUT PesagemAbate (a new animal each).
#
#   bench/oracle_round_trips.sh [build dir] [seconds per run] [microseconds per round trip]
#
# Defaults: build/release, 5 s, 500 us. A build folder not yet configured is configured Release;
# one that is keeps its configuration (the benchmarks are switched on).
# Needs wrk (scripts/install-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build_dir="${1:-$root/build/release}"
seconds="${2:-5}"
round_trip_us="${3:-500}"
connections=8

command -v wrk >/dev/null || { echo "wrk is missing: run scripts/install-deps.sh" >&2; exit 1; }
if [ -f "$build_dir/CMakeCache.txt" ]; then  # a build tree as it is configured, with the benchmarks
  cmake -S "$root" -B "$build_dir" -DVARONTE_BUILD_BENCH=ON >/dev/null
else
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARONTE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" -j2 --target oracle_standin_server
build="$(cd "$build_dir" && pwd)"
program="$build/bin/oracle_standin_server"

source "$here/headless_sandbox.sh"
port=$(free_port 8120)
headless_config "$port" "$here/slaughter_lot.sql"
(cd "$work" && VARONTE_STANDIN_ROUND_TRIP_US="$round_trip_us" exec "$program" "$work" "$port") \
  >"$work/server.log" 2>&1 &
pid=$!
wait_for_answer "$port" / || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
session=$(open_session "$port" /api/rest/TVaronte/GetDate)

round_trips() {  # the stand-in's count so far, printed by the server on SIGUSR1
  local before
  before=$(grep -c '^round trips' "$work/server.log" || true)
  kill -USR1 "$pid"
  for _ in $(seq 100); do
    [ "$(grep -c '^round trips' "$work/server.log" || true)" -gt "$before" ] && break
    sleep 0.05
  done
  grep '^round trips' "$work/server.log" | tail -1 | awk '{ print $3 }'
}
field() { sed -n "s|.*[ :]$1 \\([0-9.]*\\).*|\\1|p"; }

run=0
rows=()
# Round trips per call: CALLS calls one after another (each ends before the next starts), the
# stand-in's count over them. Args: METHOD PATH BODY CALLS; {n} in the body as in the wrk runs.
round_trips_per_call() {
  local method="$1" path="$2" body="$3" calls="$4" before after i
  before=$(round_trips)
  for i in $(seq "$calls"); do
    curl -s -o /dev/null -X "$method" -H "Pragma: dssession=$session" -H "Content-Type: application/json" \
      ${body:+-d "${body//\{n\}/$((run * 20000 + i))}"} "http://127.0.0.1:$port$path"
  done
  after=$(round_trips)
  awk -v d=$((after - before)) -v n="$calls" 'BEGIN { printf "%.1f", d / n }'
}

# One workload: LABEL METHOD PATH [BODY TEMPLATE]; {n} in the body is a number of the request's own.
measure() {
  local label="$1" method="$2" path="$3" body="${4:-}" out per_call
  run=$((run + 1))
  wrk -t 1 -c "$connections" -d 1s -s "$here/oracle_round_trips.lua" "http://127.0.0.1:$port" -- \
    "$session" "$method" "$path" $((run * 20000)) "$body" >/dev/null
  sleep 1  # the warm-up's last calls end
  run=$((run + 1))
  per_call=$(round_trips_per_call "$method" "$path" "$body" 20)
  run=$((run + 1))
  out=$(wrk -t 1 -c "$connections" -d "${seconds}s" --timeout 10s --latency -s "$here/oracle_round_trips.lua" \
    "http://127.0.0.1:$port" -- "$session" "$method" "$path" $((run * 20000)) "$body")
  sleep 1  # the calls in progress when wrk stopped end
  if [ "$(echo "$out" | sed -n 's/.* other \([0-9]*\).*/\1/p')" != 0 ]; then
    echo "$label: answers other than success:" >&2
    echo "$out" | grep -E "^(answers|first other)" >&2
    exit 1
  fi
  rows+=("$(printf "%-26s %16s %8s %7s %7s" "$label" "$per_call" \
    "$(echo "$out" | field requests/s)" "$(echo "$out" | field p50)" "$(echo "$out" | field p99)")")
  echo "${rows[-1]}"
}

movement='{"documento":"M{n}","operacao":"E","especie":"NF","codigo_almoxarifado":1,"codigo_material":1,'\
'"quantidade":2,"valor_unitario":3.5,"valor_total":7,"data_movimento":"2025-03-10 08:00:00"}'
order='{"numero_pedido":"W{n}","codigo_empresa":1,"codigo_cliente":1,"id_categoria_pedido":1,'\
'"numero_tabela_preco":10,"codigo_condicao_pagamento":30,"codigo_agente_vendas":1,"id_especie_cobranca":1,'\
'"data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 00:00:00","itens":['\
'{"codigo_produto":1001,"modo_embarque":"B","unidade_venda":"KG","quantidade":20,"valor_unitario":70},'\
'{"codigo_produto":1002,"modo_embarque":"B","unidade_venda":"KG","quantidade":15,"valor_unitario":55}]}'
document='{"codigo_empresa":1,"documento":{n},"emitente":"1","serie":"1","especie":"NF",'\
'"data_emissao":"2025-02-10 00:00:00","data_entrada":"2025-02-11 00:00:00",'\
'"modelo_documento":"01","id_categoria_entrada":1,"forma_emissao":"1","finalidade_emissao":"1",'\
'"participante_cnpj":"52819374000137","modalidade_frete":"0","forma_pagamento":"1",'\
'"total_produtos":100,"valor_total":100,'\
'"itens":[{"codigo_produto":1,"natureza_item":"M","ncm":"25010020","descricao":"SAL GROSSO",'\
'"quantidade":50,"unidade_medida":"KG","desconto":0,"valor_total":100,'\
'"valor_unitario":2,"cfop":1101,"icms_cst":"00","icms_reducao":0}]}'
weighing='{"cnpj_industria":"60491735000197","id_linha_producao":1,"data_abate":"2025-02-10","SIF":"1",'\
'"cnpj_produtor":"38572619000143","lote_abate":1,"sequencia_abate":{n},"banda":"A",'\
'"codigo_especie":"101","codigo_raca":"1","codigo_destino":"1","codigo_tipificacao":"2",'\
'"codigo_qualidade":"1","codigo_idade":"3","reclassificar":0,"peso_liquido_carcaca":130.5,'\
'"data_producao":"2025-02-10 09:00:00","serial_etiqueta_TR":"B{n}-TR","serial_etiqueta_DT":"B{n}-DT",'\
'"serial_etiqueta_PA":"B{n}-PA","peso_liquido_tr":65.5,"peso_liquido_dt":50.2,"peso_liquido_pa":14.8,'\
'"codigo_produto_tr":"TR01","codigo_produto_dt":"DT01","codigo_produto_pa":"PA01"}'

printf "%-26s %16s %8s %7s %7s\n" workload "round trips/call" "calls/s" "p50 ms" "p99 ms"
measure GetDate GET /api/rest/TVaronte/GetDate
measure "GET MovimentoEstoque/1" GET /api/rest/TEstoqueAPI/MovimentoEstoque/1
measure "PUT MovimentoEstoque" PUT /api/rest/TEstoqueAPI/MovimentoEstoque "$movement"
measure "PUT PedidoVenda" PUT /api/rest/TComercialAPI/PedidoVenda "$order"
measure "AcceptDocumentoEntrada" PUT /api/rest/TContabilAPI/DocumentoEntrada "$document"
measure "PUT PesagemAbate" POST /api/rest/TProducaoAPI/PesagemAbate "$weighing"
echo
echo "$round_trip_us us per round trip at the stand-in, $connections connections, wrk 1 thread, ${seconds} s per workload"
echo "after one unmeasured second of it; round trips/call: the stand-in's count over 20 calls sent one after another."
