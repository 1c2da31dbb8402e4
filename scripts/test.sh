#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the end-to-end
# tests in tmux, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build directory, and a short run of
# each fuzz target. The builds are the presets of CMakePresets.json, with
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# A build folder made before keeps its generator; a new one gets Ninja.
[ -f build/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# A short run of every libFuzzer target (the smoke tests ran fixed inputs).
scripts/fuzz.sh 15

[ -f build-sanitize/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
