#!/usr/bin/env bash
# Times every factory style (or those matching a pattern) rendered by two
# builds, interleaved in one run so that both see the same load:
#   scripts/style-times.sh [--styles REGEX] [--runs N] [--jobs N] [--full] BEFORE_BIN AFTER_BIN [PHOTO]
#   BEFORE_BIN, AFTER_BIN  bin folders of two builds (each with lumivale-render
#                          and its FactoryPresets)
#   --styles RE  only the styles whose "Folder/Name" matches RE (grep -E)
#   --runs N     renders of each style by each build (default 2); the least
#                CPU time counts
#   --jobs N     renders at a time (default 1, at most 2)
#   --full       renders the full-size picture instead of the working size
#   PHOTO        default: the sample photo
# Each render is at working size (or full size) with seed 7, one style's
# preset as that build stores it; CPU time is user + system of the whole process. Prints a
# table: style, before ms, after ms, after / before. Run it under taskset
# with LP_NUM_THREADS set (default 2) to keep other work off its cores.
set -euo pipefail
source "$(dirname "$0")/env.sh"

styles=""
runs=2
jobs=1
size=--working

while [ $# -gt 0 ]; do
  case "$1" in
    --styles) styles="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --full) size=""; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "style-times.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done

[ $# -ge 2 ] || { echo "usage: style-times.sh [--styles RE] [--runs N] [--jobs N] [--full] BEFORE_BIN AFTER_BIN [PHOTO]" >&2; exit 2; }
[[ "$runs" =~ ^[1-9]$ ]] || { echo "style-times.sh: --runs takes 1 to 9" >&2; exit 2; }
[[ "$jobs" =~ ^[12]$ ]] || { echo "style-times.sh: --jobs takes 1 or 2" >&2; exit 2; }

before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
photo="${3:-}"
[ -n "$photo" ] || photo="$("$REPO_ROOT/scripts/sample-photo.sh")"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

for bin in "$before" "$after"; do
  [ -x "$bin/lumivale-render" ] && [ -d "$bin/FactoryPresets" ] \
    || { echo "style-times.sh: no lumivale-render or FactoryPresets in $bin" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# "FOLDER/NAME" of every style both builds hold, in the folders' order.
for folder in Chalk Charcoal "Colored Pencil" Conte Crayon Veranto Pastel Pencil; do
  find "$after/FactoryPresets/$folder" -maxdepth 1 -name '*.pre' 2>/dev/null | sort | while IFS= read -r preset; do
    name="$(basename "$preset" .pre)"
    [ -f "$before/FactoryPresets/$folder/$name.pre" ] || continue
    if [ -z "$styles" ] || printf '%s/%s\n' "$folder" "$name" | grep -Eq -- "$styles"; then
      printf '%s/%s\n' "$folder" "$name"
    fi
  done
done >"$work/styles"

[ -s "$work/styles" ] || { echo "style-times.sh: no style matches" >&2; exit 1; }

# One render: writes its CPU milliseconds to FILE.ms.
time_one() # bin style file
{
  local out="$3.png"
  /usr/bin/time -f "%U %S" -o "$3.time" \
    "$1/lumivale-render" $size --seed 7 --preset "$1/FactoryPresets/$2.pre" "$photo" "$out" >"$3.log" 2>&1 \
    || { echo "style-times.sh: $1 failed on $2:" >&2; cat "$3.log" >&2; return 1; }
  awk '{ printf "%d\n", ($1 + $2) * 1000 + 0.5 }' "$3.time" >"$3.ms"
  rm -f "$out" "$3.time" "$3.log"
}

# Interleaved: every round renders each style by both builds, the order of
# the two turned each round.
index=0
for round in $(seq "$runs"); do
  while IFS= read -r style; do
    index=$((index + 1))
    id="$(printf '%s' "$style" | tr '/ ' '__')"
    if [ $((round % 2)) = 1 ]; then order="before after"; else order="after before"; fi
    for side in $order; do
      bin="$before"; [ "$side" = after ] && bin="$after"
      time_one "$bin" "$style" "$work/$id.$side.$round" &
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || exit 1; done
    done
  done <"$work/styles"
done
wait

printf 'style\tbefore ms\tafter ms\tratio\n'
while IFS= read -r style; do
  id="$(printf '%s' "$style" | tr '/ ' '__')"
  b="$(cat "$work/$id".before.*.ms | sort -n | head -1)"
  a="$(cat "$work/$id".after.*.ms | sort -n | head -1)"
  awk -v s="$style" -v b="$b" -v a="$a" 'BEGIN { printf "%s\t%d\t%d\t%.2f\n", s, b, a, a / b }'
done <"$work/styles"
