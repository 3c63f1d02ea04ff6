#!/usr/bin/env bash
# Builds the five libFuzzer targets with clang (build/fuzz, only the targets and what they link)
# and runs each for a few seconds on its corpus (fuzz/<name>_corpus; json_fuzz starts empty), so
# that a target that no longer builds, or that crashes at once, fails the test command.
#
#   scripts/fuzz-smoke.sh [seconds per target, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
targets=(json_fuzz http_request_fuzz tls_handshake_fuzz rest_routing_fuzz fiscal_walk_fuzz)

# -O1 without debug information: coverage and sanitizers as usual, at the lowest build cost.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVARONTE_BUILD_FUZZ=ON -DVARONTE_BUILD_TESTS=OFF \
  -DVARONTE_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" -DCMAKE_C_FLAGS_DEBUG="-O1" >/dev/null
cmake --build build/fuzz -j2 --target "${targets[@]}"

root="$(pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder first: the corpus in the repository stays as committed.
  mkdir -p "$work/$target"
  folders=("$work/$target")
  [ -d "fuzz/${target%_fuzz}_corpus" ] && folders+=("$root/fuzz/${target%_fuzz}_corpus")
  echo "fuzz: $target for ${seconds}s"
  if ! (cd "$work" && "$root/build/fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
          "${folders[@]}" 2>"$work/$target.log"); then
    tail -n 60 "$work/$target.log" >&2
    echo "fuzz: $target failed" >&2
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "$work/$target.log" || true
done
echo "fuzz: all ${#targets[@]} targets built and ran ${seconds}s each without a failure"
