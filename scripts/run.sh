#!/usr/bin/env bash
# Builds NorvCli and runs it with the given arguments against the emulated host whose state
# lives in build/host.json (created as the default host on first use, at a watchable pace). Set
# NORVCLI_EMULATOR to use another state file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# A configured tree has had its dependencies installed; the build alone keeps it current.
# NORVCLI_RUN_BUILT=1 (set by a caller that has just built, such as the README check) skips it.
if [ ! -e "$top/build/debug/build.ninja" ]; then
    bash "$top/scripts/setup.sh"
    cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
[ "${NORVCLI_RUN_BUILT:-}" = 1 ] || cmake --build "$top/build/debug" -j "$(nproc)" --target NorvCli norvemu pellanoxir-2 >/dev/null
launcher=$(cat "$top/build/debug/i386-launcher" 2>/dev/null || true)
export NORVCLI_EMULATOR=${NORVCLI_EMULATOR:-$top/build/host.json}
# A new host runs at a pace a person can follow: ten virtual seconds each second, so a rebuild
# takes some twenty seconds on a progress screen (tests make their hosts jump instead).
if [ ! -e "$NORVCLI_EMULATOR" ]; then
    $launcher "$top/build/debug/norvemu" --state "$NORVCLI_EMULATOR" clock pace 10
fi
exec $launcher "$top/build/debug/NorvCli" "$@"
