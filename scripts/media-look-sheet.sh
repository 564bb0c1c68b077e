#!/usr/bin/env bash
# Contact sheets of every medium before and after a change of the look:
#   scripts/media-look-sheet.sh [BASE]
# (delete build/look/stacks to draw the layers' random settings anew)
# "Before" is drawn by the programs and resource pack of BASE (a commit; by
# default where this branch left main), built from an export of that commit in
# build/look/before-src; "after" by this tree's build. Both render the sample
# photo and the plain-sky photo at working size with seed 7. Writes, into
# build/look/:
#   sheet-sample.png, sheet-sky.png  per medium: the photo's flattest window
#       and its middle at 100 % (before | after), then the whole picture fitted
#   numbers.txt  lumivale-lookmeter's dashes, texture and alignment, before and after
set -euo pipefail
source "$(dirname "$0")/env.sh"

base="${1:-$(git -C "$REPO_ROOT" merge-base HEAD main)}"
out="$BUILD_DIR/look"
before_src="$out/before-src"
before_build="$before_src/build"  # the same layout as ours, so ccache finds the objects
media=(ChalkEffect CharcoalEffect PastelEffect ConteEffect ColoredPencilEffect GraphitePencilEffect CrayonEffect)
font="DejaVu-Sans"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

"$REPO_ROOT/scripts/build.sh" >/dev/null

# The programs of BASE, built beside ours (ccache shares the unchanged objects).
if [ "$(cat "$before_src/.commit" 2>/dev/null)" != "$base" ]; then
  rm -rf "$before_src"  # its build goes with it
  mkdir -p "$before_src"
  git -C "$REPO_ROOT" archive "$base" | tar -x -C "$before_src"
  echo "$base" > "$before_src/.commit"
fi
(
  export CCACHE_BASEDIR="$before_src"
  cmake -S "$before_src" -B "$before_build" -G Ninja -DCMAKE_BUILD_TYPE=Release $(cmake_launcher_args) >/dev/null
  cmake --build "$before_build" -j "$JOBS" --target lumivale-render lumivale_resource_pack >/dev/null
)

render() # bin-dir photo out stack
{
  LUMIVALE_RESOURCE_PACK="$1/Lumivale.bin" "$1/lumivale-render" --working --stack "$4" "$2" "$3" >/dev/null
}

# New layers draw their colour enhance, finish and paper at random: each
# medium's stack is drawn once, and before and after render the same one.
mkdir -p "$out/stacks"
for medium in "${media[@]}"; do
  stack="$out/stacks/$medium.xml"
  [ -f "$stack" ] || "$BUILD_DIR/bin/lumivale-render" --working --seed 7 --layer "$medium" --save-stack "$stack" \
                       "$("$REPO_ROOT/scripts/sample-photo.sh")" "$out/stacks/$medium.png" >/dev/null
done

: > "$out/numbers.txt"

for kind in sample sky; do
  if [ "$kind" = sample ]; then photo="$("$REPO_ROOT/scripts/sample-photo.sh")"; else photo="$("$REPO_ROOT/scripts/sample-photo.sh" sky)"; fi
  dir="$out/$kind"
  mkdir -p "$dir"

  for medium in "${media[@]}"; do
    render "$before_build/bin" "$photo" "$dir/before-$medium.png" "$out/stacks/$medium.xml" &
    render "$BUILD_DIR/bin" "$photo" "$dir/after-$medium.png" "$out/stacks/$medium.xml" &
    wait
  done

  {
    echo "== $kind photo ($(basename "$photo")), working size, seed 7"
    "$BUILD_DIR/bin/lumivale-lookmeter" "$photo" "$dir"/before-*.png "$dir"/after-*.png
  } | tee -a "$out/numbers.txt"

  # The flattest window is the photo's, so it is the same for every render.
  read -r wx wy < <("$BUILD_DIR/bin/lumivale-lookmeter" "$photo" "$dir/after-${media[0]}.png" | awk 'NR == 2 { split ($2, p, ","); print p[1], p[2] }')
  read -r width height < <(identify -format "%w %h\n" "$dir/after-${media[0]}.png")
  fx=$(( wx - 50 < 0 ? 0 : wx - 50 )); fy=$(( wy - 50 < 0 ? 0 : wy - 50 ))
  mx=$(( width / 2 - 150 )); my=$(( height / 2 - 150 ))

  rows=()
  for medium in "${media[@]}"; do
    tiles=()
    for crop in "300x300+$fx+$fy flat" "300x300+$mx+$my middle"; do
      set -- $crop
      for when in before after; do
        convert "$dir/$when-$medium.png" -crop "$1" +repage "$dir/tile-$when-$2-$medium.png"
        tiles+=(-label "$medium $when, $2 100%" "$dir/tile-$when-$2-$medium.png")
      done
    done
    for when in before after; do
      convert "$dir/$when-$medium.png" -resize 420x300 "$dir/tile-$when-fitted-$medium.png"
      tiles+=(-label "$medium $when, fitted" "$dir/tile-$when-fitted-$medium.png")
    done
    montage -font "$font" -pointsize 13 "${tiles[@]}" -tile 6x1 -geometry +6+6 "$dir/row-$medium.png"
    rows+=("$dir/row-$medium.png")
  done

  convert "${rows[@]}" -append "$out/sheet-$kind.png"
  rm -f "$dir"/tile-*.png "$dir"/row-*.png
  echo "Wrote $out/sheet-$kind.png"
done

echo "Wrote $out/numbers.txt"
