#!/bin/sh
# Installs everything Glyph Vane needs to build, run and test on Debian 12.
# Safe to run again: apt skips what is already there.
set -e
export DEBIAN_FRONTEND=noninteractive
# fontTools wants SciPy or munkres; naming munkres keeps SciPy, NumPy and
# Boost's headers, which nothing here uses, off the machine.
pkgs="build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfontconfig1-dev libfreetype-dev libarchive-dev libzip-dev libdeflate-dev libharfbuzz-dev libxcb1-dev fontconfig fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-fonttools python3-munkres
  xvfb xauth imagemagick xdg-utils"
if [ "${1:-}" = "--tests" ]; then
  # LibreOffice proves saved RTF files open in a real word processor,
  # Chromium that the HTML table renders, desktop-file-validate the menu entry.
  # clang-format and clang-tidy keep the code's format and catch faults.
  # gucharmap is the peer the start-up benchmark compares with.
  # ccache makes the next check's builds quick (CMake uses it when installed).
  # Inter is the real variable font the details tests read against fontTools and fontconfig.
  pkgs="$pkgs libreoffice-writer-nogui chromium desktop-file-utils clang-format clang-tidy gucharmap ccache
    fonts-inter-variable"
fi
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] || apt-get update -qq
fonts=
if [ "${1:-}" = "--tests" ]; then
  # Real fonts for the benchmarks, beside (not among) the installed ones:
  # fetched and unpacked while apt installs, which keeps only one core busy.
  "$(dirname "$0")/bench-fonts.sh" &
  fonts=$!
fi
if [ -n "$missing" ]; then
  # shellcheck disable=SC2086 # one word per package
  apt-get install -y -qq --no-install-recommends $missing || { status=$?; [ -z "$fonts" ] || wait "$fonts"; exit "$status"; }
fi
[ -z "$fonts" ] || wait "$fonts"
