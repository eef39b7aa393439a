#!/bin/sh
# How long the builder takes: the shipped program from its text picture, a
# 512x512 PNG and a 4096x4096 PNG (the example clock face, drawn by
# bench/make_bench_images.py). Goals: under 0.1 s, 0.2 s and 1 s. Writes a
# Markdown table to standard output.
#
#   bench/builder_time.sh [BUILD_DIR]     (default: build; needs hyperfine, python3)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
portrait=$build/portrait
[ -x "$portrait" ] || { echo "builder_time.sh: build first: $portrait is missing" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "builder_time.sh: hyperfine is missing (Debian package hyperfine)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$root/bench/make_bench_images.py" "$dir"
hyperfine -N --warmup 2 --runs 10 --style basic --export-markdown "$dir/times.md" \
  -n "shipped program (79x50 text picture)" \
  "$portrait $root/pictures/hourglass.txt -o $dir/hourglass.cpp --time 2" \
  -n "512x512 PNG" "$portrait $dir/clock-512.png -o $dir/clock-512.cpp --time 2" \
  -n "4096x4096 PNG" "$portrait $dir/clock-4096.png -o $dir/clock-4096.cpp --time 2" >&2
cat "$dir/times.md"
