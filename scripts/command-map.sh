#!/usr/bin/env bash
# Prints, for each command word (or those given, e.g. -PDList AdpEventLog), where a command line
# goes: its token, its grammar rule (frontend/CmdGrammar.y:LINE), the parser and processor files
# and the parsed objects. "-" in the processor column: the grammar accepts the word but nothing
# carries it out (such a line ends with exit code 1), or the grammar refuses the word itself.
# With --check it prints only the words it cannot map, and ends with 1 when there is one.
#
# The program itself answers (build/debug/tests/command-map): each word's sample lines are parsed
# by the parser the factory makes for it, and the processor registry is asked for the code each
# parsed object carries, which need not be the word's own. Sample lines are the command lines of
# the README's code blocks and of scripts/differential-lines.txt under the word's token, then the
# word with -a0, with -aALL and alone; what every sample that parses gives is shown. A class maps
# to the file that registers it (a processor), defines its members (a parser) or names the
# template instance (a parser declared in a header).
set -eu -f
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
words=$(awk '!/^#/ && $3 == "command" {print $4}' frontend/TokenTable.txt)
if [ $# -gt 0 ]; then
    words=$(for w in "$@"; do w=${w#-}; printf '%s\n' "${w^^}"; done)
fi

# A fresh clone is set up and configured first, as the tool's own scripts do.
bash scripts/norvemu.sh --help >/dev/null
cmake --build build/debug --target command-map >/dev/null
launcher=$(cat build/debug/i386-launcher 2>/dev/null || true)
work=$(mktemp -d "${TMPDIR:-/tmp}/norvcli-command-map-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The sample lines: the arguments of every NorvCli line of the README's code blocks and every run
# of the differential lines, keyed by the token of their first word.
{
    awk '
        /^```/ { fenced = !fenced; next }
        fenced || /^    / {
            sub(/^    /, ""); sub(/^NORVCLI_EMULATOR=[^ ]* /, ""); sub(/ *#.*/, "")
            if (sub(/^(NorvCli|scripts\/run\.sh) /, "")) print
        }' README.md
    awk -F' :: ' '!/^#/ && NF >= 2 {print $2}' scripts/differential-lines.txt
} | awk 'NR == FNR { if (!/^#/ && $3 == "command") token[$4] = $1; next }
         { w = $1; sub(/^-/, "", w); w = toupper(w); if (w in token) { $1 = ""; print token[w] "\t" substr($0, 2) } }' \
    frontend/TokenTable.txt - | sort -u >"$work/samples"

# The lines asked about, "WORD<TAB>LINE": first the grammar's probe (the word and a word no rule
# takes: the grammar names the command word only when it refuses the word itself), then the samples.
printf '%s\n' "$words" | awk -v sentinel=-CommandMapEnd '
    FILENAME == ARGV[1] { if (!/^#/ && $3 == "command" && !($4 in token)) token[$4] = $1; next }
    FILENAME == ARGV[2] { split($0, f, "\t"); samples[f[1]] = samples[f[1]] "\n" f[2]; next }
    ($1 in token) {
        w = $1
        print w "\t-" w " " sentinel
        k = split(substr(samples[token[w]], 2), lines, "\n")
        for (i = 1; i <= k; i++) print w "\t-" w " " lines[i]
        print w "\t-" w " -a0"; print w "\t-" w " -aALL"; print w "\t-" w
    }' frontend/TokenTable.txt "$work/samples" - >"$work/asked"
# shellcheck disable=SC2086 # no launcher where the kernel runs i386 programs itself
cut -f2 "$work/asked" |
    (cd "$work" && env -u NORVCLI_EMULATOR $launcher "$top/build/debug/tests/command-map" "$work/answers" >/dev/null)
# Per word: whether the grammar refuses it, its parser class, whether a sample parsed, and the
# classes of the objects and processors every sample that parsed gave.
paste "$work/asked" "$work/answers" | awk -F'\t' '
    !($1 in parser) { order[++n] = $1; parser[$1] = $4; refused[$1] = ($3 == "word-refused"); next }
    $3 == "parsed" {
        parsed[$1] = 1
        k = split($5, o, ","); for (i = 1; i <= k; i++) if (o[i] != "-" && !seen[$1, "o", o[i]]++) objects[$1] = objects[$1] (objects[$1] ? "," : "") o[i]
        k = split($6, p, ","); for (i = 1; i <= k; i++) if (p[i] != "-" && !seen[$1, "p", p[i]]++) processors[$1] = processors[$1] (processors[$1] ? "," : "") p[i]
    }
    END { for (i = 1; i <= n; i++) { w = order[i]; printf "%s\t%s\t%d\t%d\t%s\t%s\n", w, parser[w], refused[w], parsed[w] + 0, objects[w] ? objects[w] : "-", processors[w] ? processors[w] : "-" } }
' >"$work/routes"

# Where the classes are: the processors' registrations, the member definitions (a line that starts
# with a return type), the typedefs and aliases of parser headers, and the class declarations.
{
    grep -rHoE "CpRegistration<[A-Za-z0-9_]+>" CpMgmt --include=*.cpp | sed -E 's/:CpRegistration<(.*)>$/\tregistered\t\1/'
    grep -rHoE "^[A-Za-z][^(]*[ *&][A-Za-z0-9_]+::[A-Za-z_~][A-Za-z0-9_]*\(" parsers frontend CpMgmt --include=*.cpp |
        sed -E 's/^([^:]*):.*[ *&]([A-Za-z0-9_]+)::[A-Za-z0-9_~]+\($/\1\tdefined\t\2/'
    grep -rHE "^(typedef +[A-Za-z0-9_]+<|using +[A-Za-z0-9_]+ *= *[A-Za-z0-9_]+<)" parsers frontend --include=*.h |
        sed -E 's/^([^:]*):(typedef +|using +[A-Za-z0-9_]+ *= *)([A-Za-z0-9_]+)< *([A-Za-z0-9_]+).*/\1\tinstance\t\3<\4/'
    grep -rHoE "^(class|struct) +[A-Za-z0-9_]+" parsers frontend --include=*.h | sed -E 's/^([^:]*):(class|struct) +/\1\tdeclared\t/'
} | sort >"$work/classes"
grep -nE "^    [:|] TOKEN_[A-Za-z0-9_]+( |$)" frontend/CmdGrammar.y | awk '{print $3 "\t" $1}' | tr -d ':' >"$work/rules"

# The map, and the words it cannot map: a word the grammar takes with a parser registered must
# have a sample line that parses, and every class on its way must map to a file.
printf '%s\n' "$words" | awk -F'\t' -v check=$check '
    function fileOf(kind, name) {
        if (kind == "processor")
            return (("registered", name) in where) ? where["registered", name] : (("processor-defined", name) in where) ? where["processor-defined", name] : "-"
        if (name ~ /</) {
            sub(/, .*/, "", name); sub(/>$/, "", name)
            return (("instance", name) in where) ? where["instance", name] : "-"
        }
        return (("defined", name) in where) ? where["defined", name] : (("declared", name) in where) ? where["declared", name] : "-"
    }
    function row(a, b, c, d, e, f) { if (!check) printf "%-24s %-26s %-8s %-40s %-44s %s\n", a, b, c, d, e, f }
    FILENAME == ARGV[1] { if (!/^#/) { split($0, t, " "); if (t[3] == "command" && !(t[4] in token)) token[t[4]] = t[1] } next }
    FILENAME == ARGV[2] { if (!($1 in rule)) rule[$1] = $2; next }
    FILENAME == ARGV[3] { kind = ($2 == "defined" && $1 ~ /^CpMgmt\//) ? "processor-defined" : $2; if (!((kind, $3) in where)) where[kind, $3] = $1; next }
    FILENAME == ARGV[4] { route[$1] = $0; next }
    FNR == 1 && !header++ { row("word", "token", "grammar", "parser", "processor", "parsed objects") }
    {
        w = $1
        if (!(w in token)) { if (!check) printf "%-24s (not a command word)\n", "-" w; next }
        split(route[w], r, "\t")
        parserClass = r[2]; refused = r[3]; parsed = r[4]; objects = r[5]; processors = r[6]
        parserFile = parserClass == "-" ? "-" : fileOf("parser", parserClass)
        processorFile = ""
        k = split(processors, p, ",")
        for (i = 1; i <= k; i++) processorFile = processorFile (i > 1 ? "," : "") (p[i] == "-" ? "-" : fileOf("processor", p[i]))
        problem = ""
        if (parserClass != "-" && !refused && !parsed)
            problem = "no sample line parses: add one to scripts/differential-lines.txt"
        else if (parsed && objects == "-")
            problem = "its parse makes no object"
        else if (processors != "-" && ("," parserFile "," processorFile ",") ~ /,-,/)
            problem = "a class maps to no file"
        if (problem != "") {
            failed = 1
            printf "command-map: -%s: %s (parser %s, processors %s)\n", w, problem, parserClass, processors > "/dev/stderr"
        }
        row("-" w, token[w], (token[w] in rule) ? rule[token[w]] : "-", parserFile, processorFile, objects)
    }
    END {
        if (check && !failed) print "command-map: every command word the tool carries out maps to its parser, parsed objects and processor"
        exit failed
    }' frontend/TokenTable.txt "$work/rules" "$work/classes" "$work/routes" -
