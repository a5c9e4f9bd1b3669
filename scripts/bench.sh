#!/usr/bin/env bash
# A benchmark, not a test: builds Release and prints, for the commands the tool carries out, the
# firmware commands each sends (from the emulated host's journal) on the default host and on a
# host of 4 controllers x 64 drives, and its run time as a ratio to a trivial 32-bit program
# started the same way (under the same i386 launcher): the median of the ratios of ROUNDS
# alternating pairs, and their spread (lowest-highest). Then the share of the emulated host's
# state load (and load and save) in -PDList -aALL on 8 controllers of 240 drives, paired the same
# way; the CPU time of -PDList -a0 on one controller of 240 drives beside 0 to 7 others, paired
# with the host of that controller alone (a median ratio above 1.5 fails the benchmark); and the
# time of -AdpEventLog -GetEvents on logs of 100 to 1,000,000 events. Every run's exit code is
# checked: a command that ends otherwise than it should prints no figure, and the benchmark then
# ends with exit code 1.
#   scripts/bench.sh [ROUNDS]      (default 21 pairs per command and host)
# NORVCLI_BENCH_EVENTS overrides the event-log sizes (blank-separated).
# NORVCLI_BENCH_LAUNCHER overrides the launcher (e.g. qemu-i386-static on a machine that runs i386
# natively); set it empty-but-defined to force none.
# Installs missing dependencies first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
rounds=${1:-21}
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

# Nanoseconds one run of ARGS... took (its output dropped); when it ends with another exit code
# than WANT it says so on standard error and fails, so that no figure is made of a failed run.
timed() { # want args...
  local want=$1 t0 t1 rc
  shift
  t0=$(now)
  "$@" >/dev/null 2>&1 && rc=0 || rc=$?
  t1=$(now)
  if [ "$rc" != "$want" ]; then
    printf 'bench: %s ended with exit code %s, not %s\n' "$*" "$rc" "$want" >&2
    return 1
  fi
  echo $((t1 - t0))
}

# The median and the spread (lowest-highest) of the ratios A/B of the pairs on standard input,
# one "A B" pair a line.
ratio_stats() {
  awk '$2 > 0 { print $1 / $2 }' | sort -g | awk '{ r[NR] = $1 }
    END { if (NR == 0) { print "- -"; exit }
          m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "%.2f %.2f-%.2f\n", m, r[1], r[NR] }'
}

failed=0

# "name|host state|copy each run (1/0)|exit code on the default host/on the large host|arguments"
commands=(
  "version|plain|0|0/0|-v"
  "adapter count|plain|0|1/4|-AdpCount"
  "adapter info|plain|0|0/0|-AdpAllInfo -aALL"
  "PCI info|plain|0|0/0|-AdpGetPciInfo -aALL"
  "drive list|plain|0|0/0|-PDList -aALL"
  "enclosures|plain|0|0/0|-EncInfo -aALL"
  "LD info|config|0|0/0|-LDInfo -Lall -aALL"
  "LD+drives info|config|0|0/0|-LDPDInfo -aALL"
  "config display|config|0|0/0|-CfgDsply -aALL"
  "LD add|plain|1|0/0|-CfgLdAdd -r1[32:0,32:1] -a0"
  "LD delete|config|1|0/0|-CfgLdDel -L1 -a0"
)

