#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 15), starting from its seed inputs (those its smoke program runs) and the
# drawings and DXF files of data/ and tests/fixtures/; any crash, leak or
# sanitizer report fails.
#
#   scripts/fuzz.sh [SECONDS]
#   scripts/fuzz.sh --inputs BUILD FOLDER   only writes each target's starting
#                                           inputs into FOLDER/TARGET, with the
#                                           smoke programs of BUILD
set -euo pipefail
cd "$(dirname "$0")/.."

targets=$(sed -n 's/^ *add_executable(\([a-z_]*_fuzz\) .*/\1/p' CMakeLists.txt)

# The files of the repository a target starts from.
fixtures_of() {
  case $1 in
    read_dxf_fuzz | large_store_fuzz) find tests/fixtures -iname '*.dxf' ;;
    read_plot_drawing_fuzz) find data tests/fixtures -iname '*.pl2' ;;
    *) find data tests/fixtures \( -iname '*.pl2' -o -iname '*.pl3' \) ;;
  esac | sort
}

# The first byte of an input picks the target's options (the head of each
# target's source tells them); each fixture goes in once with each of these.
option_bytes_of() {
  case $1 in
    read_dxf_fuzz) echo f8 fd ;;         # the largest stores, in memory and from a file in 3-D
    read_plot_drawing_fuzz) echo 00 05 ;; # conventional memory; expanded, lines reversed
    large_store_fuzz) echo 00 01 ;;       # two and three dimensions
    *) echo 00 01 ;;                      # conventional and expanded memory, or the first block sizes
  esac
}

# BUILD TARGET FOLDER: the seeds and the fixtures, each a file of the folder.
write_inputs() {
  mkdir -p "$3"
  "$1/$2_smoke" --write-inputs "$3" 0 >/dev/null
  local n=0 file byte
  for file in $(fixtures_of "$2"); do
    for byte in $(option_bytes_of "$2"); do
      { printf "\\x$byte"; cat "$file"; } >"$3/fixture-$n-$byte"
    done
    n=$((n + 1))
  done
}

if [ "${1:-}" = "--inputs" ]; then
  for target in $targets; do write_inputs "$2" "$target" "$3/$target"; done
  exit 0
fi

seconds=${1:-15}
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }
[ -f build-fuzz/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target $targets $(printf '%s_smoke ' $targets)
for target in $targets; do
  corpus=$(mktemp -d)
  write_inputs build-fuzz "$target" "$corpus"
  echo "fuzz: $target for ${seconds}s from $(ls "$corpus" | wc -l) inputs"
  build-fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
