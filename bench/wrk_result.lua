-- The one result line of the wrk scripts of these benchmarks, read by the bench shell scripts:
--   result: requests/s N  p50 X ms  p99 X ms  max X ms  non-2xx N  socket errors N
-- Loaded by the scripts with dofile(wrk_script_dir .. "wrk_result.lua").
function result_line(summary, latency)
  return string.format(
    "result: requests/s %.0f  p50 %.2f ms  p99 %.2f ms  max %.2f ms  non-2xx %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
    summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout)
end
