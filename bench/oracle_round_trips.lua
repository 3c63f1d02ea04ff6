-- wrk script of bench/oracle_round_trips.sh: every request runs one workload inside an already
-- open server session. In the body template each {n} becomes a number of this request's own
-- (the run's base, a multiple of 20,000, + request number; one thread), so that no two requests
-- of any run write the same record.
--   wrk ... -s oracle_round_trips.lua -- <session id> <method> <path> <run base> [body template]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "wrk_result.lua")

local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  session, method, path, base, template = args[1], args[2], args[3], tonumber(args[4]), args[5] or ""
  ok, other = 0, 0
  first_other = ""
end

function request()
  counter = counter + 1
  local body = template:gsub("{n}", tostring(base + counter))
  return wrk.format(method, path, {["Pragma"] = "dssession=" .. session, ["Content-Type"] = "application/json"},
                    body ~= "" and body or nil)
end

function response(status, headers, body)
  if status >= 200 and status < 300 and not string.find(body, '"status":"ERRO"', 1, true) then
    ok = ok + 1
  else
    other = other + 1
    if first_other == "" then first_other = status .. " " .. string.sub(body, 1, 200) end
  end
end

done = function(summary, latency, requests)
  local answered, failed, example = 0, 0, ""
  for _, thread in ipairs(threads) do
    answered = answered + thread:get("ok")
    failed = failed + thread:get("other")
    if example == "" then example = thread:get("first_other") end
  end
  io.write(result_line(summary, latency))
  io.write(string.format("answers: calls %d  ok %d  other %d\n", summary.requests, answered, failed))
  if example ~= "" then io.write("first other: " .. example .. "\n") end
end
