#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
set -euo pipefail
cd "$(dirname "$0")"
# The server benchmarks drive bursts of requests with ApacheBench; the gateway benchmark's real application is
# DokuWiki as Debian packages it; the open benchmark's peer is a QScintilla editor.
./scripts/install-deps.sh apache2-utils dokuwiki libqscintilla2-qt6-dev
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAZAROD_TESTS=OFF -DAZAROD_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bin/Bench*; do
  [ -x "$b" ] && "$b" "$@"
done
