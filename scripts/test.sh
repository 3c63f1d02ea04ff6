#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs all tests, then
# runs the tests of the HTTP server's threads and of the sandbox's concurrent writers once more
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARONTE_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build build/asan -j2
cd build/asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j2 --timeout 600
cd ../..

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARONTE_THREAD_SANITIZE=ON \
      -DVARONTE_BUILD_GUI=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build build/tsan -j2 --target http_tests sandbox_bridge_test
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build/tsan/bin/http_tests
build/tsan/bin/sandbox_bridge_test

# The Debian package: built (Release, without the window), checked with lintian, installed into
# a scratch root, run there on its sandbox, removed and purged.
tests/package/package_test.sh
