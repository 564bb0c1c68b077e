#!/usr/bin/env bash
# Renders every factory style on a set of photos into contact sheets and a
# table of figures, to judge a change to the styles (or to the media under
# them) before and after on the same sheets:
#   scripts/style-sheets.sh [--label NAME] [--bin DIR] [--styles REGEX] [--jobs N]
#                           [--compare BEFORE] [--sheets-only] [PHOTOS...]
#   PHOTOS       photo files, folders (their .jpg, .jpeg and .png files) or
#                lists (.txt: one photo a line,
#                "PATH [name=KEY] [face=X,Y] [box=X0,Y0,X1,Y1]", X and Y the
#                face's or subject's centre as fractions of the width and
#                height, the box (a portrait's) about the eyes, nose and mouth;
#                "#" starts a comment); none: the set scripts/style-photos.sh
#                prints (scripts/style-photos.sh --faces: its portraits)
#   --label NAME the run's folder: build/style-sheets/NAME (default "current")
#   --bin DIR    render with the programs, resource pack and FactoryPresets of
#                another build's bin folder (default: this build's, built first)
#   --styles RE  only the styles whose "Folder/Name" matches RE (grep -E)
#   --jobs N     renders at a time (default and at most 3)
#   --compare BEFORE  also draws the sheets of the run BEFORE beside this one
#                into build/style-sheets/BEFORE-vs-NAME
#   --keep       keeps each whole render (PNG) beside its sheets' cuts
#   --sheets-only     redraws the table and sheets from the kept renders,
#                measuring kept whole renders again when lumivale-lookmeter
#                is newer than their figures
# Each style renders at working size with seed 7 (lumivale-render --preset).
# Kept per style and photo: the picture fitted into 480 x 320, 100 % crops
# of 240 x 240 around the face and in the photo's flattest area, and
# lumivale-lookmeter's figures (with a box, how well the face keeps its
# features). A render is redone when its preset or the
# render program is newer than it. Writes into the run's folder:
#   table.tsv    per style and photo: the lookmeter's figures and the flags
#   summary.txt  per style the worst photo of each figure and its flags
#   faces.txt    with boxes: per style the face figure on each portrait, the
#                styles whose face is lost on any of them marked
#   sheets/      overview-PHOTO.jpg (every style), FOLDER-PHOTO.jpg (whole
#                pictures), FOLDER-PHOTO-crops.jpg (face and flat area at 100 %),
#                thumbnails.png (the presets' own thumbnails at the style
#                browser's size, 76 pixels)
# Flags (see the thresholds below): BLACK the lights of the picture stay
# dark; WASHED even its darkest marks are light (beside the photo's own: a
# flat sky has few darks to keep), or it keeps little of the photo's
# contrast, and no lines carry it; LOST neither its broad tones nor
# where it changes (how a line drawing keeps its likeness) follow the
# photo; RAIN much more of it is
# marked at one angle than the photo; FILTERED it follows the photo's fine
# detail as a filter would; FACE the edges of a portrait's eyes, nose and
# mouth are lost under the marks.
set -euo pipefail
# Read whole before it runs: a run takes long, and an edit to this file
# meanwhile must not change what the running shell reads next.
{
source "$(dirname "$0")/env.sh"

# The flags' thresholds: figures of lumivale-lookmeter over the whole picture.
black_lights=90       # 95th percentile of the broad tones below this: near black
washed_ink=130        # the darkest marks (2nd percentile) lighter than this
washed_gap=60         #   and than the photo's own darkest marks by this much,
washed_contrast=0.4   #   or the broad tones' spread below this share of the photo's,
washed_lines=0.55     # while no lines carry the picture (edges below this)
lost_tone=0.5         # correlation of the broad tones below this
lost_edges=0.4        #   and of where photo and picture change below this
rain_excess=0.35      # share of one-angle tiles above the photo's by this much
filtered_fine=0.93    # correlation after a 2-pixel blur above this
face_lost=0.45        # correlation of a face's smoothed edges with the photo's below this

label=current
bin=""
styles=""
jobs=3
compare=""
sheets_only=0
keep=0
inputs=()

while [ $# -gt 0 ]; do
  case "$1" in
    --label) label="$2"; shift 2 ;;
    --bin) bin="$(cd "$2" && pwd)"; shift 2 ;;
    --styles) styles="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --compare) compare="$2"; shift 2 ;;
    --sheets-only) sheets_only=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "style-sheets.sh: unknown option $1" >&2; exit 2 ;;
    *) inputs+=("$1"); shift ;;
  esac
