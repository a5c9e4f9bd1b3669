#!/usr/bin/env bash
# A benchmark, not a test: builds Release and prints, for the commands the tool carries out, the
# firmware commands each sends (from the emulated host's journal) on the default host and on a
# host of 4 controllers x 64 drives, and its run time as a ratio to a trivial 32-bit program
# started the same way (under the same i386 launcher), timed in alternating pairs.
#   scripts/bench.sh [ROUNDS]      (default 20 pairs per command and host)
# NORVCLI_BENCH_LAUNCHER overrides the launcher (e.g. qemu-i386 on a machine that runs i386
# natively); set it empty-but-defined to force none.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
build=$top/build/release
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target NorvCli norvemu >/dev/null
if [ -n "${NORVCLI_BENCH_LAUNCHER+set}" ]; then
  launcher=$NORVCLI_BENCH_LAUNCHER
else
  launcher=$(cat "$build/i386-launcher" 2>/dev/null || true)
fi
cli=$build/NorvCli
emu=$build/norvemu
probe=$build/i386-probe/probe
work=$(mktemp -d "${TMPDIR:-/tmp}/norvcli-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each host plain, and with a RAID 5 and a RAID 1 logical drive and a global spare.
for h in default large; do
  size=""
  [ $h = large ] && size="--controllers 4 --drives 64 --enclosures 2"
  "$emu" --state "$work/$h.json" create $size >/dev/null
  "$emu" --state "$work/$h-config.json" create $size --lds 5:3,1:2 --spares global >/dev/null
done

now() { date +%s%N; }

run_cli() { # state args...
  local state=$1; shift
  NORVCLI_EMULATOR=$state $launcher "$cli" "$@" >/dev/null 2>&1 || true
}

# "name|host state|copy each run (1/0)|arguments"
commands=(
  "version|plain|0|-v"
  "adapter count|plain|0|-AdpCount"
  "adapter info|plain|0|-AdpAllInfo -aALL"
  "PCI info|plain|0|-AdpGetPciInfo -aALL"
  "drive list|plain|0|-PDList -aALL"
  "enclosures|plain|0|-EncInfo -aALL"
  "LD info|config|0|-LDInfo -Lall -aALL"
  "LD+drives info|config|0|-LDPDInfo -aALL"
  "config display|config|0|-CfgDsply -aALL"
  "LD add|plain|1|-CfgLdAdd -r1[32:0,32:1] -a0"
  "LD delete|config|1|-CfgLdDel -L1 -a0"
)

printf '%-15s %-8s %9s %9s %9s  %s\n' command host sent "0x01010000" ratio "opcodes (count x opcode)"
for row in "${commands[@]}"; do
  IFS='|' read -r name which copy args <<<"$row"
  for h in default large; do
    base=$work/$h.json
    [ "$which" = config ] && base=$work/$h-config.json
    state=$work/run.json
    cp "$base" "$state"
    "$emu" --state "$state" journal clear
    run_cli "$state" $args
    journal=$("$emu" --state "$state" journal show | awk '$3 == "opcode" {print $4}')
    sent=$(printf '%s\n' "$journal" | grep -c . || true)
    info=$(printf '%s\n' "$journal" | grep -c 0x01010000 || true)
    summary=$(printf '%s\n' "$journal" | sort | uniq -c | sort -rn | awk '{printf "%sx%s ", $1, $2}')
    # Paired timing: the trivial program, then the command, ROUNDS times.
    floor=0; cost=0
    for ((i = 0; i < rounds; i++)); do
      [ "$copy" = 1 ] && cp "$base" "$state"
      t0=$(now); $launcher "$probe"; t1=$(now)
      run_cli "$state" $args
      t2=$(now)
      floor=$((floor + t1 - t0)); cost=$((cost + t2 - t1))
    done
    ratio=$(awk -v c="$cost" -v f="$floor" 'BEGIN { printf "%.2f", f ? c / f : 0 }')
    printf '%-15s %-8s %9s %9s %9s  %s\n' "$name" "$h" "$sent" "$info" "$ratio" "$summary"
  done
done
printf 'launcher: %s; %d pairs per row; trivial program: %s\n' "${launcher:-none}" "$rounds" "$probe"
