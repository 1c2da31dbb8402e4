#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the end-to-end
# tests in tmux, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build directory, and a short run of
# each fuzz target. The builds are the presets of CMakePresets.json, with
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every test a ctest run in the folder skipped, with its reason: a test that
# needs the DXF corpus (PLANCRAFT_CORPUS), strace or root skips without it.
tell_skipped() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  sed -nE -e "s/^(test_[A-Za-z0-9_]+) \(([A-Za-z0-9_.]+)\) \.\.\. skipped '(.*)'\$/skipped: \2: \3/p" \
    -e 's/^\[  SKIPPED \] ([A-Za-z0-9_.\/]+) \(.*/skipped: \1/p' "$log" | sort -u
}

jobs=$(nproc)
# A build folder made before keeps its generator; a new one gets Ninja.
[ -f build/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
tell_skipped build

# A short run of every libFuzzer target (the smoke tests ran fixed inputs).
scripts/fuzz.sh 15

[ -f build-sanitize/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
tell_skipped build-sanitize
