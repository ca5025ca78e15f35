#!/bin/sh
# Draws the portal banner links/banner.jpg (468 x 60): a small vane logo, the
# portal's address as links/portal_settings.h gives it, and the section names.
# Needs ImageMagick and the DejaVu fonts. Run from anywhere; rewrites the file.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
address=$(sed -n 's/.*portalBaseAddress = u"\([^"]*\)".*/\1/p' "$top/links/portal_settings.h")
[ -n "$address" ] || { echo "no portalBaseAddress in links/portal_settings.h" >&2; exit 1; }
fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf
plain=$fonts/DejaVuSansCondensed.ttf
out=$top/links/banner.jpg

convert -size 60x468 'gradient:#3e003e-#3778b3' -rotate -90 \
  -fill '#d8d2ff' -stroke '#ffdfff' -strokewidth 2 -draw 'roundrectangle 6,6 53,53 9,9' \
  -stroke none -fill '#3e003e' -font "$bold" -pointsize 30 -annotate +11+41 'Aa' \
  -stroke '#3e003e' -strokewidth 2 -draw 'line 12,48 48,12' -draw 'polygon 48,12 41,14 46,19' \
  -stroke none -fill '#ffdfff' -font "$bold" -pointsize 22 -annotate +64+26 "$address" \
  -fill '#d8d2ff' -font "$plain" -pointsize 11 \
  -annotate +64+42 'Юмор · Tips&Tricks · Доска объявлений · Каталог ссылок' \
  -annotate +64+55 'Конференции · Downloads · Коммерческая рассылка' \
  -strip -quality 92 "$out"
echo "wrote $out"
