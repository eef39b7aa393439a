#!/bin/sh
# How long the builder takes, and its peak memory: the shipped program from its
# text picture, a 512x512 and a 4096x4096 PNG (the example clock face) and a
# 6000x4000 JPEG (the face on a grainy ground), drawn by
# bench/make_bench_images.py; beside them, in the same run, libvips' own tools
# and ImageMagick decoding and shrinking the same files, every command on one
# core. Goals: the shipped program under 50 ms; the 4096x4096 PNG within 1.5
# times its bare decode (`vips avg`, which streams every pixel); the JPEG
# within 1.3 times `vipsthumbnail -s 640`; the 512x512 PNG (up to a megapixel)
# at most 40 MB, the others at most 64 MB. Writes a Markdown table to standard
# output.
#
#   bench/builder_time.sh [BUILD_DIR]
#
# Default BUILD_DIR: build. Needs hyperfine, python3, GNU time (/usr/bin/time),
# libvips-tools and imagemagick; taskset (util-linux) where there is one.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
portrait=$build/portrait
[ -x "$portrait" ] || { echo "builder_time.sh: build first: $portrait is missing" >&2; exit 1; }
for tool in hyperfine python3 vips vipsheader vipsthumbnail /usr/bin/time; do
  command -v "$tool" >/dev/null ||
    { echo "builder_time.sh: $tool is missing (Debian packages hyperfine, time, libvips-tools)" >&2; exit 1; }
done
magick=$(command -v magick || command -v convert-im6.q16 || command -v convert || true)
[ -n "$magick" ] || { echo "builder_time.sh: ImageMagick is missing (Debian package imagemagick)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$root/bench/make_bench_images.py" "$dir"
png=$dir/clock-4096.png
jpeg=$dir/photo-6000x4000.jpg

# Every command runs on one core, as the goals are set.
one_core=""
# The last core, which the kernel's interrupt handling leaves quieter than the first.
command -v taskset >/dev/null && one_core="taskset -c $(($(nproc) - 1)) "

# name, then the command; every command runs in the one hyperfine run below, and once more
# under GNU time for its peak memory.
set -- \
  "builder: shipped program (69x51 text picture)" "$portrait $root/pictures/hourglass.txt -o $dir/hourglass.cpp --time 2" \
  "builder: 512x512 PNG" "$portrait $dir/clock-512.png -o $dir/clock-512.cpp --time 2" \
  "builder: 4096x4096 PNG" "$portrait $png -o $dir/clock-4096.cpp --time 2" \
  "builder: 6000x4000 JPEG" "$portrait $jpeg -o $dir/photo.cpp --time 2" \
  "vipsheader, PNG (header only)" "vipsheader $png" \
  "vips avg, PNG (bare decode, streamed)" "vips avg $png" \
  "vipsthumbnail -s 640, PNG" "vipsthumbnail $png -s 640 -o $dir/vips-png.png" \
  "vips avg, JPEG (bare decode, streamed)" "vips avg $jpeg" \
  "vipsthumbnail -s 640, JPEG (shrink on load)" "vipsthumbnail $jpeg -s 640 -o $dir/vips-jpeg.png" \
  "ImageMagick decode, PNG" "$magick $png null:" \
  "ImageMagick decode and -resize 640x, PNG" "$magick $png -resize 640x $dir/im-png.png" \
  "ImageMagick decode, JPEG" "$magick $jpeg null:" \
  "ImageMagick decode and -resize 640x, JPEG" "$magick $jpeg -resize 640x $dir/im-jpeg.png"

names=$dir/names
: > "$names"
memory=$dir/memory
: > "$memory"
hyperfine_args=""
while [ $# -gt 0 ]; do
  printf '%s\n' "$1" >> "$names"
  /usr/bin/time -f %M -o "$dir/rss" $one_core$2 > /dev/null 2>&1
  cat "$dir/rss" >> "$memory"
  hyperfine_args="$hyperfine_args
-n
$1
$one_core$2"
  shift 2
done
# One argument per line, so that names keep their blanks.
old_ifs=$IFS
IFS='
'
# shellcheck disable=SC2086
hyperfine -N --warmup 2 --runs 10 --style basic --export-json "$dir/times.json" $hyperfine_args >&2
IFS=$old_ifs

python3 - "$dir/times.json" "$names" "$memory" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = open(sys.argv[2]).read().splitlines()
memory = [int(line) / 1024 for line in open(sys.argv[3]).read().split()]
print("| command | mean ± σ [ms] | min [ms] | max [ms] | peak memory [MB] |")
print("|:---|---:|---:|---:|---:|")
by_name = {}
for name, result, megabytes in zip(names, results, memory):
    by_name[name] = (result["mean"], megabytes)
    print(f"| {name} | {result['mean'] * 1000:.1f} ± {result['stddev'] * 1000:.1f} | "
          f"{result['min'] * 1000:.1f} | {result['max'] * 1000:.1f} | {megabytes:.0f} |")
shipped = by_name["builder: shipped program (69x51 text picture)"]
png = by_name["builder: 4096x4096 PNG"]
decode = by_name["vips avg, PNG (bare decode, streamed)"]
jpeg = by_name["builder: 6000x4000 JPEG"]
small = by_name["builder: 512x512 PNG"]
thumbnail = by_name["vipsthumbnail -s 640, JPEG (shrink on load)"]
def verdict(met):
    return "met" if met else "missed"
print()
print(f"Goals: shipped program {shipped[0] * 1000:.0f} ms, under 50 ms: {verdict(shipped[0] < 0.05)}; "
      f"4096x4096 PNG {png[0] / decode[0]:.2f} times its bare decode, within 1.5: "
      f"{verdict(png[0] <= 1.5 * decode[0])}, {png[1]:.0f} MB, at most 64 MB: {verdict(png[1] <= 64)}; "
      f"6000x4000 JPEG {jpeg[0] / thumbnail[0]:.2f} times vipsthumbnail -s 640, within 1.3: "
      f"{verdict(jpeg[0] <= 1.3 * thumbnail[0])}, {jpeg[1]:.0f} MB, at most 64 MB: "
      f"{verdict(jpeg[1] <= 64)}; 512x512 PNG {small[1]:.0f} MB, at most 40 MB: "
      f"{verdict(small[1] <= 40)}.")
EOF
