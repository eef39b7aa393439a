#!/bin/sh
# The cost of one run of selfportrait.cpp against a floor: a program that
# prints the very same text from one constant with one puts and one
# fflush(stdout), which is the least a program printing that text can do.
# Both are built with g++ -O2. Writes a Markdown table to standard output
# (progress goes to standard error); the goal is an instruction ratio of at
# most 1.40. A second table gives the instruction counts with clang++ -O2 and
# built as C with gcc -O2 and clang -O2, the floor built the same way. It
# also gives the program text the program assembles (what its code cells
# must hold) and the tail's share of it, read from the text it prints.
#
#   bench/run_cost.sh [RUNS [SOURCE]]   RUNS: hyperfine runs per program (default
#                                       2000); SOURCE: the program (default
#                                       selfportrait.cpp)
#
# Needs g++, gcc, clang, valgrind, hyperfine, python3 and libfaketime (Debian
# packages g++, clang, valgrind, hyperfine, python3, faketime).
#
# How it counts: valgrind --tool=callgrind counts the instructions of one
# whole run of each (dynamic loader, C library start-up and exit included,
# since that is what a run costs), and once more only inside main. Both
# programs run with the real clock and without libfaketime: preloading it
# would add its own loading and set-up to both counts, the same amount to
# each, which says nothing about the program and pulls the ratio towards 1.
# The real clock does not skew the count: the program runs the same
# instructions at every clock value, only the two palette bytes differ. The
# floor's text is what the program prints at a fixed clock, taken through
# libfaketime once; at any other clock it differs only in those bytes, and
# the two texts are of the same length. hyperfine then times both side by
# side, without a shell (-N), output through a pipe.
set -eu

runs=${1:-2000}
clock=2
root=$(cd "$(dirname "$0")/.." && pwd)
source=${2:-"$root/selfportrait.cpp"}

say() { printf '%s\n' "$*" >&2; }
die() { say "run_cost.sh: $*"; exit 1; }

for tool in g++ gcc clang clang++ valgrind hyperfine python3; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing (Debian package $tool)"
done
faketime_lib=""
if command -v dpkg >/dev/null 2>&1; then
  faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1 || true)
fi
if [ -z "$faketime_lib" ]; then
  for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$candidate" ] && faketime_lib=$candidate && break
  done
fi
[ -n "$faketime_lib" ] && [ -e "$faketime_lib" ] ||
  die "libfaketime.so.1 is missing (Debian package faketime)"

