#!/usr/bin/env bash
# Differential runs: the same command lines on the same emulated hosts with two builds, OLD and NEW
# (each a build directory holding NorvCli, norvemu and libpellanoxir-2.so), and every run whose
# output (standard output and error) or exit code differs, with a unified diff.
#
#   scripts/differential.sh [-j N] [-w WORKDIR] [-f 'FAULT ARGS'] [-c CASEFILE]... [-r REGEX] [-H HOSTS]
#                           [-m old|new] OLD NEW
#
# -j N        runs at a time (default 3)
# -w WORKDIR  keep the hosts and outputs there (default a temporary directory, removed at the end)
# -f ARGS     arm this fault (norvemu fault ARGS, e.g. 'status --opcode 0x01010000 --errno 5') in
#             every run after its preparation, the same on both sides
# -c CASEFILE the hosts and runs (default scripts/differential-lines.txt; several may be given)
# -r REGEX    only the runs whose command line matches REGEX (grep -E)
# -H HOSTS    only the runs on these hosts (comma-separated names)
# -m SIDE     the hosts of both sides made by one side's norvemu (old or new), where the other tree
#             reads that state: the trees' norvemu may make different hosts of the same verbs
#
# Each tree's own norvemu makes its own hosts, since the state format may differ between trees,
# each in a directory of its own on the state file host.json; a host made without --host-id takes
# its drive names from the state file's full path, so the case file names one. The file format is described at the top of the case file. Ends
# 0 when no run differs, 1 when some do, 2 when the harness itself cannot run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The masks: what differs between two runs by nature (the wall clock and temporary names), and
# nothing else.
mask() {
    sed -E \
        -e 's/[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}/<WALLCLOCK>/g' \
        -e 's#/tmp/[^ :/]*/#/tmp/<TMP>/#g' \
        "$1"
}

# One run of one side: worker SIDE_DIR BIN_DIR RUN_NUMBER
if [ "${1:-}" = "--worker" ]; then
    side=$2 bin=$3 number=$4 fault=$5
    IFS=$'\x1f' read -r host prepKey line stdinText runFault < <(sed -n "${number}p" "$side/../runs.tsv")
    [ -z "$runFault" ] || fault=$runFault
    run="$side/run/$number"
    rm -rf "$run"
    cp -a "$side/prep/$prepKey" "$run"
    launcher=()
    [ -s "$bin/i386-launcher" ] && launcher=("$(cat "$bin/i386-launcher")")
    set -f
    read -ra args <<<"$line"
    set +f
    {
        cat "$run/prep.log" 2>/dev/null || true
        if [ -n "$fault" ]; then
            read -ra faultArgs <<<"$fault"
            (cd "$run" && "${launcher[@]}" "$bin/norvemu" --state host.json fault "${faultArgs[@]}" 2>&1) ||
                echo "(fault not armed)"
        fi
    } >"$run.pre"
    set +e
    (cd "$run" && printf '%b' "$stdinText" |
        NORVCLI_EMULATOR=host.json TZ=UTC timeout -s KILL 60 "${launcher[@]}" "$bin/NorvCli" "${args[@]}" \
            >"$run.out" 2>"$run.err")
    echo $? >"$run.rc"
    set -e
    {
        cat "$run.pre"
        mask "$run.out"
        if [ -s "$run.err" ]; then
            echo "--- standard error:"
            mask "$run.err"
        fi
        echo "--- exit $(cat "$run.rc")"
    } >"$side/result/$number"
    rm -rf "$run" "$run.pre" "$run.out" "$run.err" "$run.rc"
    exit 0
fi

