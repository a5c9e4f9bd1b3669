#!/usr/bin/env bash
# Builds NorvCli and runs it with the given arguments against the emulated host whose state
# lives in build/host.json (created as the default host on first use). Set NORVCLI_EMULATOR
# to use another state file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$top/build/debug" -j "$(nproc)" >/dev/null
launcher=$(cat "$top/build/debug/i386-launcher" 2>/dev/null || true)
export NORVCLI_EMULATOR=${NORVCLI_EMULATOR:-$top/build/host.json}
exec $launcher "$top/build/debug/NorvCli" "$@"
