# Sourced by the bench scripts that run varonte-api --headless on a sandbox ERP built from the
# ERP definition and demo data in a temporary folder ($work, removed on exit with the server).
# Set `build` (the build tree) before sourcing, and `program` when the server is another program
# of that tree.
#
#   headless_config PORT [DATA_FILE...]  $work/config.ini: [Server] on PORT with the alias BENCH,
#                                        made from the definition, the demo data and DATA_FILEs
#   start_headless PORT                  starts the program on that file and waits for it ($pid)
#   free_port FROM                       prints the first port from FROM on that nothing listens on
#   wait_for_answer PORT PATH            waits up to 30 s for an HTTP answer there (status 1 if none)
#   open_session PORT PATH               prints the identifier of a new session of the demo user
#                                        opened by a call of PATH
# Processes named in $also_stop are ended on exit too.

program="${program:-$build/bin/varonte-api}"
[ -x "$program" ] || { echo "$program does not exist" >&2; exit 1; }
work="$(mktemp -d)"
pid=""
also_stop=""
trap 'kill $also_stop $pid 2>/dev/null || true; [ -z "$pid" ] || wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

headless_config() {
  local port="$1" data_files="$build/bin/sandbox/erp_schema.sql,$build/bin/sandbox/demo_data.sql" file
  shift
  for file in "$@"; do data_files="$data_files,$file"; done
  cat >"$work/config.ini" <<INI
[Server]
Database=BENCH
Port=$port

[BENCH]
Driver=sandbox
DataFile=bench.db
Seed=$data_files
INI
}

start_headless() {
  local port="$1"
  (cd "$work" && exec "$program" --headless --port "$port" --config "$work/config.ini" --database BENCH) \
    >"$work/server.log" 2>&1 &
  pid=$!
  wait_for_answer "$port" / && return 0
  echo "varonte-api did not start" >&2
  cat "$work/server.log" >&2
  exit 1
}

free_port() {
  local port="$1"
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
}

wait_for_answer() {
  for _ in $(seq 300); do
    curl -s -o /dev/null "http://127.0.0.1:$1$2" && return 0
    sleep 0.1
  done
  return 1
}

open_session() {
  local session
  session=$(curl -s -D - -o /dev/null -u SANDBOX:sandbox "http://127.0.0.1:$1$2" |
    tr -d '\r' | sed -n 's/^Pragma: dssession=\([^,]*\),.*/\1/ip')
  if [ -z "$session" ]; then
    echo "No session was opened" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  echo "$session"
}
