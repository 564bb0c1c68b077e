#!/usr/bin/env bash
# Prints the photo list the style sheets are judged on, one photo a line:
# "PATH name=KEY face=X,Y", X and Y the centre of the face (or of the
# subject's most telling detail) as fractions of the width and height.
# A portrait, an animal, a still life, two buildings, a landscape, a flat
# sky, the project's sample and its sky. The photos come from Debian's
# opencv-doc and plasma-workspace-wallpapers packages, unpacked into a cache
# outside git (LUMIVALE_PHOTO_ROOT: a folder they are already unpacked in).
set -euo pipefail
source "$(dirname "$0")/env.sh"

root="${LUMIVALE_PHOTO_ROOT:-$CACHE_ROOT/style-photos/x}"
opencv="usr/share/doc/opencv-doc/examples/data"
walls="usr/share/wallpapers"

fetch() # package, a file it holds
{
  [ -f "$root/$2" ] && return
  local dir="$CACHE_ROOT/style-photos"
  mkdir -p "$dir/pkg" "$root"
  (
    cd "$dir/pkg"
    ls "$1"_*.deb >/dev/null 2>&1 || apt-get download "$1" >/dev/null
    dpkg -x "$1"_*.deb "$root"
  )
  rm -rf "$dir/pkg"
}

fetch opencv-doc "$opencv/messi5.jpg"
fetch plasma-workspace-wallpapers "$walls/Kite/contents/images/1920x1080.jpg"

cat <<LIST
$root/$opencv/messi5.jpg name=portrait face=0.365,0.27
$root/$opencv/baboon.jpg name=baboon face=0.5,0.62
$root/$opencv/fruits.jpg name=fruits face=0.42,0.45
$root/$opencv/building.jpg name=building face=0.62,0.42
$root/$opencv/home.jpg name=home face=0.78,0.55
$root/$walls/EveningGlow/contents/images/1920x1080.jpg name=landscape face=0.3,0.62
$root/$walls/Kite/contents/images/1920x1080.jpg name=sky face=0.64,0.36
$("$REPO_ROOT/scripts/sample-photo.sh") name=sample face=0.56,0.42
$("$REPO_ROOT/scripts/sample-photo.sh" sky) name=bridge face=0.62,0.5
LIST
