#!/usr/bin/env bash
# Runs the emulated host's tool, norvemu, building it first where it is missing and starting it
# through the i386 launcher where the kernel cannot run 32-bit programs. Without --state it works
# on the host NorvCli uses: $NORVCLI_EMULATOR, else build/host.json (as scripts/run.sh does).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$top/build/debug/norvemu" ] || [ ! -x "$top/build/debug/NorvCli" ]; then
    bash "$top/scripts/setup.sh"
    cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$top/build/debug" -j "$(nproc)" --target NorvCli norvemu pellanoxir-2 >/dev/null
fi
launcher=$(cat "$top/build/debug/i386-launcher" 2>/dev/null || true)
case "${1:-}" in
    --state | --help | -h | "") exec $launcher "$top/build/debug/norvemu" "$@" ;;
esac
exec $launcher "$top/build/debug/norvemu" --state "${NORVCLI_EMULATOR:-$top/build/host.json}" "$@"