printf '%-15s %-8s %9s %9s %7s %13s  %s\n' command host sent "0x01010000" ratio "spread" "opcodes (count x opcode)"
for row in "${commands[@]}"; do
  IFS='|' read -r name which copy codes args <<<"$row"
  for h in default large; do
    want=${codes%/*}
    [ $h = large ] && want=${codes#*/}
    base=$work/$h.json
    [ "$which" = config ] && base=$work/$h-config.json
    state=$work/run.json
    cp "$base" "$state"
    emu --state "$state" journal clear
    if ! timed "$want" env NORVCLI_EMULATOR="$state" $launcher "$cli" $args >/dev/null; then
      failed=1
      printf '%-15s %-8s  failed: no figures\n' "$name" "$h"
      continue
    fi
    journal=$(emu --state "$state" journal show | awk '$3 == "opcode" {print $4}')
    sent=$(printf '%s\n' "$journal" | grep -c . || true)
    info=$(printf '%s\n' "$journal" | grep -c 0x01010000 || true)
    summary=$(printf '%s\n' "$journal" | sort | uniq -c | sort -rn | awk '{printf "%sx%s ", $1, $2}')
    # Paired timing, the command then the trivial program, ROUNDS times: each pair gives a ratio.
    pairs=""
    ok=1
    for ((i = 0; i < rounds; i++)); do
      [ "$copy" = 1 ] && cp "$base" "$state"
      cost=$(timed "$want" env NORVCLI_EMULATOR="$state" $launcher "$cli" $args) || { ok=0; break; }
      floor=$(timed 0 $launcher "$probe") || { ok=0; break; }
      pairs+="$cost $floor"$'\n'
    done
    if [ $ok = 0 ]; then
      failed=1
      printf '%-15s %-8s  failed: no figures\n' "$name" "$h"
      continue
    fi
    read -r ratio spread <<<"$(printf '%s' "$pairs" | ratio_stats)"
    printf '%-15s %-8s %9s %9s %7s %13s  %s\n' "$name" "$h" "$sent" "$info" "$ratio" "$spread" "$summary"
  done
done
printf 'launcher: %s; %d pairs per row; ratio: the median of the pairs (command / trivial program: %s)\n' \
  "${launcher:-none}" "$rounds" "$probe"

# The state of a large host: what loading it (norvemu clock show reads it and nothing more) and
# loading it and making the text a save writes (norvemu show) cost, beside the drive list that
# loads it once, each round in turn, so that each share is a ratio of one round's runs.
# (clock advance would rebuild the sandbox as well.)
big=$work/big.json
emu --state "$big" create --controllers 8 --drives 240 --enclosures 8 >/dev/null
load_pairs=""
save_pairs=""
lists=""
big_ok=1
for ((i = 0; i < rounds; i++)); do
  list=$(timed 0 env NORVCLI_EMULATOR="$big" $launcher "$cli" -PDList -aALL) || { big_ok=0; break; }
  load=$(timed 0 $launcher "$emu_bin" --state "$big" clock show) || { big_ok=0; break; }
  loadsave=$(timed 0 $launcher "$emu_bin" --state "$big" show) || { big_ok=0; break; }
  load_pairs+="$load $list"$'\n'
  save_pairs+="$loadsave $list"$'\n'
  lists+="$list"$'\n'
done
if [ $big_ok = 0 ]; then
  failed=1
  printf '\nstate of 8 controllers x 240 drives: failed, no figures\n'
else
  read -r load_share load_spread <<<"$(printf '%s' "$load_pairs" | ratio_stats)"
  read -r save_share save_spread <<<"$(printf '%s' "$save_pairs" | ratio_stats)"
  list_ms=$(printf '%s' "$lists" | sort -n | awk '{ t[NR] = $1 } END { printf "%.0f", t[int((NR + 1) / 2)] / 1e6 }')
  printf '\nstate of 8 controllers x 240 drives (%d bytes): -PDList -aALL %s ms a run (median of %d);\n' \
    "$(wc -c <"$big")" "$list_ms" "$rounds"
  printf '  load / list %s (spread %s), load and save text / list %s (spread %s)\n' \
    "$load_share" "$load_spread" "$save_share" "$save_spread"
fi

