#!/bin/sh
# What --preview and --render cost beside building, on one core: the median of 11 runs of each
# command for a 160-column program of an image (libvips loaded to read it) and of a netpbm
# picture (libvips loaded only to draw the PNG), and the size of 32 SVG frames.
#   bench/render_time.sh [PORTRAIT]
set -eu
cd "$(dirname "$0")/.."
portrait=$(realpath "${1:-build/portrait}")
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_render_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The median wall time of 11 runs of the command, in milliseconds.
median_ms() {
  for _ in 1 2 3 4 5 6 7 8 9 10 11; do
    start=$(date +%s%N)
    taskset -c 0 "$@" > /dev/null
    echo $(( ($(date +%s%N) - start) / 1000000 ))
  done | sort -n | sed -n 6p
}

for picture in examples/clock.png examples/moon.pgm; do
  set -- "$portrait" "$picture" --width 160 --time 2
  build=$(median_ms "$@" -o "$work/p.cpp")
  preview=$(median_ms "$@" --preview)
  png=$(median_ms "$@" --render "$work/p.png")
  svg=$(median_ms "$@" --render "$work/p.svg" --frames 32)
  "$@" --render "$work/p.svg" --frames 32
  echo "$picture at 160 columns: build ${build} ms, --preview ${preview} ms," \
       "--render .png ${png} ms (+$((png - build))), 32 SVG frames ${svg} ms," \
       "$(wc -c < "$work/p.svg") bytes"
done
