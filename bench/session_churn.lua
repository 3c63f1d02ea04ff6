-- wrk script: every request sends basic credentials and no session identifier, so each one
-- opens a new session. Run with one thread (-t 1): after the given number of answers it prints
-- its result line and ends wrk at once, whatever its -d.
--   wrk -t 1 ... -s session_churn.lua -- "<Base64 of user:password>" <requests> [path]
function init(args)
  wrk.headers["Authorization"] = "Basic " .. args[1]
  limit = tonumber(args[2])
  wrk.path = args[3] or "/api/rest/TVaronte/SetEmpresa/01"
  answered = 0
  failed = 0
  started = os.time()
end

response = function(status, headers, body)
  answered = answered + 1
  if status < 200 or status > 299 then failed = failed + 1 end
  if answered >= limit then
    io.write(string.format("result: requests %d  requests/s %.0f  non-2xx %d\n",
      answered, answered / math.max(1, os.time() - started), failed))
    io.flush()
    os.exit(0)
  end
end
