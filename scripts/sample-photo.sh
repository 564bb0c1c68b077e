#!/usr/bin/env bash
# Prints the path of a sample photograph taken from Debian's
# lomiri-wallpapers-16.04 package into a cache folder outside git:
#   sample-photo.sh        Dragonfly_by_Bolly.jpg (4224 x 3168, CC-BY-SA-4.0)
#   sample-photo.sh sky    Bridge_by_Sander_Klootwijk.jpg (4352 x 2448, CC-BY-SA-4.0),
#                          a large plain blue sky crossed by a few cables
set -euo pipefail
source "$(dirname "$0")/env.sh"

case "${1:-}" in
  "")  name="Dragonfly_by_Bolly.jpg" ;;
  sky) name="Bridge_by_Sander_Klootwijk.jpg" ;;
  *)   echo "usage: sample-photo.sh [sky]" >&2; exit 2 ;;
esac

dir="$CACHE_ROOT/sample-photo"
photo="$dir/$name"

if [ ! -f "$photo" ]; then
  mkdir -p "$dir/pkg"
  (
    cd "$dir/pkg"
    if ! ls lomiri-wallpapers-16.04_*.deb >/dev/null 2>&1; then
      apt-get download lomiri-wallpapers-16.04 >/dev/null 2>&1 || {
        [ "$(id -u)" -eq 0 ] && apt-get update >/dev/null 2>&1
        apt-get download lomiri-wallpapers-16.04 >/dev/null
      }
    fi
    dpkg -x lomiri-wallpapers-16.04_*.deb extracted
  )
  cp "$dir/pkg/extracted/usr/share/backgrounds/$name" "$photo"
  rm -rf "$dir/pkg"
fi

echo "$photo"
