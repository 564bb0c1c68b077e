#!/usr/bin/env bash
# Finds the factory styles that look alike: every style renders the same
# photos at working size with seed 7, and every pair of styles is compared
# by lumivale-pairmeter (the root-mean-square difference of their colour
# levels over 150-pixel copies of their renders of all the photos, and the
# correlation of their stroke bands, which finds the styles that lay the
# same marks at the same places in other colours):
#   scripts/style-pairs.sh [--label NAME] [--bin DIR] [--jobs N] [--closest N]
#                          [--any K] [--sheets RUN] [PHOTO...]
#   PHOTO          photo files; none: the portrait, the baboon and the still
#                  life of the set scripts/style-photos.sh prints
#   --label NAME   the run's folder: build/style-pairs/NAME (default "current")
#   --bin DIR      render with the programs, resource pack and FactoryPresets
#                  of another build's bin folder (default: this build's, built first)
#   --jobs N       renders at a time (default and at most 3)
#   --closest N    how many of the closest pairs to list (default 20)
#   --any K        each pair measured on the K photos on which it is most
#                  alike (default: on all of them)
#   --sheets RUN   compare the whole renders a style-sheets run kept (--keep)
#                  of the photos named portrait, baboon and fruits instead of
#                  rendering (build/style-sheets/RUN)
# A render is redone when its preset or the render program is newer than it.
# Prints the closest pairs and the most alike strokes, each with its figure
# on every photo, and last the closest pair and the most alike strokes of
# all; the lists are also written to the run's pairs.txt.
set -euo pipefail
{
source "$(dirname "$0")/env.sh"

label=current
bin=""
jobs=3
closest=20
any=0
sheets=""
photos=()

while [ $# -gt 0 ]; do
  case "$1" in
    --label) label="$2"; shift 2 ;;
    --bin) bin="$(cd "$2" && pwd)"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --closest) closest="$2"; shift 2 ;;
    --any) any="$2"; shift 2 ;;
    --sheets) sheets="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "style-pairs.sh: unknown option $1" >&2; exit 2 ;;
    *) photos+=("$1"); shift ;;
  esac
done

[[ "$label" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "style-pairs.sh: a label is letters, digits, '.', '_' and '-'" >&2; exit 2; }
[[ "$jobs" =~ ^[1-3]$ ]] || { echo "style-pairs.sh: --jobs takes 1 to 3" >&2; exit 2; }
[[ "$closest" =~ ^[1-9][0-9]*$ ]] || { echo "style-pairs.sh: --closest takes a number of pairs" >&2; exit 2; }
[[ "$any" =~ ^[0-9]+$ ]] || { echo "style-pairs.sh: --any takes a number of photos" >&2; exit 2; }

if [ -z "$bin" ]; then
  "$REPO_ROOT/scripts/build.sh" >/dev/null
  bin="$BUILD_DIR/bin"
fi

meter="$BUILD_DIR/bin/lumivale-pairmeter"
[ -x "$meter" ] || { echo "style-pairs.sh: no $meter: build first" >&2; exit 1; }
run="$BUILD_DIR/style-pairs/$label"
mkdir -p "$run"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
folders=()

if [ -n "$sheets" ]; then
  [[ "$sheets" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "style-pairs.sh: --sheets takes a run's label" >&2; exit 2; }
  # The whole renders only, not the crops kept beside them.
  for key in portrait baboon fruits; do
    kept="$BUILD_DIR/style-sheets/$sheets/renders/$key"
    folder="$run/$sheets-$key"
    rm -rf "$folder"
    mkdir -p "$folder"
    find "$kept" -maxdepth 1 -name '*.png' ! -name '*.face.png' ! -name '*.flat.png' -exec ln -s {} "$folder/" \;
    ls "$folder"/*.png >/dev/null 2>&1 || { echo "style-pairs.sh: no kept renders in $kept" >&2; exit 1; }
    folders+=("$folder")
  done
else
  if [ ${#photos[@]} -eq 0 ]; then
    while read -r path name _; do
      case "$name" in name=portrait|name=baboon|name=fruits) photos+=("$path") ;; esac
    done < <("$REPO_ROOT/scripts/style-photos.sh")
  fi

  [ -d "$bin/FactoryPresets" ] || { echo "style-pairs.sh: no FactoryPresets in $bin" >&2; exit 1; }

  # One render: the style's preset over one photo, into the photo's folder.
  render_one() # bin photo preset out
  {
    if [ -f "$4" ] && [ "$4" -nt "$3" ] && [ "$4" -nt "$1/lumivale-render" ]; then
      return 0
    fi

    if ! LUMIVALE_RESOURCE_PACK="$1/Lumivale.bin" "$1/lumivale-render" --working --seed 7 --preset "$3" "$2" "$4.new.png" \
           >"$4.log" 2>&1; then
      echo "style-pairs.sh: $3 on $2 failed:" >&2
      cat "$4.log" >&2
      return 1
    fi

    mv "$4.new.png" "$4"
    rm -f "$4.log"
  }
  export -f render_one

  jobs_file="$run/jobs"
  : >"$jobs_file"
  index=0

  for photo in "${photos[@]}"; do
    [ -f "$photo" ] || { echo "style-pairs.sh: no photo $photo" >&2; exit 1; }
    index=$((index + 1))
    folder="$run/$index-$(basename "${photo%.*}" | tr -c 'A-Za-z0-9._-' '_')"
    mkdir -p "$folder"
    folders+=("$folder")

    while IFS= read -r preset; do
      printf '%s\0%s\0%s\0%s\0' "$bin" "$photo" "$preset" "$folder/$(basename "$preset" .pre).png" >>"$jobs_file"
    done < <(find "$bin/FactoryPresets" -mindepth 2 -maxdepth 2 -name '*.pre' | sort)
  done

  echo "Rendering $(( $(tr -cd '\0' <"$jobs_file" | wc -c) / 4 )) pictures ($jobs at a time) into $run" >&2
  xargs -0 -n 4 -P "$jobs" bash -c 'render_one "$@"' _ <"$jobs_file"
  rm -f "$jobs_file"
fi

"$meter" --closest "$closest" --any "$any" "${folders[@]}" | tee "$run/pairs.txt"
}
