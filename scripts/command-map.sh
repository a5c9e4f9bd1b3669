#!/usr/bin/env bash
# Prints, for each command word (or those given, e.g. -PDList AdpEventLog), where a command line
# goes: its token, its grammar rule (frontend/CmdGrammar.y:LINE), the parser and processor files
# that register its token, and the parsed objects its parser makes. "-" in the processor column:
# the grammar accepts the word but nothing carries it out (such a line ends with exit code 1).
set -eu -f
cd "$(dirname "$0")/.."
words=$(awk '!/^#/ && $3 == "command" {print $4}' frontend/TokenTable.txt)
if [ $# -gt 0 ]; then
    words=$(for w in "$@"; do w=${w#-}; printf '%s\n' "${w^^}"; done)
fi
printf '%-24s %-26s %-8s %-40s %-44s %s\n' word token grammar parser processor "parsed objects"
for w in $words; do
    token=$(awk -v w="$w" '!/^#/ && $3 == "command" && $4 == w {print $1; exit}' frontend/TokenTable.txt)
    [ -n "$token" ] || { printf '%-24s (not a command word)\n' "-$w"; continue; }
    rule=$( (grep -nE "^    [:|] $token( |$)" frontend/CmdGrammar.y || true) | sed -n 1p | cut -d: -f1)
    parser=$( (grep -rlE "\b$token\b" parsers --include=*.cpp || true) | grep -v ParserRegistrations | sed -n 1p)
    processor=$( (grep -rlE "\b$token\b" CpMgmt/CmdPro --include=*.cpp || true) | sed -n 1p)
    objects=$( (grep -rhoE "[A-Z][A-Za-z0-9]*(Po|ParsedObject)\($token\b" parsers || true) |
        cut -d'(' -f1 | sort -u | paste -sd, -)
    # A parser that builds its objects from a code variable names no token there: then the
    # objects its processor reads stand in.
    if [ -z "$objects" ] && [ -n "$processor" ]; then
        objects=$( (grep -hoE "_cast<[A-Za-z0-9]*(Po|ParsedObject) *\*>" "$processor" || true) |
            sed -E 's/_cast<([A-Za-z0-9]*).*/\1/' | sort -u | paste -sd, -)
    fi
    printf '%-24s %-26s %-8s %-40s %-44s %s\n' "-$w" "$token" "${rule:--}" "${parser:--}" "${processor:--}" "${objects:--}"
done
