#!/usr/bin/env bash
# Write load test of TComercialAPI's sales orders through the whole stack: varonte-api --headless
# on a sandbox ERP built from the ERP definition and demo data in a temporary folder, one session
# opened with the demo user, then wrk with keep-alive connections creating orders of two items,
# each with its own order number. Afterwards the database must hold exactly one order per
# success answer (plus the requests still in progress when wrk stops, whose answers wrk drops),
# each with its two items, and no answer may be anything but a success or a
# failure response object. A read of TVaronte/GetDate (its own database connection per request,
# as every order has) runs in the same session as the reference.
#
#   bench/run_order_bench.sh [build dir] [seconds] [connections]
#
# Defaults: build/release, 30 s, 32 connections. Build with -DCMAKE_BUILD_TYPE=Release for figures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
seconds="${2:-30}"
connections="${3:-32}"
port="${ORDER_BENCH_PORT:-8092}"
threads="${ORDER_BENCH_THREADS:-2}"

source "$here/headless_sandbox.sh"
headless_config "$port"
start_headless "$port"
reference=/api/rest/TVaronte/GetDate
session=$(open_session "$port" "$reference")

t=$threads
[ "$connections" -lt "$t" ] && t=$connections
printf "reference %s, %d connections, 10 s: " "$reference" "$connections"
wrk -t "$t" -c "$connections" -d 10s --latency -s "$here/rest_session.lua" \
  "http://127.0.0.1:$port" -- "$session" "$reference" | grep '^result:' | sed 's/^result: //'

echo "PUT TComercialAPI/PedidoVenda, $connections connections, $seconds s:"
# A generous time-out: an answer wrk gave up on would leave an order without its success answer.
order='{"numero_pedido":"{key}","codigo_empresa":1,"codigo_cliente":1,"id_categoria_pedido":1,'\
'"numero_tabela_preco":10,"codigo_condicao_pagamento":30,"codigo_agente_vendas":1,"id_especie_cobranca":1,'\
'"data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 00:00:00","itens":['\
'{"codigo_produto":1001,"modo_embarque":"B","unidade_venda":"KG","quantidade":20,"valor_unitario":70},'\
'{"codigo_produto":1002,"modo_embarque":"B","unidade_venda":"KG","quantidade":15,"valor_unitario":55}]}'
out=$(wrk -t "$t" -c "$connections" -d "${seconds}s" --timeout 30s --latency -s "$here/unique_writes.lua" \
  "http://127.0.0.1:$port" -- "$session" PUT /api/rest/TComercialAPI/PedidoVenda W "$order")
echo "$out" | grep -E '^(result|answers|first other)' | sed 's/^result: /  /; s/^/  /'
created=$(echo "$out" | sed -n 's/^answers: created \([0-9]*\).*/\1/p')
other=$(echo "$out" | sed -n 's/^answers: .*other \([0-9]*\).*/\1/p')

sleep 2  # requests still in progress when wrk stopped are finished by the server
# The database after the run: orders of this run, their items, orders without exactly two items.
sql() { (cd "$work" && "$program" sql --config "$work/config.ini" --database BENCH "$1"); }
orders=$(sql "select count(*) n from norda_ven.pedido where numero_pedido like 'W%'" | sed 's/[^0-9]//g')
items=$(sql "select count(*) n from norda_ven.item_pedido i, norda_ven.pedido p where i.sequencial_pedido = p.sequencial_pedido and p.numero_pedido like 'W%'" | sed 's/[^0-9]//g')
incomplete=$(sql "select count(*) n from norda_ven.pedido p where p.numero_pedido like 'W%' and (p.fechado <> 1 or 2 <> (select count(*) from norda_ven.item_pedido i where i.sequencial_pedido = p.sequencial_pedido))" | sed 's/[^0-9]//g')
echo "database: orders $orders  items $items  orders not closed or without their two items $incomplete"
# wrk drops the answers of the requests in progress when it stops (at most one per connection):
# those orders are stored without a counted success answer.
unanswered=$((orders - created))
if [ "$unanswered" -ge 0 ] && [ "$unanswered" -le "$connections" ] && [ "$items" = "$((2 * orders))" ] &&
   [ "$incomplete" = "0" ] && [ "$other" = "0" ]; then
  echo "consistent: one closed order with its two items per success answer, plus $unanswered in progress when wrk stopped"
else
  echo "INCONSISTENT: $created success answers" >&2
  exit 1
fi
echo "peak RSS of the server: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"