# The cost of a command on one controller beside other controllers' drives: -PDList -a0 on hosts
# of 1 to 8 controllers of 240 drives each, every run paired with one on the host of 1 controller
# (which goes first alternates), in CPU time (user and system, of the run and its launcher): the
# median of the ratios of the pairs and their spread, and the median CPU time of one firmware
# command of the run. A command costs what the controller it is sent to holds, not what the others
# do: a median ratio above 1.5 fails the benchmark.
cpu_limit=1.5
# Microseconds of CPU one run of ARGS... took (its output dropped); fails as timed does.
cpu_timed() { # want args...
  local want=$1 TIMEFORMAT='%3U %3S' took rc
  shift
  took=$({ time "$@" >/dev/null 2>&1; } 2>&1) && rc=0 || rc=$?
  if [ "$rc" != "$want" ]; then
    printf 'bench: %s ended with exit code %s, not %s\n' "$*" "$rc" "$want" >&2
    return 1
  fi
  awk '{ printf "%.0f\n", ($1 + $2) * 1e6 }' <<<"$took"
}
printf '\n%-27s %5s %9s %13s %15s\n' "-PDList -a0, 240 drives on" sent ratio spread "CPU us/command"
for n in 1 2 4 8; do
  emu --state "$work/pd$n.json" create --controllers "$n" --drives 240 --enclosures "$n" >/dev/null
done
for n in 1 2 4 8; do
  one=$work/pd1.json
  host=$work/pd$n.json
  label=$(printf '%d controller%s' "$n" "$([ "$n" = 1 ] || echo s)")
  emu --state "$host" journal clear
  if ! timed 0 env NORVCLI_EMULATOR="$host" $launcher "$cli" -PDList -a0 >/dev/null; then
    failed=1
    printf '%-27s  failed: no figures\n' "$label"
    continue
  fi
  sent=$(emu --state "$host" journal show | awk '$3 == "opcode"' | grep -c . || true)
  pairs=""
  costs=""
  ok=1
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2)); then
      base=$(cpu_timed 0 env NORVCLI_EMULATOR="$one" $launcher "$cli" -PDList -a0) || { ok=0; break; }
      cost=$(cpu_timed 0 env NORVCLI_EMULATOR="$host" $launcher "$cli" -PDList -a0) || { ok=0; break; }
    else
      cost=$(cpu_timed 0 env NORVCLI_EMULATOR="$host" $launcher "$cli" -PDList -a0) || { ok=0; break; }
      base=$(cpu_timed 0 env NORVCLI_EMULATOR="$one" $launcher "$cli" -PDList -a0) || { ok=0; break; }
    fi
    pairs+="$cost $base"$'\n'
    costs+="$cost"$'\n'
  done
  if [ $ok = 0 ] || [ "$sent" = 0 ]; then
    failed=1
    printf '%-27s  failed: no figures\n' "$label"
    continue
  fi
  read -r ratio spread <<<"$(printf '%s' "$pairs" | ratio_stats)"
  per=$(printf '%s' "$costs" | sort -n | awk -v sent="$sent" '{ t[NR] = $1 } END { printf "%.0f", t[int((NR + 1) / 2)] / sent }')
  over=""
  if awk -v r="$ratio" -v l="$cpu_limit" 'BEGIN { exit !(r > l) }'; then
    failed=1
    over="  above $cpu_limit"
  fi
  printf '%-27s %5s %9s %13s %15s%s\n' "$label" "$sent" "$ratio" "$spread" "$per" "$over"
done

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
  t=$(timed 0 env NORVCLI_EMULATOR="$state" $launcher "$cli" -AdpEventLog -GetEvents -f "$work/ev.txt" -a0) || exit 1
  written=$(grep -c '^seqNum: ' "$work/ev.txt" 2>/dev/null || true)
  if [ "$written" != "$n" ]; then
    printf 'bench: -AdpEventLog -GetEvents wrote %s of %s events\n' "${written:-0}" "$n" >&2
    exit 1
  fi
  rm -f "$work/ev.txt"
  awk -v n="$n" -v t="$t" 'BEGIN { printf "%9d %12.0f %14.2f\n", n, t / 1e6, t / 1e3 / n }'
done
# A command that ended otherwise than it should have printed no figure, and fails the benchmark.
exit $failed
