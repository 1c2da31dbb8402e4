#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the end-to-end
# tests in tmux, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build directory, and a short run of
# each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

# A short run of every libFuzzer target (the smoke tests ran fixed inputs).
scripts/fuzz.sh 15

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLANCRAFT_SANITIZE=ON -DPLANCRAFT_END_TO_END=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --output-on-failure