work=$(mktemp -d "${TMPDIR:-/tmp}/run_cost.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

say "building selfportrait.cpp with g++ -O2"
g++ -O2 -o "$work/selfportrait" "$source"

say "taking its text at clock $clock"
LD_PRELOAD=$faketime_lib FAKETIME_FMT=%s FAKETIME=$clock "$work/selfportrait" >"$work/text"
if LC_ALL=C grep -q '[^ -~]' "$work/text"; then
  die "the program printed bytes other than printable ASCII and newlines"
fi

# The floor: the text as one string literal, a line per line. Backslashes,
# quotes and question marks (no trigraphs) are escaped; puts adds the last
# newline, so the literal leaves it out.
say "writing and building the floor"
{
  printf '#include <stdio.h>\n'
  printf 'static const char text[] =\n'
  sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/?/\\?/g' -e 's/^/    "/' -e 's/$/\\n"/' \
    -e '$ s/\\n"$/"/' "$work/text"
  printf ';\n'
  printf 'int main() { return puts(text) < 0 || fflush(stdout); }\n'
} >"$work/floor.cpp"
g++ -O2 -o "$work/floor" "$work/floor.cpp"
LD_PRELOAD=$faketime_lib FAKETIME_FMT=%s FAKETIME=$clock "$work/floor" >"$work/floor_text"
cmp -s "$work/text" "$work/floor_text" || die "the floor does not print the program's text"

# The program text the program assembles, and its tail, from the text it
# printed at clock 2 (whose sand is '<' and '>'): the opening is the code
# before x's literal and its opening quote; x and f are their literals' contents
# without the blanks and the plus-marked sand; the joint is what lies between them, both
# quotes included; the tail is x once more, under its key. Literal pieces that
# only a line end separates are one literal; in a comment the sand and the
# blanks are no text.
say "measuring its program text"
text_lengths=$(python3 - "$work/text" <<'PYTHON'
import sys

printed = open(sys.argv[1]).read()
pieces = []  # (kind, text) in order; blanks and line ends are layout
i = 0
while i < len(printed):
    if printed.startswith("/*", i):
        end = printed.index("*/", i + 2) + 2
        pieces.append(("comment", printed[i:end]))
        i = end
    elif printed[i] == '"':
        end = i + 1
        while printed[end] != '"':
            end += 2 if printed[end] == "\\" else 1
        if pieces and pieces[-1][0] == "literal":
            pieces[-1] = ("literal", pieces[-1][1] + printed[i + 1:end])
        else:
            pieces.append(("literal", printed[i + 1:end]))
        i = end + 1
    elif printed[i].isspace():
        i += 1
    else:
        pieces.append(("code", printed[i]))
        i += 1


def unmarked(text):
    kept, in_sand = [], False
    for c in text:
        if c == "+":
            in_sand = not in_sand
        elif not in_sand and c > " ":
            kept.append(c)
    return len(kept)


def outside(kind, text):
    return sum(c > " " and (kind != "comment" or c not in "<>") for c in text)


literals = [n for n, (kind, _) in enumerate(pieces) if kind == "literal"]
x, f = literals[0], literals[1]
opening = sum(outside(*p) for p in pieces[:x]) + 1
joint = 2 + sum(outside(*p) for p in pieces[x + 1:f])
tail = unmarked(pieces[x][1])
print(opening + tail + joint + unmarked(pieces[f][1]) + tail, tail)
PYTHON
)
program_text=${text_lengths% *}
tail_text=${text_lengths#* }

# command,mean,stddev,median,user,system,min,max (seconds), from hyperfine's CSV.
time_of() { awk -F, -v name="$1" -v column="$2" '$1 == name { print $column }' "$work/times.csv"; }
micro() { awk -v s="$1" 'BEGIN { printf "%.0f µs", s * 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
grouped() { printf '%s' "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

# Instructions of one run: the "summary:" line callgrind writes.
instructions() {
  out="$work/callgrind.$(basename "$1").$2"
  if [ "$2" = main ]; then
    valgrind --tool=callgrind --toggle-collect=main --callgrind-out-file="$out" "$1" \
      >/dev/null 2>"$out.log"
  else
    valgrind --tool=callgrind --callgrind-out-file="$out" "$1" >/dev/null 2>"$out.log"
  fi
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out"
}
say "counting instructions with callgrind"
program_all=$(instructions "$work/selfportrait" all)
floor_all=$(instructions "$work/floor" all)
program_main=$(instructions "$work/selfportrait" main)
floor_main=$(instructions "$work/floor" main)

# The same counts for other compilers, program and floor built alike.
other_rows=""
for compiler in "clang++ -O2" "gcc -O2 -x c" "clang -O2 -x c"; do
  say "counting instructions with callgrind, built by $compiler"
  # shellcheck disable=SC2086
  $compiler -o "$work/other" "$source"
  # shellcheck disable=SC2086
  $compiler -o "$work/other_floor" "$work/floor.cpp"
  other_all=$(instructions "$work/other" all)
  other_floor=$(instructions "$work/other_floor" all)
  other_main=$(instructions "$work/other" main)
  other_floor_main=$(instructions "$work/other_floor" main)
  other_rows="$other_rows| \`$compiler\` | $(grouped "$other_all") | $(grouped "$other_floor") | $(ratio "$other_all" "$other_floor") | $(grouped "$other_main") | $(grouped "$other_floor_main") |
"
done

say "timing both with hyperfine ($runs runs each)"
hyperfine -N --warmup 100 --runs "$runs" --output=pipe --style basic \
  --export-csv "$work/times.csv" \
  --command-name selfportrait "$work/selfportrait" \
  --command-name floor "$work/floor" >&2


program_mean=$(time_of selfportrait 2)
floor_mean=$(time_of floor 2)
program_sd=$(time_of selfportrait 3)
floor_sd=$(time_of floor 3)
program_min=$(time_of selfportrait 7)
floor_min=$(time_of floor 7)
instruction_ratio=$(ratio "$program_all" "$floor_all")
if awk -v r="$instruction_ratio" 'BEGIN { exit !(r <= 1.40) }'; then
  verdict="met"
else
  verdict="missed"
fi

cat <<EOF
| one run, g++ -O2 | selfportrait | floor (one \`puts\`) | ratio |
| --- | ---: | ---: | ---: |
| instructions, whole run (callgrind) | $(grouped "$program_all") | $(grouped "$floor_all") | $instruction_ratio |
| instructions in \`main\` | $(grouped "$program_main") | $(grouped "$floor_main") | $(ratio "$program_main" "$floor_main") |
| wall time, mean ± σ (hyperfine, $runs runs) | $(micro "$program_mean") ± $(micro "$program_sd") | $(micro "$floor_mean") ± $(micro "$floor_sd") | $(ratio "$program_mean" "$floor_mean") |
| wall time, fastest run | $(micro "$program_min") | $(micro "$floor_min") | $(ratio "$program_min" "$floor_min") |
| source | selfportrait.cpp: $(wc -c <"$source" | tr -d ' ') bytes | prints: $(wc -c <"$work/text" | tr -d ' ') bytes | |
| program text it assembles | $(grouped "$program_text") bytes, the tail $(grouped "$tail_text") of them | | |

Goal: at most 1.40 times the floor's instructions per run: $verdict ($instruction_ratio).

| built by | whole run: selfportrait | floor | ratio | in \`main\`: selfportrait | floor |
| --- | ---: | ---: | ---: | ---: | ---: |
| \`g++ -O2\` | $(grouped "$program_all") | $(grouped "$floor_all") | $instruction_ratio | $(grouped "$program_main") | $(grouped "$floor_main") |
$other_rows
EOF
