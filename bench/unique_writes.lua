-- wrk script: every request writes one new record inside an already open server session. The
-- body is a template in which each {key} becomes a text of this request's own (run prefix,
-- thread number, request number), so that no two requests name the same document.
--   wrk ... -s unique_writes.lua -- <session id> <method> <path> <run prefix> <body template>
-- Answers are counted by kind: success (2xx with "status":"OK"), a failure response object
-- (2xx with "status":"ERRO", a validation message), the server's "busy" 500, anything else.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "wrk_result.lua")

local threads = {}
local counter = 0
local busy_text = "Maximum number of concurrent connections exceeded."

function setup(thread)
  thread:set("id", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  session, method, path, prefix, template = args[1], args[2], args[3], args[4], args[5]
  created, refused, busy, other = 0, 0, 0, 0
  first_other = ""
end

function request()
  counter = counter + 1
  local key = string.format("%s%d-%d", prefix, id, counter)
  local body = template:gsub("{key}", key)
  return wrk.format(method, path, {["Pragma"] = "dssession=" .. session, ["Content-Type"] = "application/json"}, body)
end

function response(status, headers, body)
  local success = status >= 200 and status < 300
  if success and body:find('"status":"OK"', 1, true) then
    created = created + 1
  elseif success and body:find('"status":"ERRO"', 1, true) then
    refused = refused + 1
  elseif status == 500 and body:find(busy_text, 1, true) then
    busy = busy + 1
  else
    other = other + 1
    if first_other == "" then first_other = status .. " " .. body end
  end
end

done = function(summary, latency, requests)
  local c, r, b, o, sample = 0, 0, 0, 0, ""
  for _, thread in ipairs(threads) do
    c = c + thread:get("created")
    r = r + thread:get("refused")
    b = b + thread:get("busy")
    o = o + thread:get("other")
    if sample == "" then sample = thread:get("first_other") end
  end
  io.write(result_line(summary, latency))
  io.write(string.format("answers: created %d  refused %d  busy %d  other %d\n", c, r, b, o))
  if sample ~= "" then io.write("first other answer: " .. sample .. "\n") end
end
