#!/usr/bin/env bash
# systemd-analyze verify of deploy/varonte-api.service with the program built here in place of
# the installed one: fails on any error or warning; skipped (77) where systemd is absent.
set -uo pipefail
unit="$1"
program="$2"
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze not found: unit not verified"
  exit 77
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/opt"
ln -s "$program" "$dir/opt/varonte-api"
sed "s|/opt/varonte-api|$dir/opt|g" "$unit" >"$dir/varonte-api.service"
output="$(systemd-analyze verify "$dir/varonte-api.service" 2>&1)"
status=$?
if [ $status -ne 0 ] || [ -n "$output" ]; then
  echo "systemd-analyze verify: status $status"
  echo "$output"
  exit 1
fi
echo "unit verified"
