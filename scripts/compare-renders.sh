#!/usr/bin/env bash
# Renders one photo through many stacks and seeds with two lumivale-render
# programs and compares the written files byte for byte: a check that a
# change to the render code leaves every picture as it was. Files whose
# bytes differ but whose decoded pixels agree (a change to the PNG writer's
# compression) count as the same and are listed as such.
# Usage: scripts/compare-renders.sh OLD-RENDER NEW-RENDER [photo]
# LUMIVALE_COMPARE_FULL=1 adds full-size renders of a 2400-pixel copy.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true   # "&" in a replacement stays "&"
source "$(dirname "$0")/env.sh"

old="$1"; new="$2"
photo="${3:-}"
[ -n "$photo" ] || photo="$("$REPO_ROOT/scripts/sample-photo.sh")"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# A stack of the paper and one drawing layer with the given settings; the
# settings not named take their stored defaults.
write_stack() { # file, class, key=value...
  local file="$1" class="$2"; shift 2
  local effect='<?xml version="1.0" encoding="UTF-8"?><plist><dict>'
  effect+='<key>layerOpacity</key><string>1</string><key>visible</key><string>1</string>'
  for pair in "$@"; do
    effect+="<key>${pair%%=*}</key><string>${pair#*=}</string>"
  done
  effect+='</dict></plist>'
  effect="${effect//&/&amp;}"; effect="${effect//</&lt;}"; effect="${effect//>/&gt;}"
  # One line: the reader takes no text between the elements.
  printf '%s' '<?xml version="1.0" encoding="UTF-8"?><plist><dict><key>LayerCount</key><string>1</string>' \
    "<key>ClassName1</key><string>$class</string><key>EffectDictionary1</key><string>$effect</string>" \
    '</dict></plist>' >"$file"
}

common=(seed=17 mBrushSize=0.5 brushThickness=0.6 mVariation=0.4 bristleStrength=0.7 backgroundStrength=0.6
        outlineSize=0.5 spill=0.4 strokeColorShift=0.3)
write_stack "$out/chalk-detail.xml" ChalkEffect drawType=1 "${common[@]}"
write_stack "$out/chalk-hatch.xml" ChalkEffect drawType=2 "${common[@]}"
write_stack "$out/chalk-tinted.xml" ChalkEffect drawType=0 effectStyleType=1 charcoalColor.red=40 \
            charcoalColor.green=30 charcoalColor.blue=90 charcoalColor.alpha=255 "${common[@]}"
write_stack "$out/conte-detail.xml" ConteEffect drawType=1 "${common[@]}"

runs=()
for seed in 1 2 3 4 5; do
  for class in ChalkEffect PastelEffect ConteEffect CharcoalEffect ColoredPencilEffect GraphitePencilEffect \
               CrayonEffect ChalkSmudgeEffect; do
    runs+=("--working --seed $seed --layer $class")
  done
done
for seed in 1 2 3; do
  runs+=("--working --seed $seed --layer PastelEffect --layer ChalkEffect")
  for stack in chalk-detail chalk-hatch chalk-tinted conte-detail; do
    runs+=("--working --seed $seed --stack $out/$stack.xml")
  done
done

if [ "${LUMIVALE_COMPARE_FULL:-0}" = "1" ]; then
  convert "$photo" -resize 2400x2400 "$out/small.jpg"
  for class in ChalkEffect PastelEffect ConteEffect; do
    runs+=("--seed 3 --layer $class")
  done
fi

differ=0
for k in "${!runs[@]}"; do
  read -r -a args <<<"${runs[$k]}"
  input="$photo"
  [[ " ${runs[$k]} " == *" --working "* ]] || input="$out/small.jpg"
  "$old" "${args[@]}" "$input" "$out/old.png" >/dev/null
  "$new" "${args[@]}" "$input" "$out/new.png" >/dev/null
  if cmp -s "$out/old.png" "$out/new.png"; then
    echo "same    ${runs[$k]}"
  elif cmp -s <(convert "$out/old.png" -depth 8 rgba:-) <(convert "$out/new.png" -depth 8 rgba:-); then
    echo "pixels  ${runs[$k]}  (same pixels, other file bytes)"
  else
    echo "DIFFER  ${runs[$k]}"
    differ=$((differ + 1))
  fi
done

echo "${#runs[@]} renders, $differ differ"
[ "$differ" -eq 0 ]
