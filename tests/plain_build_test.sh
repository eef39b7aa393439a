#!/bin/sh
# The plain build a user makes of the command alone: configured with
# BUILD_TESTING off it looks up neither GoogleTest nor a test tool, builds
# with `cmake --build`, and its portrait works; with the tests on but
# GoogleTest missing it still configures, saying so, unless CI is set.
#   plain_build_test.sh SOURCE_DIR GENERATOR CXX VERSION
set -eu
source=$(cd "$1" && pwd) generator=$2 cxx=$3 version=$4
. "$source/tests/installed.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_plain_XXXXXX")
trap 'rm -rf "$work"' EXIT
export CMAKE_GENERATOR="$generator" CXX="$cxx"

# The tests on (by default), GoogleTest hidden: a warning, and in CI an error.
(unset CI; cmake -S "$source" -B "$work/no-gtest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON) \
  > "$work/no-gtest.log" 2>&1 || fail "without GoogleTest cmake fails: $(cat "$work/no-gtest.log")"
grep -q "libgtest-dev" "$work/no-gtest.log" ||
  fail "without GoogleTest cmake does not say which package it lacks: $(cat "$work/no-gtest.log")"
if CI=1 cmake -S "$source" -B "$work/ci" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    > "$work/ci.log" 2>&1; then
  fail "with CI set and GoogleTest missing cmake configures: $(cat "$work/ci.log")"
fi

# The plain build, as the README gives it, but for the tests.
build=$work/build
(unset CI; cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF) > "$work/configure.log" 2>&1 ||
  fail "cmake -DBUILD_TESTING=OFF failed: $(cat "$work/configure.log")"
looked_up=$(grep -E '^(GTest|PORTRAIT_(FAKETIME_LIBRARY|GXX|CLANGXX|VALGRIND|GCC|TCC))[_A-Z]*:' \
  "$build/CMakeCache.txt" || true)
[ -z "$looked_up" ] || fail "with BUILD_TESTING off cmake still looked up: $looked_up"
cmake --build "$build" -j "${PORTRAIT_PLAIN_BUILD_JOBS:-4}" > "$work/build.log" 2>&1 ||
  fail "cmake --build failed: $(tail -n 20 "$work/build.log")"

shown=$("$build/portrait" --version) || fail "the plain build's portrait --version failed"
[ "${shown%%
*}" = "portrait $version" ] || fail "the plain build's portrait --version says '$shown'"
"$build/portrait" --time 2 - < "$source/pictures/hourglass.txt" > "$work/selfportrait.cpp" ||
  fail "the plain build's portrait failed on pictures/hourglass.txt"
cmp -s "$work/selfportrait.cpp" "$source/selfportrait.cpp" ||
  fail "the plain build's portrait does not write selfportrait.cpp from its picture"
echo "configured without GoogleTest or test tools and built; its portrait $version works"
