-- wrk script: every request calls one method inside an already open server session.
--   wrk ... -s rest_session.lua -- <session id> [path]
-- The session is opened once beforehand with basic authentication (see run_rest_bench.sh).
function init(args)
  local session = args[1]
  wrk.path = args[2] or "/api/rest/TVaronte/SetEmpresa/01"
  wrk.headers["Pragma"] = "dssession=" .. session
end

done = function(summary, latency, requests)
  -- Non-2xx answers are counted apart: beyond 32 requests in progress the server answers
  -- "busy" (500) by design.
  io.write(string.format("result: requests/s %.0f  p50 %.2f ms  p99 %.2f ms  non-2xx %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
