#!/usr/bin/env bash
# Builds NorvCli and runs it with the given arguments against the emulated host whose state
# lives in build/host.json (created as the default host on first use, at a watchable pace). Set
# NORVCLI_EMULATOR to use another state file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
# Only what a run needs: the tool, its emulated host's command and the closed library's
# stand-in (the test binaries are most of a full build). The build talks on standard error so
# that the tool's own output stays clean.
echo "Building NorvCli in $top/build/debug ..." >&2
cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >&2
cmake --build "$top/build/debug" -j "$(nproc)" --target NorvCli norvemu pellanoxir-2 >&2
launcher=$(cat "$top/build/debug/i386-launcher" 2>/dev/null || true)
export NORVCLI_EMULATOR=${NORVCLI_EMULATOR:-$top/build/host.json}
# A new host runs at a pace a person can follow: ten virtual seconds each second, so a rebuild
# takes some twenty seconds on a progress screen (tests make their hosts jump instead).
if [ ! -e "$NORVCLI_EMULATOR" ]; then
    $launcher "$top/build/debug/norvemu" --state "$NORVCLI_EMULATOR" clock pace 10
fi
exec $launcher "$top/build/debug/NorvCli" "$@"
