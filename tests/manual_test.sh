#!/bin/sh
# The manual against the real command: every option `portrait --help` lists is
# described under OPTIONS in portrait(1), the manual describes no option the
# command lacks, and the page renders without a warning from mandoc's lint or
# from man --warnings (groff, as lintian runs it).
#   manual_test.sh PORTRAIT MANUAL
set -eu
portrait=$1 manual=$2
. "$(dirname "$0")/installed.sh"
need mandoc mandoc
need man man-db
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_manual_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The options of --help: the first column of the lines under "options:", up
# to the two blanks before the description, e.g. "-o, --output OUT.cpp".
"$portrait" --help | awk '
  /^options:/ { listing = 1; next }
  listing && /^$/ { exit }
  listing && /^  -/ {
    sub(/^  /, ""); sub(/  .*/, "")
    n = split($0, words, /[ ,]+/)
    for (i = 1; i <= n; i++) if (words[i] ~ /^-/) print words[i]
  }' | sort -u > "$work/help"
[ -s "$work/help" ] || fail "found no options in portrait --help"

# The options of the manual: the flags (Fl) on the tags (It) of the list
# under OPTIONS in its mdoc source, e.g. ".It Fl o Ar out.cpp , Fl \-output".
awk '
  /^\.Sh / { listing = ($2 == "OPTIONS"); next }
  listing && /^\.It / {
    flags = 0
    for (i = 2; i <= NF; i++) {
      if ($i == "Fl") { flags = 1; continue }
      if ($i ~ /^[A-Z][a-z][a-z]?$/ || $i ~ /^[,|]$/) { flags = 0; continue }
      if (flags) { word = $i; gsub(/\\-/, "-", word); print "-" word }
    }
  }' "$manual" | sort -u > "$work/manual"

missing=$(comm -23 "$work/help" "$work/manual" | paste -sd ' ' -)
extra=$(comm -13 "$work/help" "$work/manual" | paste -sd ' ' -)
[ -z "$missing" ] || fail "options in portrait --help but not under OPTIONS in $manual: $missing"
[ -z "$extra" ] || fail "options under OPTIONS in $manual that portrait --help lacks: $extra"

lint=$(mandoc -T lint -W warning "$manual" 2>&1) || fail "mandoc -T lint: $lint"
groff=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) ||
  fail "man --warnings failed: $groff"
[ -z "$groff" ] || fail "man --warnings: $groff"
echo "the manual describes the $(wc -l < "$work/help") options of portrait --help and renders cleanly"
