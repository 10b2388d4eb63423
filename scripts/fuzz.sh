#!/usr/bin/env bash
# Longer fuzzing runs for developers (./test.sh runs each target for one second only).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz, then runs each named target (all by default) for SECONDS (default 600), one after the other.
# What a run learns is kept in build/fuzz/corpus/<target> for the next one; a crashing or slow input is
# written to build/fuzz/artifacts/. Replay one with: build/fuzz/bin/<target> build/fuzz/artifacts/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "clang++ is not installed (scripts/install-deps.sh installs clang-14)" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

tree=build/fuzz
cmake -S . -B "$tree" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DAZAROD_FUZZ=ON -DAZAROD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" "${launcher[@]}" >/dev/null
cmake --build "$tree" --target azarod_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for harness in tests/fuzz/Fuzz*.cpp; do targets+=("$(basename "$harness" .cpp)"); done
fi
mkdir -p "$tree/artifacts"
for target in "${targets[@]}"; do
  mkdir -p "$tree/corpus/$target"
  echo "== $target for ${seconds}s"
  "$tree/bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$tree/artifacts/" "$tree/corpus/$target" "tests/fuzz/seeds/$target"
done
