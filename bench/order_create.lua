-- wrk script: every request creates a sales order with two items, each with its own order number,
-- inside an already open server session.
--   wrk ... -s order_create.lua -- <session id> <run prefix>
-- Answers are counted by kind: "Registro Incluido", a failure response object (a validation
-- message), anything else.
local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  session = args[1]
  prefix = args[2] or "B"
  created, refused, other = 0, 0, 0
  first_other = ""
end

function request()
  counter = counter + 1
  local body = string.format(
    '{"numero_pedido":"%s%d-%d","codigo_empresa":1,"codigo_cliente":1,"id_categoria_pedido":1,' ..
    '"numero_tabela_preco":10,"codigo_condicao_pagamento":30,"codigo_agente_vendas":1,"id_especie_cobranca":1,' ..
    '"data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 00:00:00","itens":[' ..
    '{"codigo_produto":1001,"modo_embarque":"B","unidade_venda":"KG","quantidade":20,"valor_unitario":70},' ..
    '{"codigo_produto":1002,"modo_embarque":"B","unidade_venda":"KG","quantidade":15,"valor_unitario":55}]}',
    prefix, id, counter)
  return wrk.format("PUT", "/api/rest/TComercialAPI/PedidoVenda",
                    {["Pragma"] = "dssession=" .. session, ["Content-Type"] = "application/json"}, body)
end

function response(status, headers, body)
  if status == 201 and body:find('"status":"OK"', 1, true) and body:find("Registro Incluido", 1, true) then
    created = created + 1
  elseif status == 201 and body:find('"status":"ERRO"', 1, true) then
    refused = refused + 1
  else
    other = other + 1
    if first_other == "" then first_other = status .. " " .. body end
  end
end

done = function(summary, latency, requests)
  local c, r, o, sample = 0, 0, 0, ""
  for _, thread in ipairs(threads) do
    c = c + thread:get("created")
    r = r + thread:get("refused")
    o = o + thread:get("other")
    if sample == "" then sample = thread:get("first_other") end
  end
  io.write(string.format("result: requests/s %.0f  p50 %.2f ms  p99 %.2f ms  non-2xx %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
  io.write(string.format("answers: created %d  refused %d  other %d\n", c, r, o))
  if sample ~= "" then io.write("first other answer: " .. sample .. "\n") end
end