done

[[ "$label" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "style-sheets.sh: a label is letters, digits, '.', '_' and '-'" >&2; exit 2; }
[[ "$jobs" =~ ^[1-3]$ ]] || { echo "style-sheets.sh: --jobs takes 1 to 3" >&2; exit 2; }

if [ -z "$bin" ]; then
  [ "$sheets_only" = 1 ] || "$REPO_ROOT/scripts/build.sh" >/dev/null
  bin="$BUILD_DIR/bin"
fi

root="$BUILD_DIR/style-sheets"
run="$root/$label"
lookmeter="$BUILD_DIR/bin/lumivale-lookmeter"
font="DejaVu-Sans"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
mkdir -p "$run"

# The photo list: "PATH<TAB>KEY<TAB>FX,FY<TAB>BOX" lines (BOX "-" for none).
photos="$run/photos.tsv"
add_photo() # path [name=KEY] [face=X,Y] [box=X0,Y0,X1,Y1] as one line
{
  local line="$1" name="" face="0.5,0.5" box="-" word
  while [[ "$line" =~ ^(.*[^[:space:]])[[:space:]]+((name|face|box)=[^[:space:]]+)$ ]]; do
    line="${BASH_REMATCH[1]}"; word="${BASH_REMATCH[2]}"
    case "$word" in name=*) name="${word#name=}" ;; face=*) face="${word#face=}" ;; box=*) box="${word#box=}" ;; esac
  done
  [[ "$box" == - || "$box" =~ ^[0-9.]+,[0-9.]+,[0-9.]+,[0-9.]+$ ]] || { echo "style-sheets.sh: box=$box is not X0,Y0,X1,Y1" >&2; exit 1; }
  [ -f "$line" ] || { echo "style-sheets.sh: no photo $line" >&2; exit 1; }
  [ -n "$name" ] || name="$(basename "${line%.*}")"
  name="$(printf '%s' "$name" | tr -c 'A-Za-z0-9._-' '_')"
  printf '%s\t%s\t%s\t%s\n' "$line" "$name" "$face" "$box" >>"$photos.new"
}

