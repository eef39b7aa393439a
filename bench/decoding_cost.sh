#!/bin/sh
# What the builder's processes cost on photos and SVGs: for each picture, the
# instructions of the builder itself and of each child it forks (the decoding
# child; for a photo libpng or libjpeg read, the child its local contrast is
# found in), each counted from the fork, not from the builder's start; of the
# children's, how many went to starting libvips and to the local contrast;
# and the user+sys time of the whole run (children included), the best of
# three on one core. Writes a Markdown table to standard output.
#
#   bench/decoding_cost.sh [BUILD_DIR [PICTURE...]]
#
# Default BUILD_DIR: build; default pictures: the repository's own pictures.
# Needs valgrind, GNU time (/usr/bin/time) and taskset (util-linux) where
# there is one; CORE names the core (default 0).
#
# How it counts: valgrind --tool=callgrind --trace-children=yes writes one
# count per process; a forked child starts with its parent's counts so far,
# which --zero-before=getppid clears (the child calls getppid first, the
# builder never). In the children: "decode" is the inclusive count of
# decode_image (the reading, libvips' start when it reads, and the shrink by
# whole boxes as it reads); "local contrast" is all of the contrast child, or
# in the decoding child the inclusive count of photo_local_contrast (its
# raster and libvips' equalisation); "libvips start" is that of
# vips_library(), wherever it ran, counted in the column it ran in too.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
portrait=$build/portrait
[ -x "$portrait" ] || { echo "decoding_cost.sh: build first: $portrait is missing" >&2; exit 1; }
for tool in valgrind callgrind_annotate /usr/bin/time; do
  command -v "$tool" >/dev/null ||
    { echo "decoding_cost.sh: $tool is missing (Debian packages valgrind, time)" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- "$root"/pictures/*.png "$root"/pictures/*.jpg "$root"/pictures/*.svg
one_core=""
command -v taskset >/dev/null && one_core="taskset -c ${CORE:-0}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The inclusive count of the function named like $2 in callgrind file $1, or 0.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v name="$2" 'index($0, name) { gsub(",", "", $1); print $1; exit }' | grep . || echo 0
}

echo "| picture | builder | decoding child | contrast child | decode | of it, shrink | local contrast | libvips start | user+sys s |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for picture in "$@"; do
  [ -f "$picture" ] || continue
  rm -f "$dir"/cg.*
  valgrind --tool=callgrind --trace-children=yes --zero-before=getppid \
    --callgrind-out-file="$dir/cg.%p" "$portrait" "$picture" --time 2 -o "$dir/out.cpp" \
    >/dev/null 2>&1 || true
  builder=0 decoding=0 contrast_child=0 decode=0 shrink=0 contrast=0 start=0
  for count in "$dir"/cg.*; do
    total=$(awk '/^summary:/ { print $2; exit }' "$count")
    if ! grep -Eq '^c?fn=\([0-9]+\) getppid$' "$count"; then
      builder=$total
      continue
    fi
    start=$((start + $(inclusive "$count" "portrait::vips_library()")))
    if grep -q 'decode_image' "$count"; then
      decoding=$total
      decode=$(inclusive "$count" "decode_image(")
      shrink=$(($(inclusive "$count" "BoxShrink::add_row") + $(inclusive "$count" "BoxShrink::result")))
      contrast=$((contrast + $(inclusive "$count" "photo_local_contrast(portrait::Image")))
    else
      contrast_child=$total
      contrast=$((contrast + total))
    fi
  done
  best=""
  for run in 1 2 3; do
    /usr/bin/time -o "$dir/time" -f '%U %S' $one_core "$portrait" "$picture" --time 2 \
      -o "$dir/out.cpp" >/dev/null 2>&1 || true
    seconds=$(awk '{ printf "%.2f", $1 + $2 }' "$dir/time")
    best=$(echo "$seconds ${best:-$seconds}" | awk '{ print ($1 < $2) ? $1 : $2 }')
  done
  echo "| $(basename "$picture") | $builder | $decoding | $contrast_child | $decode | $shrink | $contrast | $start | $best |"
done
