#!/usr/bin/env bash
# Runs every NorvCli, scripts/run.sh and scripts/norvemu.sh command line of the README's code
# blocks, in order, from the project root on a fresh default host (a temporary state file), and
# checks that each ends with the exit code the README gives it: a trailing "# exit N", else 0.
# A line may name another host first (NORVCLI_EMULATOR=build/NAME.json scripts/run.sh ...).
# It also checks that scripts/command-map.sh maps every command word the tool carries out.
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

# Lines of indented (4 blanks) or fenced code blocks that start with one of the commands, after
# the state file they name, if any.
lines=$(awk '
    /^```/ { fenced = !fenced; next }
    fenced || /^    / {
        sub(/^    /, "")
        if ($0 ~ /^(NORVCLI_EMULATOR=build\/[A-Za-z0-9_-]+\.json )?(NorvCli|scripts\/run\.sh|scripts\/norvemu\.sh) /) print
    }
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
# Every option the prose names (a word in backquotes that starts with one dash) must be one the
# grammar takes: as a command word, as a global option after -AdpCount, or after a command word
# named in the same paragraph. The line ends in a word no grammar rule takes, so that nothing runs and
# the grammar names that word instead of the option when it took the option. The words of a
# paragraph that says they are "refused by the grammar" must be refused. After the option, its
# own options are kept, a placeholder (NAME, N) stands for one value and one in brackets is left
# out.
probes=$(awk '
    /^```/ { fenced = !fenced; next }
    fenced || /^    / { next }
    /^[[:space:]]*$/ { flush(); next }
    { lines[++n] = $0; if ($0 ~ /refused by the grammar/) refused = 1 }
    END { flush() }
    function flush(   i, line, spans, spanLine, count, j, k, words, w, args, commands, d) {
        count = 0
        for (i = 1; i <= n; i++) {
            line = lines[i]
            while (match(line, /`[^`]*`/)) {
                spans[++count] = substr(line, RSTART + 1, RLENGTH - 2)
                spanLine[count] = i
                line = substr(line, RSTART + RLENGTH)
            }
        }
        for (j = 1; j <= count; j++) {
            k = split(spans[j], words, " ")
            if (words[1] !~ /^-[A-Za-z][A-Za-z0-9]*$/) continue
            args = ""
            for (w = 2; w <= k; w++)
                if (words[w] ~ /^-/) args = args " " words[w]
                else if (words[w] !~ /^\[/) args = args " 1"
            # The command words of the paragraph, those of its own line first and the others
            # the nearer the sooner.
            commands = ""
            for (d = 0; d < n; d++)
                for (w = 1; w <= count; w++) {
                    if (spanLine[w] - spanLine[j] != d && spanLine[j] - spanLine[w] != d) continue
                    split(spans[w], words, " ")
                    if (words[1] ~ /^-?[A-Za-z][A-Za-z0-9]*$/) commands = commands " " words[1]
                }
            split(spans[j], words, " ")
            printf "%s|%s|%d|%s\n", words[1], args, refused, commands
        }
        n = 0; refused = 0
    }
' README.md)
cd "$work"
sentinel=-ReadmeCheckEnd
# Whether the grammar took the word at position AT (from 1) of the command line of the other
# arguments and the closing word: nothing is refused, or the word refused comes after it (the
# closing word, or one of the option's own). Words compare as the scanner reads them, without
# case and one leading dash. After some command words the scanner blames an unknown word on the
# keyword before it: a word refused as the last one before the closing word is tried again with
# a keyword of every context closing the line, and when that is blamed on it too, a command word
# counts as taken where a grammar rule begins with its token and goes on after it.
norm() { local w=${1#-}; printf '%s' "${w^^}"; }
refusedWord() {
    NORVCLI_EMULATOR=$work/probe.json norvcli "$@" 2>&1 </dev/null |
        sed -n 's/.*Invalid input at or near token \([^ ]*\) .*/\1/p' | head -n 1
}
takes() {
    local at=$1 named i
    shift
    local words=("$@")
    for closing in "$sentinel" -Lall; do
        named=$(norm "$(refusedWord "$@" "$closing")")
        [ -n "$named" ] || return 0
        [ "$named" != "$(norm "$closing")" ] || return 0
        for ((i = at; i < ${#words[@]}; i++)); do
            [ "$(norm "${words[i]}")" != "$named" ] || return 0
        done
        [ "$at" = ${#words[@]} ] && [ "$(norm "${words[at - 1]}")" = "$named" ] || return 1
    done
    local token
    token=$(awk -v w="$named" '!/^#/ && $3 == "command" && $4 == w {print $1; exit}' "$top/frontend/TokenTable.txt")
    [ -n "$token" ] && grep -qE "^    : $token [a-zA-Z]" "$top/frontend/CmdGrammar.y"
}
options=0
while IFS='|' read -r word args expectRefused commands; do
    taken=0
    # shellcheck disable=SC2086 # the placeholders and command words are single words
    if takes 1 "$word" $args || takes 2 -AdpCount "$word" $args; then
        taken=1
    else
        for command in $commands; do
            # Help takes any words after it as its topic.
            case $(norm "$command") in H | HELP | V | "$(norm "$word")") continue ;; esac
            # shellcheck disable=SC2086
            if takes 2 "$command" "$word" $args; then
                taken=1
                break
            fi
        done
    fi
    options=$((options + 1))
    if [ "$taken" = "$expectRefused" ]; then
        failed=1
        if [ "$expectRefused" = 1 ]; then
            printf 'README: the grammar takes %s, which the README says it refuses\n' "$word"
        else
            printf 'README: the grammar refuses %s, which the README names\n' "$word"
        fi
    fi
done < <(printf '%s\n' "$probes" | awk -F'|' 'NF && !seen[$1 FS $3]++')
cd "$top"
# scripts/command-map.sh, which the README offers for finding where a command word goes, maps
# every word the tool carries out.
bash scripts/command-map.sh --check || failed=1
# The scratch files the examples make in build/.
for f in other ref ref2 span; do rm -rf build/$f.json build/$f.json.journal build/$f.json.sandbox build/$f.json.lock; done
rm -f build/cfg.bin build/fw.rom build/events.txt
[ $failed = 0 ] && echo "README: $count command lines ran as written, the grammar takes the $options options the prose names"
exit $failed
