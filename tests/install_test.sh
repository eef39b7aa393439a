#!/bin/sh
# `cmake --install` into a temporary prefix: the installed portrait shows its
# version, man finds its manual, and it builds a program from a picture with
# the source and build trees out of sight.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) version=$3
. "$source/tests/installed.sh"
need man man-db
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_install_XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
hide="$build
$source"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
check_installed
echo "installed into a temporary prefix; portrait $version works there"
