-- wrk script: every request tries to open a session with wrong credentials.
--   wrk ... -s login_flood.lua -- "<Base64 of user:password>" [path]
function init(args)
  wrk.headers["Authorization"] = "Basic " .. args[1]
  wrk.path = args[2] or "/api/rest/TVaronte/SetEmpresa/01"
end

done = function(summary, latency, requests)
  io.write(string.format("result: requests/s %.0f  requests %d  non-2xx %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6), summary.requests, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