if [ "$sheets_only" = 0 ] || [ ! -f "$photos" ]; then
  : >"$photos.new"
  [ ${#inputs[@]} -gt 0 ] || inputs=(-)
  for input in "${inputs[@]}"; do
    if [ "$input" = - ]; then
      while IFS= read -r line; do add_photo "$line"; done < <("$REPO_ROOT/scripts/style-photos.sh")
    elif [ -d "$input" ]; then
      while IFS= read -r file; do add_photo "$file"; done < <(find "$input" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \) | sort)
    elif [[ "$input" == *.txt ]]; then
      while IFS= read -r line; do
        line="${line%%#*}"; line="${line%"${line##*[![:space:]]}"}"
        [ -z "$line" ] || add_photo "$line"
      done <"$input"
    else
      add_photo "$input"
    fi
  done
  # The same name twice would share a folder.
  dupes="$(cut -f2 "$photos.new" | sort | uniq -d)"
  [ -z "$dupes" ] || { echo "style-sheets.sh: two photos named $dupes: give them name=" >&2; exit 1; }
  mv "$photos.new" "$photos"
fi

# The styles: "FOLDER<TAB>NAME<TAB>PRESET" in the folders' order.
style_list() # presets-folder
{
  local folder
  for folder in Chalk Charcoal "Colored Pencil" Conte Crayon Veranto Pastel Pencil; do
    find "$1/$folder" -maxdepth 1 -name '*.pre' | sort | while IFS= read -r preset; do
      local name; name="$(basename "$preset" .pre)"
      if [ -z "$styles" ] || printf '%s/%s\n' "$folder" "$name" | grep -Eq -- "$styles"; then
        printf '%s\t%s\t%s\n' "$folder" "$name" "$preset"
      fi
    done
  done
}

id_of() { printf '%s' "$1" | tr ' ' '_'; }

# The figures, the fitted picture and the two 100 % crops of one render.
measure_one() # lookmeter photo face box picture out
{
  local lookmeter="$1" photo="$2" face="$3" box="$4" picture="$5" out="$6"
  local figures w h wx wy fx fy cx cy c=240 boxed=()
  [ "${box:--}" = - ] || boxed=(--face "$box")
  figures="$("$lookmeter" "$photo" "$picture" "${boxed[@]}" | tail -n 1)"
  read -r w h < <(identify -format "%w %h\n" "$picture")
  IFS=, read -r wx wy <<<"$(awk '{ print $2 }' <<<"$figures")"
  IFS=, read -r fx fy <<<"$face"
  cx="$(awk -v f="$fx" -v n="$w" -v c="$c" 'BEGIN { x = int (f * n - c / 2); if (x > n - c) x = n - c; print x < 0 ? 0 : x }')"
  cy="$(awk -v f="$fy" -v n="$h" -v c="$c" 'BEGIN { y = int (f * n - c / 2); if (y > n - c) y = n - c; print y < 0 ? 0 : y }')"
  # The flattest window is 200 wide: the crop is centred on it.
  wx=$(( wx - 20 < 0 ? 0 : (wx - 20 > w - c ? w - c : wx - 20) ))
  wy=$(( wy - 20 < 0 ? 0 : (wy - 20 > h - c ? h - c : wy - 20) ))

  convert "$picture" \( +clone -crop "${c}x${c}+$cx+$cy" +repage -write "$out.face.png" +delete \) \
          \( +clone -crop "${c}x${c}+$wx+$wy" +repage -write "$out.flat.png" +delete \) \
          -resize 480x320 -quality 90 "$out.jpg"
  # The figures after the render's name.
  printf '%s\n' "$figures" | awk '{ $1 = ""; print substr ($0, 2) }' >"$out.txt"
}

render_one() # bin lookmeter photo key face box preset id folder keep
{
  local bin="$1" lookmeter="$2" photo="$3" key="$4" face="$5" box="$6" preset="$7" id="$8" dir="$9" keep="${10}"
  local out="$dir/$id" picture="$dir/$id.png"

  if [ -f "$out.txt" ] && [ "$out.txt" -nt "$preset" ] && [ "$out.txt" -nt "$bin/lumivale-render" ]; then
    return 0
  fi

  if ! LUMIVALE_RESOURCE_PACK="$bin/Lumivale.bin" "$bin/lumivale-render" --working --seed 7 --preset "$preset" \
         "$photo" "$picture" >"$out.log" 2>&1; then
    echo "style-sheets.sh: $id on $key failed:" >&2
    cat "$out.log" >&2
    rm -f "$picture" "$out.txt"
    return 0
  fi

  measure_one "$lookmeter" "$photo" "$face" "$box" "$picture" "$out"
  [ "$keep" = 1 ] || rm -f "$picture"
}
export -f measure_one
export -f render_one

presets_dir="$bin/FactoryPresets"
[ -d "$presets_dir" ] || { echo "style-sheets.sh: no FactoryPresets in $bin" >&2; exit 1; }
style_list "$presets_dir" >"$run/styles.tsv"
[ -s "$run/styles.tsv" ] || { echo "style-sheets.sh: no style matches" >&2; exit 1; }

if [ "$sheets_only" = 0 ]; then
  jobs_file="$run/jobs.tsv"
  : >"$jobs_file"
  while IFS=$'\t' read -r photo key face box; do
    mkdir -p "$run/renders/$key"
    while IFS=$'\t' read -r folder name preset; do
      printf '%s\0%s\0%s\0%s\0%s\0%s\0%s\0%s\0%s\0%s\0' "$bin" "$lookmeter" "$photo" "$key" "$face" "$box" "$preset" \
        "$(id_of "$name")" "$run/renders/$key" "$keep" >>"$jobs_file"
    done <"$run/styles.tsv"
  done <"$photos"
  total=$(( $(wc -l <"$run/styles.tsv") * $(wc -l <"$photos") ))
  echo "Rendering $total pictures ($jobs at a time) into $run/renders"
  xargs -0 -n 10 -P "$jobs" bash -c 'render_one "$@"' _ <"$jobs_file"
  rm -f "$jobs_file"
else
  # Kept whole renders measured again by a newer lumivale-lookmeter.
  while IFS=$'\t' read -r photo key face box; do
    while IFS=$'\t' read -r _ name _; do
      out="$run/renders/$key/$(id_of "$name")"
      if [ -f "$out.png" ] && [ "$lookmeter" -nt "$out.txt" ]; then
        printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$lookmeter" "$photo" "$face" "$box" "$out.png" "$out"
      fi
    done <"$run/styles.tsv"
  done <"$photos" | xargs -0 -r -n 6 -P "$jobs" bash -c 'measure_one "$@"' _
fi

# The table: one row a style and photo, flags last.
table() # run-folder
{
  printf 'folder\tstyle\tphoto\tdashes\ttexture\taligned\ttone\tedges\tcontrast\tfine\tlights\tdarks\tink\train\tphotoRain\tface\tflags\n'
  while IFS=$'\t' read -r photo key _; do
    # The photo's own darkest marks, once a photo.
    local photo_ink="$1/renders/$key/photo-ink.txt"
    if [ ! -s "$photo_ink" ] || [ "$lookmeter" -nt "$photo_ink" ]; then
      "$lookmeter" "$photo" "$photo" | tail -n 1 | awk '{ print $NF }' >"$photo_ink"
    fi
    while IFS=$'\t' read -r folder name _; do
      local txt; txt="$1/renders/$key/$(id_of "$name").txt"
      [ -f "$txt" ] || continue
      awk -v folder="$folder" -v name="$name" -v key="$key" -v bl="$black_lights" -v wi="$washed_ink" \
          -v wg="$washed_gap" -v pi="$(cat "$photo_ink")" \
          -v wc="$washed_contrast" -v wl="$washed_lines" -v lt="$lost_tone" -v le="$lost_edges" \
          -v re="$rain_excess" -v ff="$filtered_fine" -v fl="$face_lost" '
        # window dashes texture aligned tone edges contrast fine lights darks ink rain photoRain photoInk face
        { flags = ""
          face = NF >= 15 ? $15 : "-"
          if ($9 < bl) flags = flags " BLACK"
          if ((($11 > wi && $11 - pi > wg) || $7 < wc) && $6 < wl) flags = flags " WASHED"
          if ($5 < lt && $6 < le) flags = flags " LOST"
          if ($12 - $13 > re) flags = flags " RAIN"
          if ($8 > ff) flags = flags " FILTERED"
          if (face != "-" && face < fl) flags = flags " FACE"
          printf "%s\t%s\t%s", folder, name, key
          for (i = 2; i <= 13; ++i) printf "\t%s", $i
          printf "\t%s\t%s\n", face, substr (flags, 2) }' "$txt"
    done <"$run/styles.tsv"
  done <"$photos"
}

summary() # table.tsv
{
  # folder style photo dashes texture aligned tone edges contrast fine lights darks ink rain photoRain face flags
  awk -F'\t' 'NR > 1 {
      s = $1 "\t" $2
      if (! (s in seen)) { seen[s] = 1; order[++n] = s; edg[s] = 9; ink[s] = -1; lig[s] = 999; rain[s] = -9; fine[s] = -9 }
      kept = $7 > $8 ? $7 : $8
      if (kept < edg[s]) { edg[s] = kept; edgAt[s] = $3 }
      if ($13 > ink[s]) { ink[s] = $13; inkAt[s] = $3 }
      if ($11 < lig[s]) { lig[s] = $11; ligAt[s] = $3 }
      if ($14 - $15 > rain[s]) { rain[s] = $14 - $15; rainAt[s] = $3 }
      if ($10 > fine[s]) { fine[s] = $10; fineAt[s] = $3 }
      if ($17 != "") { split ($17, f, " "); for (i in f) { flagged[s] = flagged[s] " " f[i] ":" $3; count[$1 "\t" f[i]]++ } }
      photos[$3] = 1 }
    END {
      printf "%-24s %-20s %-19s %-18s %-20s %-20s  %s\n", "style", "least likeness", "lightest ink", "darkest lights", "most rain (excess)", "highest fine", "flags"
      for (k = 1; k <= n; ++k) {
        s = order[k]; split (s, p, "\t")
        printf "%-24s %5.2f %-14s %4d %-14s %4d %-13s %5.2f %-14s %5.2f %-14s %s\n", p[2], edg[s], edgAt[s], ink[s], inkAt[s],
               lig[s], ligAt[s], rain[s], rainAt[s], fine[s], fineAt[s], substr (flagged[s], 2) }
      print ""
      print "flags per folder:"
      for (c in count) { split (c, p, "\t"); printf "  %-16s %-9s %d\n", p[1], p[2], count[c] | "sort" }
      close ("sort")
      nflags = 0; for (c in count) nflags += count[c]
      printf "%d flags in all\n", nflags }' "$1"
}

# The face figure of every style on each portrait (the photos with a box).
faces() # table.tsv
{
  awk -F'\t' -v fl="$face_lost" 'NR > 1 && $16 != "-" {
      s = $1 "\t" $2
      if (! (s in seen)) { seen[s] = 1; order[++n] = s; least[s] = 9 }
      if (! ($3 in isPhoto)) { isPhoto[$3] = 1; photo[++np] = $3 }
      face[s, $3] = $16
      if ($16 + 0 < least[s]) least[s] = $16 + 0 }
    END {
      if (n == 0) { print "no portrait has a face box"; exit }
      printf "%-24s", "style"
      for (p = 1; p <= np; ++p) printf " %10s", substr (photo[p], 1, 10)
      printf " %6s\n", "least"
      for (k = 1; k <= n; ++k) {
        s = order[k]; split (s, q, "\t")
        printf "%-24s", q[2]
        for (p = 1; p <= np; ++p) printf " %10s", ((s, photo[p]) in face) ? face[s, photo[p]] : "-"
        printf " %6.2f%s\n", least[s], least[s] < fl ? "  FACE" : ""
        if (least[s] < fl) ++lost }
      printf "\n%d of %d styles lose a face (under %s on at least one portrait)\n", lost, n, fl }' "$1"
}

