#!/usr/bin/env bash
# Prints the photo list the style sheets are judged on, one photo a line:
# "PATH name=KEY face=X,Y", X and Y the centre of the face (or of the
# subject's most telling detail) as fractions of the width and height.
# A portrait, an animal, a still life, two buildings, a landscape, a flat
# sky, the project's sample and its sky. The photos come from Debian's
# opencv-doc and plasma-workspace-wallpapers packages, unpacked into a cache
# outside git (LUMIVALE_PHOTO_ROOT: a folder they are already unpacked in).
#   --faces  prints portraits instead, each with box=X0,Y0,X1,Y1 about the
#            eyes, nose and mouth: two whose face fills a fifth to a third of
#            the frame and a small face from a crowd, each enlarged to the
#            working size (made with ImageMagick into the cache)
#   --kinds  prints six photos of six kinds instead, kept aside from the
#            set above so that the styles are judged on photos they were not
#            tuned to: a portrait (with its box), a squirrel's fur, a street
#            of brick houses, a forest path, a still life and a dim church
#            interior, each enlarged to the working size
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

faces=0
kinds=0
if [ "${1:-}" = --faces ]; then faces=1; fi
if [ "${1:-}" = --kinds ]; then kinds=1; fi

fetch opencv-doc "$opencv/messi5.jpg"
fetch plasma-workspace-wallpapers "$walls/Kite/contents/images/1920x1080.jpg"

# A photo of the cache enlarged to the working size: source, crop (or -), key.
made=""
enlarge()
{
  local out="$made/$3.jpg"
  [ -f "$out" ] && return
  mkdir -p "$made"
  if [ "$2" = - ]; then
    convert "$root/$1" -filter Lanczos -resize 1500x1500 -quality 95 "$out.tmp.jpg"
  else
    convert "$root/$1" -crop "$2" +repage -filter Lanczos -resize 1500x1500 -quality 95 "$out.tmp.jpg"
  fi
  mv "$out.tmp.jpg" "$out"
}

if [ "$kinds" = 1 ]; then
  html="usr/share/doc/opencv-doc/opencv4/html"
  made="$CACHE_ROOT/style-photos/kinds"
  enlarge "$html/12.jpg" 508x450+0+20 woman
  enlarge "$html/squirrel_cls.jpg" - squirrel
  enlarge "$opencv/leuvenA.jpg" - street
  enlarge "$walls/Path/contents/images/1920x1080.jpg" - forest
  enlarge "$html/astra_color.jpg" - pumpkin
  enlarge "$html/ldr.png" - church
  cat <<LIST
$made/woman.jpg name=woman face=0.55,0.4 box=0.33,0.17,0.77,0.65
$made/squirrel.jpg name=squirrel face=0.52,0.45
$made/street.jpg name=street face=0.42,0.45
$made/forest.jpg name=forest face=0.52,0.6
$made/pumpkin.jpg name=pumpkin face=0.55,0.7
$made/church.jpg name=church face=0.45,0.6
LIST
  exit 0
fi

if [ "$faces" = 1 ]; then
  html="usr/share/doc/opencv-doc/opencv4/html"
  made="$CACHE_ROOT/style-photos/faces"
  enlarge "$html/230501201_1.jpg" - man
  enlarge "$html/227943776_1.jpg" - smile
  enlarge "$opencv/messi5.jpg" 140x100+171+60 messi
  cat <<LIST
$made/man.jpg name=man face=0.52,0.52 box=0.34,0.37,0.70,0.71
$made/smile.jpg name=smile face=0.50,0.47 box=0.35,0.32,0.64,0.66
$made/messi.jpg name=messi face=0.50,0.57 box=0.38,0.40,0.62,0.72
LIST
  exit 0
fi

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
