-- wrk script: every request calls one method inside an already open server session.
--   wrk ... -s rest_session.lua -- <session id> [path]
-- The session is opened once beforehand with basic authentication (see run_rest_bench.sh).
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "wrk_result.lua")

function init(args)
  local session = args[1]
  wrk.path = args[2] or "/api/rest/TVaronte/SetEmpresa/01"
  wrk.headers["Pragma"] = "dssession=" .. session
end

-- Non-2xx answers are counted apart: beyond 32 requests in progress the server answers
-- "busy" (500) by design.
done = function(summary, latency, requests)
  io.write(result_line(summary, latency))
end
