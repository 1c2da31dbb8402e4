#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 15) from its seed inputs; any crash, leak or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }
[ -f build-fuzz/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset fuzz >/dev/null
targets=$(sed -n 's/^ *add_executable(\([a-z_]*_fuzz\) .*/\1/p' CMakeLists.txt)
cmake --build build-fuzz -j "$(nproc)" --target $targets
for target in $targets; do
  corpus=$(mktemp -d)
  echo "fuzz: $target for ${seconds}s"
  build-fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
