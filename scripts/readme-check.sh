#!/usr/bin/env bash
# Runs every NorvCli, scripts/run.sh and scripts/norvemu.sh command line of the README's code
# blocks, in order, from the project root on a fresh default host (a temporary state file), and
# checks that each ends with the exit code the README gives it: a trailing "# exit N", else 0.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
work=$(mktemp -d "${TMPDIR:-/tmp}/norvcli-readme-XXXXXX")
trap 'rm -rf "$work"' EXIT
export NORVCLI_EMULATOR=$work/host.json NORVEMU_NO_FSYNC=1 TZ=UTC
# Build once up front so that no example's time goes to a build.
bash scripts/norvemu.sh --help >/dev/null
cmake --build build/debug --target NorvCli norvemu pellanoxir-2 >/dev/null
export NORVCLI_RUN_BUILT=1
launcher=$(cat build/debug/i386-launcher 2>/dev/null || true)
norvcli() { $launcher "$top/build/debug/NorvCli" "$@"; }
export -f norvcli 2>/dev/null || true
export launcher top

# Lines of indented (4 blanks) or fenced code blocks that start with one of the commands.
lines=$(awk '
    /^```/ { fenced = !fenced; next }
    fenced || /^    / { sub(/^    /, ""); if ($0 ~ /^(NorvCli|scripts\/run\.sh|scripts\/norvemu\.sh) /) print }
' README.md)
[ -n "$lines" ] || { echo "README: no command lines found"; exit 1; }

failed=0 count=0
while IFS= read -r line; do
    want=0
    if [[ $line =~ \#[[:space:]]*exit[[:space:]]+([0-9]+)[[:space:]]*$ ]]; then
        want=${BASH_REMATCH[1]}
    fi
    command=${line%%#*}
    command=${command/#NorvCli /norvcli }
    bash -c "$command" >"$work/out" 2>&1 </dev/null
    got=$?
    count=$((count + 1))
    if [ "$got" != "$want" ]; then
        failed=1
        printf 'README: exit %s, expected %s: %s\n' "$got" "$want" "$line"
        sed 's/^/    /' "$work/out" | tail -5
    fi
done <<<"$lines"
# The scratch files the examples make in build/.
for f in other ref ref2; do rm -rf build/$f.json build/$f.json.journal build/$f.json.sandbox; done
rm -f build/cfg.bin build/fw.rom build/events.txt
[ $failed = 0 ] && echo "README: $count command lines ran as written"
exit $failed
