# What a user gets from an installed portrait, checked the same way for
# `cmake --install` and for the unpacked Debian package. Sourced by
# install_test.sh and package_test.sh, which set:
#   prefix   where it is installed (bin/portrait, share/man, share/doc/portrait)
#   version  the project's version
#   work     a scratch directory outside the source tree
#   hide     directories to hide from the installed command, one a line,
#            inner ones first (the build tree, then the source tree), so that
#            it shows it needs nothing from them

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A tool the test needs: missing, the test is skipped, or fails in CI.
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ -n "${CI:-}" ] || [ "${PORTRAIT_REQUIRE_TOOLS:-0}" = 1 ]; then
    fail "$1 is missing; install the package $2"
  fi
  echo "SKIP: $1 is missing; install the package $2"
  exit 77
}

# Runs "$@" with the source and build trees out of sight, where the machine
# allows it (root and a kernel that lets it make a mount namespace).
without_trees() {
  if [ -n "$hide" ] && unshare -m true 2>/dev/null; then
    # shellcheck disable=SC2016
    unshare -m sh -c 'IFS="
"; for dir in $0; do mount -t tmpfs none "$dir" || exit 1; done; exec "$@"' "$hide" "$@"
  else
    "$@"
  fi
}

check_installed() {
  for file in bin/portrait share/man/man1/portrait.1.gz share/doc/portrait/README.md \
      share/doc/portrait/copyright share/doc/portrait/selfportrait.cpp \
      share/doc/portrait/examples/clock.png; do
    [ -s "$prefix/$file" ] || fail "$prefix/$file is not installed"
  done

  shown=$(without_trees "$prefix/bin/portrait" --version) || fail "portrait --version failed"
  [ "${shown%%
*}" = "portrait $version" ] || fail "portrait --version says '$shown', not 'portrait $version'"

  # man finds the page in section 1 and shows the version on it.
  found=$(MANPATH="$prefix/share/man" man -w portrait) || fail "man does not find portrait"
  [ "$found" = "$prefix/share/man/man1/portrait.1.gz" ] || fail "man finds $found"
  MANPATH="$prefix/share/man" MANWIDTH=80 man -P cat portrait 2>/dev/null |
    grep -q "selfportrait $version" || fail "the installed manual does not show version $version"

  # The README's one-liner, as the installed README writes it, run in a
  # directory of its own with the installed command first on PATH.
  one_liner='portrait logo.png > logo.cpp && c++ -o logo logo.cpp && ./logo'
  grep -qxF "$one_liner" "$prefix/share/doc/portrait/README.md" ||
    fail "the README does not show: $one_liner"
  mkdir "$work/user"
  cp "$prefix/share/doc/portrait/examples/clock.png" "$work/user/logo.png"
  (cd "$work/user" && PATH="$prefix/bin:$PATH" without_trees sh -c "$one_liner" > printed.cpp) ||
    fail "$one_liner: failed"
  # What it prints is its own source, with the fill of another second at most.
  written=$(wc -c < "$work/user/logo.cpp")
  printed=$(wc -c < "$work/user/printed.cpp")
  [ "$written" -gt 2000 ] && [ "$written" = "$printed" ] ||
    fail "logo.cpp has $written bytes, ./logo printed $printed"
}
