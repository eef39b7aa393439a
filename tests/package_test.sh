#!/bin/sh
# The Debian package: cpack builds it, its control fields are right, lintian
# finds no error or warning in it, and unpacked into a temporary root its
# portrait works as an installed one does.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) version=$3
. "$source/tests/installed.sh"
need man man-db
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian
work=$(mktemp -d "${TMPDIR:-/tmp}/portrait_package_XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" > "$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
set -- "$work"/cpack/portrait_"$version"_*.deb
[ -f "$1" ] || fail "cpack made no portrait_${version}_*.deb: $(ls "$work/cpack")"
deb=$1

# The fields a user and apt see. Depends comes from dpkg-shlibdeps.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = portrait ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
case "$(field Depends)" in
  *"libc6 (>="*"libstdc++6 (>="*) ;;
  *) fail "Depends: '$(field Depends)' is not what dpkg-shlibdeps finds" ;;
esac

dpkg-deb -x "$deb" "$work/root"
prefix=$work/root/usr
hide="$build
$source"
check_installed
changelog=$(zcat "$prefix/share/doc/portrait/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog" = "$version" ] ||
  fail "the changelog's latest entry is $changelog; add one for $version (packaging/changelog)"

# lintian reports errors (E), warnings (W) and informational tags (I); all
# are shown, errors and warnings fail.
lintian --info --display-info --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v '^N:' "$work/lintian.log")"
grep -E '^[EWI]:' "$work/lintian.log" || true
echo "$(basename "$deb"): lintian finds no error or warning; unpacked, portrait $version works"
