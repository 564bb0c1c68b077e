#!/usr/bin/env bash
# Prints the path of the sample photograph (4224 x 3168, CC-BY-SA-4.0), taken
# from Debian's lomiri-wallpapers-16.04 package into a cache folder outside git.
set -euo pipefail
source "$(dirname "$0")/env.sh"

dir="$CACHE_ROOT/sample-photo"
photo="$dir/Dragonfly_by_Bolly.jpg"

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
  cp "$dir/pkg/extracted/usr/share/backgrounds/Dragonfly_by_Bolly.jpg" "$photo"
  rm -rf "$dir/pkg"
fi

echo "$photo"
