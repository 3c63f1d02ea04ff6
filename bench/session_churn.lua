-- wrk script: every request sends basic credentials and no session identifier, so each one
-- opens a new session; each thread stops after its share of the requests.
--   wrk ... -s session_churn.lua -- "<Base64 of user:password>" <requests per thread> [path]
function init(args)
  wrk.headers["Authorization"] = "Basic " .. args[1]
  limit = tonumber(args[2])
  wrk.path = args[3] or "/api/rest/TVaronte/SetEmpresa/01"
  answered = 0
end

response = function(status, headers, body)
  answered = answered + 1
  if answered >= limit then wrk.thread:stop() end
end

done = function(summary, latency, requests)
  io.write(string.format("result: requests %d  requests/s %.0f  non-2xx %d  socket errors %d\n",
    summary.requests, summary.requests / (summary.duration / 1e6), summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
