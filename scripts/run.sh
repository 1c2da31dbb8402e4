#!/usr/bin/env bash
# Builds the programs and starts the translator in data/, beside the sample
# drawings and the DXF header template. Until the translator exists this
# starts the console check program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
program=build/dxftrans
[ -x "$program" ] || program=build/console_check
cd data
exec "../$program" "$@"
