#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need, and the npm
# packages of tools/npm (Swagger UI for /docs, the OpenAPI linter of the tests).
# Quick when everything is already there: apt and npm are only called for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev libboost-system1.81-dev
  libsqlite3-dev libssl-dev libcurl4-openssl-dev libcups2-dev libfmt-dev libpugixml-dev
  libspdlog-dev libsystemd-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools
  curl wrk nginx clang libclang-rt-14-dev lintian
  chromium chromium-driver
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm comes with Node.js; Debian's own packages when the machine has neither.
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nodejs npm || true
fi
# Without the npm registry the build still works: /docs then says how to install Swagger UI, and
# the OpenAPI lint test is skipped.
tools="$(cd "$(dirname "$0")/.." && pwd)/tools/npm"
if command -v npm >/dev/null && ! (cd "$tools" && npm ls --all >/dev/null 2>&1); then
  (cd "$tools" && SCARF_ANALYTICS=false npm ci --no-audit --no-fund --loglevel=error) ||
    echo "install-deps: npm packages of tools/npm not installed; /docs will say so" >&2
fi