# One prepared host of one side: prepare SIDE_DIR BIN_DIR PREP_KEY
if [ "${1:-}" = "--prepare" ]; then
    side=$2 bin=$3 key=$4
    IFS=$'\x1f' read -r _ host prep < <(grep -m1 "^$key"$'\x1f' "$side/../preps.tsv")
    dir="$side/prep/$key"
    rm -rf "$dir"
    cp -a "$side/host/$host" "$dir"
    launcher=()
    [ -s "$bin/i386-launcher" ] && launcher=("$(cat "$bin/i386-launcher")")
    rest=$prep
    while [ -n "$rest" ]; do
        step=${rest%% && *}
        [ "$step" = "$rest" ] && rest="" || rest=${rest#* && }
        set -f
        case "$step" in
        "emu "*)
            read -ra w <<<"${step#emu }"
            (cd "$dir" && "${launcher[@]}" "$bin/norvemu" --state host.json "${w[@]}" >/dev/null 2>&1) || rc=$?
            ;;
        "file "*)
            name=${step#file }
            name=${name%% *}
            text=${step#file "$name" }
            printf '%s' "$text" | tr ';' '\n' >"$dir/$name"
            rc=0
            ;;
        *)
            read -ra w <<<"$step"
            (cd "$dir" && NORVCLI_EMULATOR=host.json TZ=UTC timeout -s KILL 60 "${launcher[@]}" "$bin/NorvCli" \
                "${w[@]}" </dev/null >/dev/null 2>&1) || rc=$?
            ;;
        esac
        set +f
        if [ "${rc:-0}" != 0 ]; then
            echo "--- preparation \"$step\" ended $rc" >>"$dir/prep.log"
        fi
        rc=0
    done
    rm -f "$dir"/*.journal
    exit 0
fi

jobs=3 work="" fault="" only="" onlyHosts="" madeBy="" caseFiles=()
while getopts "j:w:f:c:r:H:m:" o; do
    case $o in
    j) jobs=$OPTARG ;;
    w) work=$OPTARG ;;
    f) fault=$OPTARG ;;
    c) caseFiles+=("$OPTARG") ;;
    r) only=$OPTARG ;;
    H) onlyHosts=",$OPTARG," ;;
    m) madeBy=$OPTARG ;;
    *) sed -n '2,/^set/p' "$0" | sed -n 's/^# \{0,1\}//p' >&2 && exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
    sed -n '2,/^set/p' "$0" | sed -n 's/^# \{0,1\}//p' >&2
    exit 2
fi
[ ${#caseFiles[@]} -gt 0 ] || caseFiles=("$here/differential-lines.txt")
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
for b in "$old" "$new"; do
    for f in NorvCli norvemu libpellanoxir-2.so; do
        [ -e "$b/$f" ] || { echo "differential: $b has no $f" >&2 && exit 2; }
    done
done
if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/differential.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
export NORVEMU_NO_FSYNC=1

# The case files: hosts (their norvemu verbs) and runs (host list, line, preparation, input).
declare -A hostVerbs=()
hostOrder=() runs=()
for file in "${caseFiles[@]}"; do
    current=""
    while IFS= read -r raw || [ -n "$raw" ]; do
        case "$raw" in
        "" | "#"*) continue ;;
        "host "*)
            current=${raw#host }
            hostOrder+=("$current")
            hostVerbs[$current]=""
            ;;
        "  "*)
            [ -n "$current" ] || { echo "differential: $file: a verb outside a host: $raw" >&2 && exit 2; }
            hostVerbs[$current]+="${raw#  }"$'\n'
            ;;
        *)
            current=""
            runs+=("$raw")
            ;;
        esac
    done <"$file"
done

# Every run spelled out, one per host: HOST, PREP_KEY, LINE, STDIN.
: >"$work/runs.tsv"
: >"$work/preps.tsv"
declare -A prepKeys=()
for r in "${runs[@]}"; do
    fields=()
    rest="$r"
    while :; do
        fields+=("${rest%% :: *}")
        [ "${rest#* :: }" = "$rest" ] && break
        rest=${rest#* :: }
    done
    hosts=${fields[0]} line=${fields[1]:-} prep=${fields[2]:-} stdinText=${fields[3]:-} runFault=${fields[4]:-}
    [ -n "$line" ] || { echo "differential: a run without a line: $r" >&2 && exit 2; }
    [ -z "$only" ] || grep -qE -- "$only" <<<"$line" || continue
    [ "$hosts" = "*" ] && hosts=$(
        IFS=,
        echo "${hostOrder[*]}"
    )
    IFS=, read -ra hostList <<<"$hosts"
    for h in "${hostList[@]}"; do
        [ -n "${hostVerbs[$h]+set}" ] || { echo "differential: no host $h: $r" >&2 && exit 2; }
        [ -z "$onlyHosts" ] || [ "${onlyHosts#*,"$h",}" != "$onlyHosts" ] || continue
        id="$h"$'\t'"$prep"
        if [ -z "${prepKeys[$id]+set}" ]; then
            prepKeys[$id]=p${#prepKeys[@]}
            printf '%s\x1f%s\x1f%s\n' "${prepKeys[$id]}" "$h" "$prep" >>"$work/preps.tsv"
        fi
        printf '%s\x1f%s\x1f%s\x1f%s\x1f%s\n' "$h" "${prepKeys[$id]}" "$line" "$stdinText" "$runFault" >>"$work/runs.tsv"
    done
done
total=$(wc -l <"$work/runs.tsv")
echo "differential: $total runs on $(cut -d$'\x1f' -f1 "$work/runs.tsv" | sort -u | wc -l) hosts," \
    "$(wc -l <"$work/preps.tsv") preparations${fault:+, fault $fault}" >&2

for side in old new; do
    bin=$old
    [ $side = new ] && bin=$new
    dir="$work/$side"
    rm -rf "$dir"
    mkdir -p "$dir/host" "$dir/prep" "$dir/run" "$dir/result"
    maker=$bin
    [ "$madeBy" = old ] && maker=$old
    [ "$madeBy" = new ] && maker=$new
    launcher=()
    [ -s "$maker/i386-launcher" ] && launcher=("$(cat "$maker/i386-launcher")")
    for h in "${hostOrder[@]}"; do
        grep -q "^$h"$'\x1f' "$work/runs.tsv" || continue
        mkdir -p "$dir/host/$h"
        # Verbs run in the host's directory: "--state OTHER.json VERB" works on a second state
        # there (the source of a foreign configuration), anything else on host.json.
        while IFS= read -r v; do
            [ -n "$v" ] || continue
            set -f
            read -ra w <<<"$v"
            set +f
            [ "${w[0]}" = "--state" ] || w=(--state host.json "${w[@]}")
            (cd "$dir/host/$h" && "${launcher[@]}" "$maker/norvemu" "${w[@]}" >/dev/null) ||
                { echo "differential: $side host $h: norvemu $v failed" >&2 && exit 2; }
        done <<<"${hostVerbs[$h]}"
        rm -f "$dir/host/$h"/*.journal
    done
    cut -d$'\x1f' -f1 "$work/preps.tsv" | xargs -P "$jobs" -I{} "$0" --prepare "$dir" "$bin" {}
    seq 1 "$total" | xargs -P "$jobs" -I{} "$0" --worker "$dir" "$bin" {} "$fault"
done

differing=0
for n in $(seq 1 "$total"); do
    if ! cmp -s "$work/old/result/$n" "$work/new/result/$n"; then
        differing=$((differing + 1))
        IFS=$'\x1f' read -r host prepKey line stdinText runFault < <(sed -n "${n}p" "$work/runs.tsv")
        prep=$(grep -m1 "^$prepKey"$'\x1f' "$work/preps.tsv" | cut -d$'\x1f' -f3)
        runFault=${runFault:-$fault}
        echo "=== $host: NorvCli $line${prep:+   (after: $prep)}${stdinText:+   (input: $stdinText)}${runFault:+   (fault: $runFault)}"
        diff -u --label old --label new "$work/old/result/$n" "$work/new/result/$n" || true
    fi
done
echo "differential: $differing of $total runs differ" >&2
[ "$differing" = 0 ]
