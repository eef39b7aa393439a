#!/bin/sh
# Builds everything and runs every test. On a Debian machine it first installs
# what is missing: the compilers, CMake and Ninja, GoogleTest, libvips, libpng and libjpeg (which
# read the images), and the
# tools the tests use (libfaketime, valgrind, strace, clang's sanitizer runtime; for
# the package and the manual: dpkg-dev and file for CPack's dependencies,
# lintian, mandoc and man-db; for --render, the DejaVu fonts, chromium,
# xmllint and asciinema; tesseract, to read back the words a program draws;
# for the portability matrix tcc, musl, the 32-bit libraries, a big-endian
# cross compiler and qemu to run what it builds).
set -eu
cd "$(dirname "$0")/.."

packages="cmake g++ clang ninja-build pkg-config libgtest-dev libvips-dev libpng-dev libjpeg62-turbo-dev faketime valgrind strace libclang-rt-dev
dpkg-dev file lintian mandoc man-db"
# For --render and its tests: the font the PNG is drawn in and the headers of FreeType and zlib,
# which draw and pack it, Chromium to play the animated SVG, xmllint to parse the SVG and HTML,
# asciinema to read the asciicast.
packages="$packages fonts-dejavu-core libfreetype-dev zlib1g-dev chromium libxml2-utils asciinema"
# OCR, which reads back the words a program draws.
packages="$packages tesseract-ocr tesseract-ocr-eng"
# The unversioned gcc-multilib conflicts with every cross compiler; the
# versioned packages give -m32 all the same.
packages="$packages tcc musl-tools gcc-12-multilib g++-12-multilib g++-s390x-linux-gnu qemu-user"
# OCR, to check that a program drawn from a logo still gives its word back (bench/corpus.py too).
packages="$packages tesseract-ocr tesseract-ocr-eng"
if command -v dpkg >/dev/null 2>&1; then
  missing=""
  for package in $packages; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
  done
  if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
  fi
fi

cmake -S . -B build -G Ninja -DPORTRAIT_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The fuzzers need clang; each runs for ten seconds from the committed corpus.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPORTRAIT_WERROR=ON -DPORTRAIT_FUZZ=ON
cmake --build build-fuzz
ctest --test-dir build-fuzz --output-on-failure -L fuzz
