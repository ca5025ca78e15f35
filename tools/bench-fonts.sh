#!/bin/sh
# Unpacks Debian's Noto font packages (2,376 real faces) into a folder of
# their own for the benchmarks. They are not registered with fontconfig, so
# the machine's installed fonts stay as they are; a benchmark points a
# fontconfig configuration of its own at them.
#   GLYPHVANE_BENCH_FONTS   the folder (default /var/lib/glyphvane-bench/noto)
# Safe to run again: a complete folder is kept.
set -e
dest=${GLYPHVANE_BENCH_FONTS:-/var/lib/glyphvane-bench/noto}
[ -f "$dest/.complete" ] && exit 0
pkgs="fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
# apt-get download warns when it runs as root outside its sandbox; harmless.
apt-get download $pkgs 2>/dev/null || { apt-get update -qq && apt-get download $pkgs 2>/dev/null; }
for deb in *.deb; do dpkg-deb -x "$deb" root; done
mkdir -p "$(dirname "$dest")"
rm -rf "$dest.new"
mkdir "$dest.new"
find root/usr/share/fonts -type f -name '*.ttf' -exec cp -t "$dest.new" {} +
touch "$dest.new/.complete"
rm -rf "$dest"
mv "$dest.new" "$dest"
echo "$(ls "$dest" | wc -l) fonts in $dest"
