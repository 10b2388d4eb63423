#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The gateway benchmark's real application: DokuWiki as Debian packages it.
if ! dpkg -s dokuwiki >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends dokuwiki
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAZAROD_TESTS=OFF -DAZAROD_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bin/Bench*; do
  [ -x "$b" ] && "$b" "$@"
done
