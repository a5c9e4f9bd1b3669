#!/usr/bin/env bash
# Builds NorvCli and runs it with the given arguments against the emulated host whose state
# lives in build/host.json (created as the default host on first use, at a watchable pace). Set
# NORVCLI_EMULATOR to use another state file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# A configured tree has had its dependencies installed; the build alone keeps it current, and
# builds only what a run needs: the tool, its emulated host's command and the closed library's
# stand-in (the test binaries are most of a full build). The build talks on standard error so
# that the tool's own output stays clean. Even with nothing to do it costs about a second, so it
# is skipped while the binaries are newer than every source they are built from, as the stamp
# of the last build through this script says (a source that only some of them use leaves the
# others as old as they were). NORVCLI_RUN_BUILT=1 (set by a caller that has just built, such as
# the README check) skips it without looking.
build=$top/build/debug
targets=(NorvCli norvemu pellanoxir-2)
binaries=("$build/NorvCli" "$build/norvemu" "$build/libpellanoxir-2.so")
stamp=$build/run-built.stamp
if [ ! -e "$build/build.ninja" ]; then
    bash "$top/scripts/setup.sh"
    echo "Building NorvCli in $build (the first build takes a few minutes) ..." >&2
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >&2
fi
# Whether a binary is missing, or some source of them (or of the build's own description) is
# newer than the last build.
stale() {
    for b in "${binaries[@]}" "$stamp"; do
        [ -e "$b" ] || return 0
    done
    [ -n "$(find "$top/CMakeLists.txt" "$top/cmake" "$top/app" "$top/os" "$top/core" "$top/frontend" \
        "$top/parsers" "$top/controller" "$top/raid" "$top/CpMgmt" "$top/emulator" \
        -newer "$stamp" -type f -print -quit 2>/dev/null)" ]
}
# Up to date, the build says nothing; otherwise its progress lines show what it builds.
if [ "${NORVCLI_RUN_BUILT:-}" != 1 ] && stale; then
    # The stamp is taken before the build, so that a source saved while it runs counts as newer.
    touch "$stamp.new"
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" 2>&1 |
        { grep --line-buffered -v -e '^ninja: no work to do' -e 'Re-checking globbed directories' || true; } >&2
    mv "$stamp.new" "$stamp"
fi
launcher=$(cat "$top/build/debug/i386-launcher" 2>/dev/null || true)
export NORVCLI_EMULATOR=${NORVCLI_EMULATOR:-$top/build/host.json}
# A new host runs at a pace a person can follow: ten virtual seconds each second, so a rebuild
# takes some twenty seconds on a progress screen (tests make their hosts jump instead).
if [ ! -e "$NORVCLI_EMULATOR" ]; then
    $launcher "$top/build/debug/norvemu" --state "$NORVCLI_EMULATOR" clock pace 10
fi
exec $launcher "$top/build/debug/NorvCli" "$@"