table "$run" >"$run/table.tsv"
summary "$run/table.tsv" >"$run/summary.txt"
faces "$run/table.tsv" >"$run/faces.txt"

# Sheets: each cell labelled with its style and figures; a compared cell
# shows BEFORE and this run side by side.
cell_label() # table.tsv folder name key
{
  awk -F'\t' -v f="$2" -v n="$3" -v k="$4" '$1 == f && $2 == n && $3 == k {
      printf "%s  %s\nedges %.2f tone %.2f ink %d lights %d rain %.2f/%.2f fine %.2f%s", n, $17, $8, $7, $13, $11, $14, $15, $10,
             $16 == "-" ? "" : " face " $16 }' "$1"
}

draw_sheets() # out-folder run-folder [before-run-folder]
{
  local out="$1" now="$2" before="${3:-}"
  local sides=("$now") key folder name id side when crop f
  [ -z "$before" ] || sides=("$before" "$now")
  local folders=()
  mapfile -t folders < <(cut -f1 "$run/styles.tsv" | uniq)
  mkdir -p "$out"
  rm -f "$out"/*.jpg

  while IFS=$'\t' read -r _ key _; do
    local overview=()
    for folder in "${folders[@]}"; do
      local whole=() crops=()
      while IFS=$'\t' read -r f name _; do
        if [ "$f" != "$folder" ]; then continue; fi
        id="$(id_of "$name")"
        for side in "${sides[@]}"; do
          when=""
          if [ -n "$before" ]; then when="$([ "$side" = "$before" ] && echo before || echo after) "; fi
          if [ -f "$side/renders/$key/$id.jpg" ]; then
            whole+=(-label "$when$(cell_label "$side/table.tsv" "$folder" "$name" "$key")" "$side/renders/$key/$id.jpg")
            overview+=(-label "$when$name" "$side/renders/$key/$id.jpg")
          fi
        done
        for crop in face flat; do
          for side in "${sides[@]}"; do
            when=""
            if [ -n "$before" ]; then when="$([ "$side" = "$before" ] && echo before || echo after) "; fi
            if [ -f "$side/renders/$key/$id.$crop.png" ]; then
              crops+=(-label "$when$name $crop 100%" "$side/renders/$key/$id.$crop.png")
            fi
          done
        done
      done <"$run/styles.tsv"
      if [ ${#whole[@]} -eq 0 ]; then continue; fi
      local slug; slug="$(id_of "$folder")"
      montage -font "$font" -pointsize 12 -background '#202124' -fill '#e8e8e8' "${whole[@]}" \
              -tile "$((4 + ${#sides[@]} % 2))x" -geometry 480x320+5+5 -quality 88 "$out/$slug-$key.jpg"
      montage -font "$font" -pointsize 12 -background '#202124' -fill '#e8e8e8' "${crops[@]}" \
              -tile 8x -geometry 240x240+4+4 -quality 90 "$out/$slug-$key-crops.jpg"
    done
    if [ ${#overview[@]} -gt 0 ]; then
      montage -font "$font" -pointsize 11 -background '#202124' -fill '#e8e8e8' "${overview[@]}" \
              -tile 12x -geometry 240x160+3+3 -quality 85 "$out/overview-$key.jpg"
    fi
  done <"$photos"
}

# The thumbnails as the style browser shows them, one folder a row.
thumbnails() # presets-folder out.png
{
  local rows=() folder
  local folders=()
  mapfile -t folders < <(cut -f1 "$run/styles.tsv" | uniq)
  for folder in "${folders[@]}"; do
    local tiles=()
    while IFS=$'\t' read -r f name _; do
      if [ "$f" = "$folder" ] && [ -f "$1/$f/$name.jpg" ]; then tiles+=("$1/$f/$name.jpg"); fi
    done <"$run/styles.tsv"
    if [ ${#tiles[@]} -eq 0 ]; then continue; fi
    montage "${tiles[@]}" -tile "${#tiles[@]}x1" -geometry 76x76+5+5 -background '#2a2a2a' "$run/sheets/row-$(id_of "$folder").png"
    rows+=("$run/sheets/row-$(id_of "$folder").png")
  done
  if [ ${#rows[@]} -gt 0 ]; then convert -background '#2a2a2a' "${rows[@]}" -append "$2"; fi
  rm -f "$run"/sheets/row-*.png
}

draw_sheets "$run/sheets" "$run"
thumbnails "$presets_dir" "$run/sheets/thumbnails.png"
echo "Sheets in $run/sheets; figures in $run/table.tsv, $run/summary.txt and $run/faces.txt"

if [ -n "$compare" ]; then
  before_run="$root/$compare"
  [ -f "$before_run/table.tsv" ] || { echo "style-sheets.sh: no run $compare in $root" >&2; exit 1; }
  out="$root/$compare-vs-$label"
  draw_sheets "$out" "$run" "$before_run"
  if [ -f "$before_run/sheets/thumbnails.png" ] && [ -f "$run/sheets/thumbnails.png" ]; then
    convert -background '#2a2a2a' "$before_run/sheets/thumbnails.png" -gravity center -splice 0x30 \
            "$run/sheets/thumbnails.png" -append "$out/thumbnails.png"
  fi
  # Both tables on one line a style and photo: the figure before, then after.
  awk -F'\t' -v OFS='\t' 'NR == FNR { if (FNR > 1) old[$1 FS $2 FS $3] = $0; next }
    FNR == 1 { print "folder", "style", "photo", "edges", "tone", "fine", "ink", "lights", "rain", "face", "flags before", "flags after"; next }
    { k = $1 FS $2 FS $3; if (! (k in old)) next; split (old[k], o, FS)
      print $1, $2, $3, o[8] " > " $8, o[7] " > " $7, o[10] " > " $10, o[13] " > " $13, o[11] " > " $11, o[14] " > " $14,
            o[16] " > " $16, o[17], $17 }' \
    "$before_run/table.tsv" "$run/table.tsv" >"$out/table-compare.tsv"
  { echo "== before: $compare"; cat "$before_run/summary.txt"; echo; echo "== after: $label"; cat "$run/summary.txt"; } >"$out/summary.txt"
  if [ -f "$before_run/faces.txt" ]; then
    { echo "== before: $compare"; cat "$before_run/faces.txt"; echo; echo "== after: $label"; cat "$run/faces.txt"; } >"$out/faces.txt"
  fi
  echo "Before and after side by side in $out (table-compare.tsv, summary.txt)"
fi
exit 0
}
