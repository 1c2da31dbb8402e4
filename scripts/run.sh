#!/usr/bin/env bash
# Builds the programs and starts one of them (dxftrans unless another is
# named: plotopt, breakpl, checkpl) in a scratch folder, build/run/, made
# anew on each start with fresh copies of the sample drawings and the DXF
# header template, so nothing the program writes touches data/. Drive C:
# is that folder unless PLANCRAFT_DRIVES says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f build/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
cmake --preset release >/dev/null
cmake --build build -j "$(nproc)"

program=dxftrans
case "${1:-}" in
  dxftrans | plotopt | breakpl | checkpl) program=$1; shift ;;
esac
if [ ! -x "build/$program" ]; then
  echo "run: build/$program is not built yet" >&2
  exit 1
fi

scratch=build/run
rm -rf "$scratch"
mkdir -p "$scratch"
cp data/DXFHEAD.SYS data/*.PL2 data/*.PL3 "$scratch"/
cd "$scratch"
# Drive C: is the scratch folder, so the program shows short DOS paths.
export PLANCRAFT_DRIVES="${PLANCRAFT_DRIVES:-C=$PWD}"
exec "../$program" "$@"
