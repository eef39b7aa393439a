#!/bin/sh
# What --preview and --render cost beside building, on one core: the median of 11 runs of each
# command for a 160-column program of an image (libvips loaded, in a child, to read it), of a
# netpbm picture and of a text picture (neither loads libvips; the PNG loads only FreeType and
# zlib), and the size of 32 SVG frames.
# Where valgrind is, also the instructions the PNG adds, which a busy machine does not blur.
#   bench/render_time.sh [PORTRAIT]
set -eu
cd "$(dirname "$0")/.."
portrait=$(realpath "${1:-build/portrait}")
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_render_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The last core, which interrupts leave quieter, where there is taskset.
one_core=""
command -v taskset >/dev/null && one_core="taskset -c $(($(nproc) - 1))"

# The median wall time of 11 runs of the command, in milliseconds.
median_ms() {
  for _ in 1 2 3 4 5 6 7 8 9 10 11; do
    start=$(date +%s%N)
    $one_core "$@" > /dev/null
    echo $(( ($(date +%s%N) - start) / 1000000 ))
  done | sort -n | sed -n 6p
}

# Millions of instructions the command runs, its children's too (callgrind): the same on a
# busy machine as on a quiet one, unlike wall times.
million_instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --trace-children=yes "$@" 2>&1 \
      > /dev/null | awk '/Collected/ { total += $4 } END { printf "%d", total / 1000000 }'
}

for picture in examples/clock.png examples/moon.pgm pictures/hourglass.txt; do
  set -- "$portrait" "$picture" --width 160 --time 2
  build=$(median_ms "$@" -o "$work/p.cpp")
  preview=$(median_ms "$@" --preview)
  png=$(median_ms "$@" --render "$work/p.png")
  svg=$(median_ms "$@" --render "$work/p.svg" --frames 32)
  "$@" --render "$work/p.svg" --frames 32
  echo "$picture at 160 columns: build ${build} ms, --preview ${preview} ms," \
       "--render .png ${png} ms ($(printf %+d $((png - build)))), 32 SVG frames ${svg} ms," \
       "$(wc -c < "$work/p.svg") bytes"
  if command -v valgrind > /dev/null; then
    built=$(million_instructions "$@" -o "$work/p.cpp")
    drawn=$(million_instructions "$@" --render "$work/p.png")
    echo "  instructions: build ${built}M, --render .png ${drawn}M ($(printf %+d $((drawn - built)))M)"
  fi
done
