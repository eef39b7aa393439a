#!/bin/sh
# The instructions the builder's check spends running a program's logic at all 1024 clock
# values, for each program given: the runs alone, as the check makes them
# (run_program_logic_at_clocks in the build's clock_runs), counted by valgrind --tool=callgrind.
# Writes a Markdown table to standard output, then the median, the 90th percentile, the largest
# and the sum over the programs. Programs built with another clock value than 2 need --time.
#
#   bench/check_cost.sh [--time T] BUILD PROGRAM...   BUILD: the build directory (with
#                                                     clock_runs); PROGRAM: generated programs,
#                                                     e.g. the .cpp files a corpus run wrote
#
# Needs valgrind (Debian package valgrind). Compare two builds on the same programs to see
# what a change to the check or to its build flags does.
set -eu
time_args=""
if [ "${1:-}" = --time ]; then
  time_args="--time $2"
  shift 2
fi
if [ $# -lt 2 ]; then
  echo "usage: bench/check_cost.sh [--time T] BUILD PROGRAM..." >&2
  exit 2
fi
runs="$1/clock_runs"
shift
[ -x "$runs" ] || { echo "check_cost.sh: $runs is missing; build the clock_runs target" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "| program | instructions |"
echo "|---|---:|"
for program in "$@"; do
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --toggle-collect='portrait::run_program_logic_at_clocks*' \
    --callgrind-out-file="$out/cg" "$runs" $time_args "$program" >/dev/null 2>"$out/err" ||
    { echo "check_cost.sh: $program: clock_runs failed: $(grep -v '^==' "$out/err" | head -1)" >&2; continue; }
  count=$(callgrind_annotate "$out/cg" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
  echo "| $(basename "$program") | $count |"
  echo "$count" >>"$out/counts"
done
sort -n "$out/counts" | awk '{ a[NR] = $1; s += $1 }
  END { if (NR) printf "\nmedian %.0f, 90th percentile %.0f, largest %.0f, sum %.0f over %d programs\n",
        a[int((NR + 1) / 2)], a[int(NR * 0.9 + 0.999)], a[NR], s, NR }'
