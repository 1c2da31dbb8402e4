#!/usr/bin/env bash
# Builds one program and starts it (dxftrans unless another is named:
# plotopt, breakpl, checkpl) in a scratch folder, build/run/. Each start puts
# fresh copies of the sample drawings and the DXF header template there and
# keeps every other file in it (what the programs wrote, what the user put
# there), so nothing the program writes touches data/. Drive C: is that
# folder unless PLANCRAFT_DRIVES says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

program=dxftrans
case "${1:-}" in
  dxftrans | plotopt | breakpl | checkpl) program=$1; shift ;;
esac

scripts/install-deps.sh
[ -f build/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset release >/dev/null
# Only the program that runs, not the tests, benchmarks and fuzz targets.
cmake --build build -j "$(nproc)" --target "$program"

scratch=build/run
mkdir -p "$scratch"
cp data/DXFHEAD.SYS data/*.PL2 data/*.PL3 "$scratch"/
cd "$scratch"
# Drive C: is the scratch folder, so the program shows short DOS paths.
export PLANCRAFT_DRIVES="${PLANCRAFT_DRIVES:-C=$PWD}"
exec "../$program" "$@"
