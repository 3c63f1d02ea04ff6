-- wrk script: every request posts the slaughter weighing of a new animal (band A) to
-- TProducaoAPI.PesagemAbate inside an already open session; animals and piece labels are
-- numbered per thread so that no two requests name the same animal or label.
--   wrk ... -s production_weighing.lua -- <session id>
local threads = {}
local counter = 0

function setup(thread)
  thread:set("thread_number", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  wrk.method = "POST"
  wrk.path = "/api/rest/TProducaoAPI/PesagemAbate"
  wrk.headers["Pragma"] = "dssession=" .. args[1]
  wrk.headers["Content-Type"] = "application/json"
  ok_answers = 0
  other_answers = 0
end

function request()
  counter = counter + 1
  local animal = thread_number * 1000000 + counter
  local label = "B" .. animal .. "-"
  local body = string.format(
    '{"cnpj_industria":"60491735000197","id_linha_producao":1,"data_abate":"2025-02-10","SIF":"1",' ..
    '"cnpj_produtor":"38572619000143","lote_abate":1,"sequencia_abate":%d,"banda":"A",' ..
    '"codigo_especie":"101","codigo_raca":"1","codigo_destino":"1","codigo_tipificacao":"2",' ..
    '"codigo_qualidade":"1","codigo_idade":"3","reclassificar":0,"peso_liquido_carcaca":130.5,' ..
    '"data_producao":"2025-02-10 09:00:00","serial_etiqueta_TR":"%sTR","serial_etiqueta_DT":"%sDT",' ..
    '"serial_etiqueta_PA":"%sPA","peso_liquido_tr":65.5,"peso_liquido_dt":50.2,"peso_liquido_pa":14.8,' ..
    '"codigo_produto_tr":"TR01","codigo_produto_dt":"DT01","codigo_produto_pa":"PA01"}',
    animal, label, label, label)
  return wrk.format(nil, nil, nil, body)
end

function response(status, headers, body)
  if status == 200 and string.find(body, '"status":"OK"', 1, true) then
    ok_answers = ok_answers + 1
  else
    other_answers = other_answers + 1
  end
end

done = function(summary, latency, requests)
  local ok, other = 0, 0
  for _, thread in ipairs(threads) do
    ok = ok + thread:get("ok_answers")
    other = other + thread:get("other_answers")
  end
  io.write(string.format("result: requests/s %.0f  p50 %.2f ms  p99 %.2f ms  success %d  other %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, ok, other,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
