#!/usr/bin/env bash
# A benchmark, not a test: builds Release and prints, for the commands the tool carries out, the
# firmware commands each sends (from the emulated host's journal) on the default host and on a
# host of 4 controllers x 64 drives, and its run time as a ratio to a trivial 32-bit program
# started the same way (under the same i386 launcher), timed in alternating pairs. Then the share
# of the emulated host's state load (and load and save) in -PDList -aALL on 8 controllers of 240
# drives, and the time of -AdpEventLog -GetEvents on logs of 100 to 1,000,000 events.
#   scripts/bench.sh [ROUNDS]      (default 20 pairs per command and host)
# NORVCLI_BENCH_EVENTS overrides the event-log sizes (blank-separated).
# NORVCLI_BENCH_LAUNCHER overrides the launcher (e.g. qemu-i386-static on a machine that runs i386
# natively); set it empty-but-defined to force none.
# Installs missing dependencies first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
rounds=${1:-20}
build=$top/build/release
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 3 --target NorvCli norvemu >/dev/null
if [ -n "${NORVCLI_BENCH_LAUNCHER+set}" ]; then
  launcher=$NORVCLI_BENCH_LAUNCHER
else
  launcher=$(cat "$build/i386-launcher" 2>/dev/null || true)
fi
cli=$build/NorvCli
emu_bin=$build/norvemu
emu() { $launcher "$emu_bin" "$@"; }
probe=$build/i386-probe/probe
work=$(mktemp -d "${TMPDIR:-/tmp}/norvcli-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each host plain, and with a RAID 5 and a RAID 1 logical drive and a global spare.
for h in default large; do
  size=""
  [ $h = large ] && size="--controllers 4 --drives 64 --enclosures 2"
  emu --state "$work/$h.json" create $size >/dev/null
  emu --state "$work/$h-config.json" create $size --lds 5:3,1:2 --spares global >/dev/null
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
    emu --state "$state" journal clear
    run_cli "$state" $args
    journal=$(emu --state "$state" journal show | awk '$3 == "opcode" {print $4}')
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

# Time of ARGS... (nanoseconds) less that of the trivial program, summed over ROUNDS pairs.
paired() {
  local floor=0 cost=0 t0 t1 t2 i
  for ((i = 0; i < rounds; i++)); do
    t0=$(now); $launcher "$probe"; t1=$(now)
    "$@" >/dev/null 2>&1 || true
    t2=$(now)
    floor=$((floor + t1 - t0)); cost=$((cost + t2 - t1))
  done
  echo $((cost > floor ? cost - floor : 0))
}

# The state of a large host: what loading it (norvemu clock show reads it and nothing more) and
# loading it and making the text a save writes (norvemu show) cost, beside the drive list that
# loads it once. (clock advance would rebuild the sandbox as well.)
big=$work/big.json
emu --state "$big" create --controllers 8 --drives 240 --enclosures 8 >/dev/null
list=$(paired env NORVCLI_EMULATOR="$big" $launcher "$cli" -PDList -aALL)
load=$(paired $launcher "$emu_bin" --state "$big" clock show)
loadsave=$(paired $launcher "$emu_bin" --state "$big" show)
awk -v n="$rounds" -v l="$list" -v a="$load" -v b="$loadsave" -v s="$(wc -c <"$big")" 'BEGIN {
  printf "\nstate of 8 controllers x 240 drives (%d bytes): -PDList -aALL %.0f ms a run;\n", s, l / 1e6 / n
  printf "  load %.0f ms (%.0f %% of it), load and save text %.0f ms (%.0f %% of it)\n",
         a / 1e6 / n, l ? 100 * a / l : 0, b / 1e6 / n, l ? 100 * b / l : 0 }'

# The event read: a log of N events on the default host, every event written to a file. norvemu
# logs the events as the firmware logs them, into a log made to keep N; a log that does not hold
# them, or a read that does not write every one, ends the benchmark: its time would measure
# something else.
printf '\n%9s %12s %14s\n' events "GetEvents ms" "us per event"
for n in ${NORVCLI_BENCH_EVENTS:-100 1000 10000 100000 1000000}; do
  state=$work/events.json
  rm -f "$state"
  emu --state "$state" create --controllers 1 >/dev/null
  emu --state "$state" set controllers.0.eventLog.size "$n" >/dev/null
  emu --state "$state" events add "$n" >/dev/null
  held=$(emu --state "$state" get controllers.0.eventLog.newest)
  if [ "$held" != "$n" ]; then
    printf 'bench: the log holds %s events, not %s\n' "$held" "$n" >&2
    exit 1
  fi
  t0=$(now)
  NORVCLI_EMULATOR=$state $launcher "$cli" -AdpEventLog -GetEvents -f "$work/ev.txt" -a0 >/dev/null 2>&1 || true
  t1=$(now)
  written=$(grep -c '^seqNum: ' "$work/ev.txt" 2>/dev/null || true)
  if [ "$written" != "$n" ]; then
    printf 'bench: -AdpEventLog -GetEvents wrote %s of %s events\n' "${written:-0}" "$n" >&2
    exit 1
  fi
  rm -f "$work/ev.txt"
  awk -v n="$n" -v t=$((t1 - t0)) 'BEGIN { printf "%9d %12.0f %14.2f\n", n, t / 1e6, t / 1e3 / n }'
done
