#!/usr/bin/env bash
# Builds the editor (Release) and starts it with the given files.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAZAROD_TESTS=OFF >/dev/null
cmake --build build/release --target azarod azarod_resources
exec build/release/bin/azarod "$@"
