#!/bin/sh
# Unpacks Debian's Noto font packages into folders of their own for the
# benchmarks and tests: 2,376 real faces, and the Noto Sans CJK collections
# apart (a 20 MB collection of ten faces each). They are not registered with
# fontconfig, so the machine's installed fonts stay as they are; a benchmark
# points a fontconfig configuration of its own at them.
#   GLYPHVANE_BENCH_FONTS   the faces' folder (default /var/lib/glyphvane-bench/noto)
#   GLYPHVANE_BENCH_CJK     the collections' folder (default /var/lib/glyphvane-bench/noto-cjk)
# Safe to run again: a complete folder is kept.
set -e
tmp=
trap '[ -n "$tmp" ] && rm -rf "$tmp"' EXIT

# unpack DEST FIND-ARGS PACKAGE...: the files find picks out of the packages, into DEST.
unpack() {
  dest=$1
  pattern=$2
  shift 2
  [ -f "$dest/.complete" ] && return 0
  tmp=$(mktemp -d)
  # apt-get download warns when it runs as root outside its sandbox; harmless.
  (cd "$tmp" && { apt-get download "$@" 2>/dev/null || { apt-get update -qq && apt-get download "$@" 2>/dev/null; }; })
  for deb in "$tmp"/*.deb; do dpkg-deb -x "$deb" "$tmp/root"; done
  mkdir -p "$(dirname "$dest")"
  rm -rf "$dest.new"
  mkdir "$dest.new"
  find "$tmp/root/usr/share/fonts" -type f -name "$pattern" -exec cp -t "$dest.new" {} +
  rm -rf "$tmp"
  tmp=
  touch "$dest.new/.complete"
  rm -rf "$dest"
  mv "$dest.new" "$dest"
  echo "$(ls "$dest" | wc -l) fonts in $dest"
}

unpack "${GLYPHVANE_BENCH_FONTS:-/var/lib/glyphvane-bench/noto}" '*.ttf' \
  fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra
unpack "${GLYPHVANE_BENCH_CJK:-/var/lib/glyphvane-bench/noto-cjk}" 'NotoSansCJK-*.ttc' fonts-noto-cjk
