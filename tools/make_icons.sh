#!/bin/sh
# Draws the program's icon (a vane over a letter A, in the header's colours)
# at 256 x 256 and writes the hicolor sizes under data/icons/hicolor/.
# Needs ImageMagick. Run from anywhere; rewrites the files.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
icons=$top/data/icons/hicolor
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 256x256 xc:none \
  \( -size 340x340 'gradient:#3e003e-#3778b3' -background none -rotate -45 -gravity center -extent 232x232 \) \
  -gravity northwest -geometry +12+12 -composite \
  \( -size 256x256 xc:none -fill white -draw 'roundrectangle 12,12 243,243 44,44' \) \
  -compose DstIn -composite -compose Over \
  -fill none -stroke '#ffdfff' -strokewidth 6 -draw 'roundrectangle 12,12 243,243 44,44' \
  -stroke none -fill '#d8d2ff' \
  -draw "fill-rule evenodd path 'M60,206 L110,50 L146,50 L196,206 L160,206 L149,170 L107,170 L96,206 Z M116,140 L140,140 L128,98 Z'" \
  -fill none -stroke '#ffdfff' -strokewidth 12 -draw 'stroke-linecap round line 44,220 200,64' \
  -stroke none -fill '#ffdfff' -draw 'polygon 222,42 212,92 172,52' \
  -draw 'polygon 44,220 36,190 58,206' -draw 'polygon 44,220 74,228 58,206' \
  -strip "$tmp/icon.png"

for size in 16 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  convert "$tmp/icon.png" -filter Lanczos -resize "${size}x${size}" -strip \
    "PNG32:$icons/${size}x${size}/apps/glyphvane.png"
done
echo "wrote $icons"
