#!/bin/sh
# Draws the pictures of the documentation with `portrait --render`, so that what users get is
# what the README and doc/ show: for each example picture a still PNG, a still SVG and an SVG
# that plays 32 seconds of its clock, into OUT (default build/pictures).
#   scripts/render-pictures.sh [PORTRAIT [OUT]]
# The corpus' contact sheet and gallery are drawn the same way by bench/corpus.py.
set -eu
cd "$(dirname "$0")/.."
portrait=${1:-build/portrait}
out=${2:-build/pictures}
mkdir -p "$out"
for picture in pictures/hourglass.txt examples/clock.png examples/moon.pgm examples/sun.ppm; do
  name=$(basename "$picture" | sed 's/\.[^.]*$//')
  "$portrait" "$picture" --time 2 --render "$out/$name.png"
  "$portrait" "$picture" --time 2 --render "$out/$name.svg"
  "$portrait" "$picture" --time 2 --render "$out/$name-ticking.svg" --frames 32
  echo "$out/$name.png $out/$name.svg $out/$name-ticking.svg"
done
# The README's picture, in doc/ (a test checks it is what the builder draws).
"$portrait" pictures/hourglass.txt --time 2 --render doc/hourglass-ticking.svg --frames 32
