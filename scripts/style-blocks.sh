#!/usr/bin/env bash
# Renders every factory style (or those matching a pattern) at full size on
# one photo and prints how much each shows its working pixels as squares:
# lumivale-blockmeter's worst-window ratio, highest first (1.0 to 1.2 is a
# clean picture; squares show at 100 % from about 1.5).
#   scripts/style-blocks.sh [--styles REGEX] [--jobs N] [--keep DIR] [--bin DIR] PHOTO
#   --styles RE  only the styles whose "Folder/Name" matches RE (grep -E)
#   --jobs N     renders at a time (default 2, at most 4: a 16 MP render
#                takes a few GB)
#   --keep DIR   keeps the renders there (Folder_Name.png)
#   --bin DIR    the build's bin folder (default build/bin)
# Each render uses seed 7 and the style's preset as the build stores it.
set -euo pipefail
source "$(dirname "$0")/env.sh"

styles=""
jobs=2
keep=""
bin="$BUILD_DIR/bin"

while [ $# -gt 0 ]; do
  case "$1" in
    --styles) styles="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "style-blocks.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done

[ $# -eq 1 ] || { echo "usage: style-blocks.sh [--styles RE] [--jobs N] [--keep DIR] [--bin DIR] PHOTO" >&2; exit 2; }
[[ "$jobs" =~ ^[1-4]$ ]] || { echo "style-blocks.sh: --jobs takes 1 to 4" >&2; exit 2; }
photo="$1"
[ -f "$photo" ] || { echo "style-blocks.sh: no photo $photo" >&2; exit 1; }
bin="$(cd "$bin" && pwd)"
for program in lumivale-render lumivale-blockmeter; do
  [ -x "$bin/$program" ] || { echo "style-blocks.sh: no $program in $bin" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -n "$keep" ]; then mkdir -p "$keep"; keep="$(cd "$keep" && pwd)"; fi

for folder in Chalk Charcoal "Colored Pencil" Conte Crayon Veranto Pastel Pencil; do
  find "$bin/FactoryPresets/$folder" -maxdepth 1 -name '*.pre' 2>/dev/null | sort | while IFS= read -r preset; do
    style="$folder/$(basename "$preset" .pre)"
    if [ -z "$styles" ] || printf '%s\n' "$style" | grep -Eq -- "$styles"; then
      printf '%s\n' "$style"
    fi
  done
done >"$work/styles"

[ -s "$work/styles" ] || { echo "style-blocks.sh: no style matches" >&2; exit 1; }

measure_one() # style
{
  local id out
  id="$(printf '%s' "$1" | tr '/ ' '__')"
  out="${keep:-$work}/$id.png"
  "$bin/lumivale-render" --seed 7 --preset "$bin/FactoryPresets/$1.pre" "$photo" "$out" >"$work/$id.log" 2>&1 \
    || { echo "style-blocks.sh: $1 failed:" >&2; cat "$work/$id.log" >&2; return 1; }
  "$bin/lumivale-blockmeter" "$out" | awk -v s="$1" 'NR == 2 { printf "%s\t%s\t%s\n", s, $2, $3 }' >"$work/$id.ratio"
  [ -n "$keep" ] || rm -f "$out"
}

while IFS= read -r style; do
  measure_one "$style" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || exit 1; done
done <"$work/styles"
wait

printf 'style\tratio\twindow\n'
cat "$work"/*.ratio | sort -t "$(printf '\t')" -k2,2 -gr
