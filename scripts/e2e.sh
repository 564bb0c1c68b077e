#!/usr/bin/env bash
# Drives the real application end to end under Xvfb, in a home folder of its
# own, through xdotool: start with a photo, close the start-up tips and wait
# for its drawing, change a setting, undo and redo, save PNG and JPEG through
# the save panel, add a Signature layer from the layer panel, type a name and
# save the signed picture, hand a second photo over from a second launch, quit with
# Ctrl+Q, start again to see that nothing installed at the first start is
# written again, and edit for a Lightroom stand-in: a .png and a .tif applied
# stay a PNG and a TIFF with their channels, a photo cut short and a GIF (no writer here) are refused
# with status 174 and left as they were.
# One screenshot per step lands in build/e2e/.
#
# Any step that does not do what it should ends the run with a message and
# exit status 1 (every part of the application it drives exists now).
set -euo pipefail
source "$(dirname "$0")/env.sh"

BIN="$BUILD_DIR/bin/lumivale"
OUT="$BUILD_DIR/e2e"
WAIT_RENDER="${LUMIVALE_E2E_RENDER_TIMEOUT:-120}"

if [ ! -x "$BIN" ]; then
  echo "e2e: $BIN is missing; build first (scripts/build.sh)" >&2
  exit 1
fi

# A display of our own, so the run never touches the user's screen.
if [ -z "${LUMIVALE_E2E_INSIDE_XVFB:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" env LUMIVALE_E2E_INSIDE_XVFB=1 "$0" "$@"
fi

export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
export LUMIVALE_RANDOM_SEED=7
export LUMIVALE_TRACE=1

work="$(mktemp -d "${TMPDIR:-/tmp}/lumivale-e2e.XXXXXX")"
app_pid=""

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$OUT"
chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$OUT"/*.png "$OUT"/*.jpg "$OUT"/*.log

fail() { echo "e2e: FAIL: $*" >&2; import -window root "$OUT/99-failed.png" 2>/dev/null || true; exit 1; }
skip() { fail "$*"; }
step() { echo "e2e: $*"; }
shot() { import -window root "$OUT/$1.png"; }

# Two small photos (at most 800 pixels, so llvmpipe stays quick). The first
# carries EXIF data and a resolution that the saved pictures must keep.
photo1="$work/meadow.jpg"
photo2="$work/harbour.png"
convert -size 640x427 -seed 7 plasma:green-yellow -blur 0x1 -density 240 -units PixelsPerInch -quality 92 "$photo1"
exiv2 -q -M"set Exif.Image.Make Ascii E2ECamera" -M"set Exif.Image.Model Ascii Model-7" \
      -M"set Exif.Photo.DateTimeOriginal Ascii 2024:05:06 07:08:09" "$photo1"
convert -size 480x360 -seed 11 plasma:blue-white "$photo2"

# Starts the application with the arguments; its stderr goes to the named log.
launch() {
  local log="$1"; shift
  "$BIN" "$@" >"$OUT/$log.out.log" 2>"$OUT/$log.log" &
  app_pid=$!
}

# The display is our own, so the one visible window is the application's
# (its title becomes the photo's name once the photo is open). Asked again
# until it answers: a window that goes away while xdotool walks the tree
# ends the search, --sync's too, with an X error and no answer.
window_id() {
  local wid="" tries=0
  while [ -z "$wid" ] && [ "$tries" -lt 120 ]; do
    wid="$(xdotool search --onlyvisible --name '.' 2>/dev/null | head -1)" || true
    [ -n "$wid" ] || sleep 0.5
    tries=$((tries + 1))
  done
  echo "$wid"
}

# How many trace lines with the text an application's log holds: "render shown"
# for each drawing shown, "save panel shown" each time the save panel opens
# (once the full-size render before it is done).
trace_count() { local n; n="$(grep -c "$1" "$OUT/$2.log" 2>/dev/null)" || true; echo "${n:-0}"; }
render_count() { trace_count "render shown" "$1"; }
panel_count() { trace_count "save panel shown" "$1"; }

# Waits until the log has more than the given number of such lines (at most
# the given seconds); false when the time runs out.
wait_trace_after() {
  local text="$1" log="$2" before="$3" limit="$4" waited=0
  while [ "$(trace_count "$text" "$log")" -le "$before" ]; do
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended while \"$text\" was awaited (see $OUT/$log.log)"
    sleep 0.5
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 2)) ] && return 1
  done
  return 0
}

# After more shown renders than the given number (at most the given seconds,
# else the render timeout), once the window has repainted.
wait_render_after() {
  wait_trace_after "render shown" "$1" "$2" "${3:-$WAIT_RENDER}" || return 1
  wait_window_settles
}

# The save panel slides in from the window's top edge and takes no Return or
# click until it is in place: waits for its trace line, for it to appear over
# the area shot before it was asked for, and for it to stop moving.
wait_panel_after() {
  local before="$1" shot_before="$2"
  wait_trace_after "save panel shown" app1 "$before" 120 || fail "the save panel did not open"
  wait_area_changes "$shot_before" "$(panel_area)" 60 || fail "the save panel did not show"
  wait_area_settles "$(panel_area)" 60 || fail "the save panel did not come to rest"
}

wait_exit() {
  local pid="$1" waited=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.25
    waited=$((waited + 1))
    [ "$waited" -ge 120 ] && fail "process $pid did not end within 30 s"
  done
  wait "$pid"
}

key() { xdotool key "$@"; }

# A click on an empty place of the top bar gives the window the keyboard focus
# (there is no window manager to do it).
focus_app() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove --sync $((X + WIDTH / 2 + 200)) $((Y + 40)) click 1
  local waited=0
  while [ "$(xdotool getwindowfocus 2>/dev/null || true)" != "$wid" ] && [ "$waited" -lt 40 ]; do
    sleep 0.25; waited=$((waited + 1))
  done
}

# Differing pixels between two screenshots (ImageMagick's absolute error).
pixels_differ() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

# Waits (at most the given seconds) until an area of the screen ("WxH+X+Y")
# differs from a screenshot of it taken before; false when the time runs out.
wait_area_changes() {
  local before="$1" area="$2" limit="$3" waited=0
  while :; do
    import -window root -crop "$area" +repage "$work/area-now.png"
    [ "$(pixels_differ "$before" "$work/area-now.png")" -gt 100 ] && return 0
    sleep 0.5
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 2)) ] && return 1
  done
}

# Waits (at most the given seconds) until an area of the screen ("WxH+X+Y")
# stays the same for a second: four screenshots in a row that differ by no
# more than a text caret's blink; false when the time runs out.
wait_area_settles() {
  local area="$1" limit="$2" start=$SECONDS still=0
  import -window root -crop "$area" +repage "$work/settle-a.png"
  while [ "$still" -lt 3 ]; do
    [ $((SECONDS - start)) -ge "$limit" ] && return 1
    sleep 0.3
    import -window root -crop "$area" +repage "$work/settle-b.png"
    if [ "$(pixels_differ "$work/settle-a.png" "$work/settle-b.png")" -le 60 ]; then
      still=$((still + 1))
    else
      still=0
    fi
    mv "$work/settle-b.png" "$work/settle-a.png"
  done
  return 0
}

window_area() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# Where the save panel comes to rest: the middle of the window's top.
panel_area() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "440x300+$((X + WIDTH / 2 - 220))+${Y}"
}

shoot_area() { import -window root -crop "$1" +repage "$2"; }

# Waits for the whole window to stop changing (a repaint after a render, a
# page that scrolls, a panel that slides); goes on after the given seconds
# (default 30) when something keeps moving.
wait_window_settles() {
  wait_area_settles "$(window_area)" "${1:-30}" || step "   (the window kept changing; going on)" >&2
}

#------------------------------------------------------------------------------
step "1. start with a photo and wait for its drawing"
launch app1 "$photo1"
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared"
rendered=1
if ! wait_render_after app1 0; then
  rendered=0
  skip "no \"render shown\" trace line within ${WAIT_RENDER}s: the application does not open and render photos yet"
fi
focus_app
# The first start shows the start-up tips over the workspace; once the render
# overlay has gone, a click beside them (the layer panel's header) closes
# them, as a user would.
shot 01-tips
shoot_area "$(window_area)" "$work/with-tips.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + WIDTH - 100)) $((Y + 70)) click 1
wait_area_changes "$work/with-tips.png" "$(window_area)" 30 || step "   (the click beside the start-up tips changed nothing)"
wait_window_settles
shot 01-started
title1="$(xdotool getwindowname "$wid")"

#------------------------------------------------------------------------------
step "2. change a setting of the Adjust page, undo, redo"
if [ "$rendered" = 1 ]; then
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  before="$(render_count app1)"
  # Drags across the Adjust page's first sliders until one changes the drawing.
  changed=0
  for dy in 5 47 92 -56 130; do
    x=$((X + WIDTH - 200)); y=$((Y + HEIGHT / 2 + dy))
    xdotool mousemove --sync "$x" "$y" mousedown 1 mousemove --sync $((x + 60)) "$y" mouseup 1
    # Away from the slider, so its tooltip is not in the screenshots compared below.
    xdotool mousemove --sync $((X + WIDTH / 2 + 200)) $((Y + 40))
    if wait_render_after app1 "$before" 30; then changed=1; break; fi
  done
  if [ "$changed" = 1 ]; then
    shot 02-changed
    before="$(render_count app1)"; key ctrl+z
    wait_render_after app1 "$before" || fail "undo drew nothing"
    shot 02-undone
    before="$(render_count app1)"; key ctrl+shift+z
    wait_render_after app1 "$before" || fail "redo drew nothing"
    shot 02-redone
    [ "$(pixels_differ "$OUT/02-changed.png" "$OUT/02-redone.png")" -lt 2000 ] || fail "redo did not give back the changed drawing"
    # The very first drawing is not the reference: pastel takes its stroke
    # pressure from the stroke generator before seeding it, and only the first
    # render finds the generator as the start left it.
    before="$(render_count app1)"; key ctrl+z
    wait_render_after app1 "$before" || fail "a second undo drew nothing"
    shot 02-undone-again
    [ "$(pixels_differ "$OUT/02-undone.png" "$OUT/02-undone-again.png")" -lt 2000 ] || fail "undo did not give back the same drawing twice"
    [ "$(pixels_differ "$OUT/02-changed.png" "$OUT/02-undone-again.png")" -ge 2000 ] || fail "undo left the changed drawing"
  else
    skip "no slider of the Adjust page changed the drawing"
  fi
else
  skip "needs a rendered photo"
fi

#------------------------------------------------------------------------------
step "3. save as PNG and as JPEG through the save panel"
check_saved() {
  local file="$1" format="$2"
  [ -s "$file" ] || fail "$file was not written"
  local size; size="$(identify -format '%m %wx%h %x' "$file" 2>/dev/null | head -1)"
  echo "e2e:    $file: $size"
  case "$size" in "$format "*) ;; *) fail "$file is not $format: $size" ;; esac
  local w h; w="$(identify -format '%w' "$file")"; h="$(identify -format '%h' "$file")"
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "$file has no pixels"
  # The photo's aspect (640 x 427) is kept within a pixel.
  [ $(( (w * 427 - h * 640) * (w * 427 - h * 640) )) -le $(( 640 * 640 * 2 )) ] || fail "$file lost the photo's aspect: ${w}x${h}"
  exiv2 -q -K Exif.Image.Make pr "$file" 2>/dev/null | grep -q E2ECamera || fail "$file lost the photo's EXIF data"
  local orientation; orientation="$(exiv2 -q -K Exif.Image.Orientation -Pv pr "$file" 2>/dev/null || true)"
  [ -z "$orientation" ] || [ "$orientation" = 1 ] || fail "$file is saved with orientation $orientation"
}

# Saves through the panel under the name (in the photo's folder, where the
# panel starts) and prints the path written, if any.
# Opens the save panel (Ctrl+S) and waits until it rests, ready for typing.
open_save_panel() {
  focus_app
  local panels; panels="$(panel_count app1)"
  shoot_area "$(panel_area)" "$work/panel-before.png"
  key ctrl+s
  wait_panel_after "$panels" "$work/panel-before.png"
}

# Types into the focused field and waits until the panel shows it.
type_into_panel() {
  shoot_area "$(panel_area)" "$work/panel-untyped.png"
  xdotool type --delay 20 "$1"
  wait_area_changes "$work/panel-untyped.png" "$(panel_area)" 30 || fail "typing \"$1\" into the save panel showed nothing"
  wait_area_settles "$(panel_area)" 30 || true
}

# Confirms the save panel (a key, or a click where the mouse rests) until the
# application says the panel closed: on a busy machine a click right after
# the format pop-up closed went nowhere, though the button lit up under it.
# Pressed again only while the panel is still open, so a confirmation is
# never repeated on what lies behind it.
confirm_panel() {
  local tries=0 closed
  closed="$(trace_count "save panel closed" app1)"
  wait_area_settles "$(panel_area)" 30 || true
  while [ "$tries" -lt 3 ]; do
    if [ "$1" = click ]; then xdotool click 1; else key "$1"; fi
    wait_trace_after "save panel closed" app1 "$closed" 20 && return 0
    tries=$((tries + 1))
    step "   (the save panel did not take the $1; again)" >&2
  done
  return 1
}

# Waits until the file exists and its size has stopped growing (the picture
# is written in the background).
wait_file_written() {
  local file="$1" waited=0 size="" last=""
  while [ "$waited" -lt 240 ]; do
    if [ -s "$file" ]; then
      size="$(stat -c %s "$file")"
      [ "$size" = "$last" ] && return 0
      last="$size"
    fi
    sleep 0.5; waited=$((waited + 1))
  done
  return 1
}

# Saves through the panel under the name (in the photo's folder, where the
# panel starts) and prints the path written, if any.
save_through_panel() {
  local name="$1"
  open_save_panel
  shot "03-save-panel-$name"
  # The panel opens with its name field focused and selected for typing over.
  type_into_panel "$name"
  confirm_panel Return || fail "the save panel took no Return"
  local waited=0 found=""
  while [ -z "$found" ] && [ "$waited" -lt 240 ]; do
    found="$(find "$work" -maxdepth 1 -name "$name.*" -size +0 | head -1)"
    [ -n "$found" ] || { sleep 0.5; waited=$((waited + 1)); }
  done
  [ -z "$found" ] || wait_file_written "$found" || true
  wait_window_settles
  echo "$found"
}

if [ "$rendered" = 1 ] && [ "${LUMIVALE_E2E_SAVE:-1}" = 1 ]; then
  saved="$(save_through_panel saved-first)"
  if [ -n "$saved" ]; then
    case "$saved" in *.png) check_saved "$saved" PNG ;; *.jpg|*.jpeg) check_saved "$saved" JPEG ;; *) check_saved "$saved" "$(identify -format '%m' "$saved")" ;; esac
    shot 03-saved
    # PNG: the format is picked in the panel's pop-up (JPEG, JPEG2000, PNG,
    # TIFF), placed from the window's corner as the panel lays itself out.
    open_save_panel
    type_into_panel saved-second
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    menu_area="240x140+$((X + 380))+$((Y + 135))"
    shoot_area "$menu_area" "$work/menu-closed.png"
    xdotool mousemove --sync $((X + 478)) $((Y + 155)) click 1
    wait_area_changes "$work/menu-closed.png" "$menu_area" 30 || fail "the save panel's format pop-up did not open"
    wait_area_settles "$menu_area" 30 || true
    shot 03-format-menu
    shoot_area "$menu_area" "$work/menu-open.png"
    key Down Down Return
    wait_area_changes "$work/menu-open.png" "$menu_area" 30 || fail "the save panel's format pop-up did not close"
    wait_area_settles "$(panel_area)" 30 || true
    shot 03-save-panel-png
    xdotool mousemove --sync $((X + 551)) $((Y + 241))
    confirm_panel click || fail "the save panel's Save button took no click"
    wait_file_written "$work/saved-second.png" || fail "choosing PNG in the save panel wrote no saved-second.png ($(ls "$work" | tr '\n' ' '))"
    check_saved "$work/saved-second.png" PNG
  else
    key Escape
    skip "the save panel wrote no picture"
  fi
else
  skip "needs a rendered photo"
fi

#------------------------------------------------------------------------------
step "3b. add a Signature from the layer panel, type a name, save a signed picture"
# Differing pixels of one area of two pictures, at a tolerance that passes the
# grain of a drawing drawn again but not a signature's strokes.
area_differs() {
  convert "$1" -crop "$3" +repage "$work/area-a.png"
  convert "$2" -crop "$3" +repage "$work/area-b.png"
  compare -metric AE -fuzz 12% "$work/area-a.png" "$work/area-b.png" null: 2>&1 | cut -d' ' -f1 || true
}
if [ "$rendered" = 1 ] && [ -n "${saved:-}" ]; then
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  focus_app
  before="$(render_count app1)"
  # The add button of the layer panel's header, then the pop-up's last item,
  # once the pop-up shows there (a busy machine can take seconds to show it).
  item_area="160x40+$((X + WIDTH - 178))+$((Y + 386))"
  import -window root -crop "$item_area" +repage "$work/item-before.png"
  xdotool mousemove --sync $((X + WIDTH - 98)) $((Y + 72)) click 1
  wait_area_changes "$work/item-before.png" "$item_area" 30 || fail "the layer panel's add button showed no pop-up"
  wait_area_settles "$item_area" 30 || true
  shot 03b-add-popup
  xdotool mousemove --sync $((X + WIDTH - 98)) $((Y + 406)) click 1
  wait_render_after app1 "$before" || fail "adding a Signature layer drew nothing"
  shot 03b-signature-added
  # The Adjust page scrolled to its end shows the text box, the font box and
  # Apply Text just above the style browser, whatever the window's height.
  xdotool mousemove --sync $((X + WIDTH - 134)) $((Y + 330))
  for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool click 5; done
  wait_area_settles "300x$((HEIGHT - 100))+$((X + WIDTH - 300))+$((Y + 80))" 30 || fail "the Adjust page did not stop scrolling"
  text_area="260x36+$((X + WIDTH - 267))+$((Y + HEIGHT - 303))"
  shoot_area "$text_area" "$work/text-before.png"
  xdotool mousemove --sync $((X + WIDTH - 137)) $((Y + HEIGHT - 285)) click 1
  key ctrl+a
  xdotool type --delay 30 "Ann Lee"
  wait_area_changes "$work/text-before.png" "$text_area" 30 || fail "typing the signature's text showed nothing in its box"
  before="$(render_count app1)"
  xdotool mousemove --sync $((X + WIDTH - 63)) $((Y + HEIGHT - 219)) click 1
  wait_render_after app1 "$before" || fail "Apply Text drew nothing"
  xdotool mousemove --sync $((X + WIDTH / 2 + 200)) $((Y + 40))
  shot 03b-signed
  signed="$(save_through_panel signed)"
  [ -n "$signed" ] || fail "the save panel wrote no signed picture"
  case "$signed" in *.png) check_saved "$signed" PNG ;; *) check_saved "$signed" JPEG ;; esac
  cp "$signed" "$OUT/03b-signed-picture.${signed##*.}"
  # The signature lies in the middle of the picture (a box of 700 x 250 on the
  # 1501 pixels wide working picture); the top of the picture has none.
  w="$(identify -format '%w' "$signed")"; h="$(identify -format '%h' "$signed")"
  bw=$((w * 700 / 1501)); bh=$((h * 250 / 1001))
  box="${bw}x${bh}+$(((w - bw) / 2))+$(((h - bh) / 2))"
  top="${bw}x${bh}+$(((w - bw) / 2))+0"
  inside="$(area_differs "$signed" "$saved" "$box")"; outside="$(area_differs "$signed" "$saved" "$top")"
  step "   pixels changed by the signature: $inside in its box, $outside in as large an area above it"
  [ "$inside" -ge 1500 ] && [ "$inside" -ge $((outside * 4)) ] || fail "the saved picture does not carry the signature ($inside changed in its box, $outside above it)"
else
  skip "needs a rendered and saved photo"
fi

#------------------------------------------------------------------------------
step "4. a second launch hands its photo to the first and exits 0"
before="$(render_count app1)"
"$BIN" "$photo2" >"$OUT/app2.out.log" 2>"$OUT/app2.log" &
second=$!
set +e; wait_exit "$second"; status=$?; set -e
[ "$status" = 0 ] || fail "the second launch exited with $status"
kill -0 "$app_pid" 2>/dev/null || fail "the first instance ended when the second handed over"
if [ "$rendered" = 1 ]; then
  wait_render_after app1 "$before" || fail "the handed photo was not drawn"
  title2="$(xdotool getwindowname "$wid")"
  [ "$title2" != "$title1" ] || fail "the window title stayed \"$title1\" after the hand-over"
  step "   title: \"$title1\" -> \"$title2\""
else
  skip "hand-over delivered, but nothing opens the photo yet"
fi
shot 04-handed-over

#------------------------------------------------------------------------------
step "5. Ctrl+Q quits with status 0"
focus_app
config="$XDG_CONFIG_HOME/Lumivale"
quit_with_ctrl_q() {
  # Keys reach the window once its start-up has given it the focus: ask again if the first went nowhere.
  local tries=0
  while kill -0 "$app_pid" 2>/dev/null && [ "$tries" -lt 4 ]; do
    key ctrl+q
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
    tries=$((tries + 1))
  done
  set +e; wait_exit "$app_pid"; status=$?; set -e
  app_pid=""
}
quit_with_ctrl_q
[ "$status" = 0 ] || fail "Ctrl+Q ended the application with status $status"
[ -d "$config" ] || fail "the first start made no product folder $config"
settings="$(find "$config" -maxdepth 1 -name 'Lumivale.plist' | head -1)"
[ -n "$settings" ] || fail "the first start wrote no settings file"
[ -d "$config/EffectPresets" ] || fail "the first start installed no presets"

#------------------------------------------------------------------------------
step "6. a second start finds its settings and presets and installs nothing again"
listing() { find "$config/EffectPresets" -type f -printf '%P %s %T@\n' | sort; }
listing >"$work/presets-before"
sleep 1   # a file written again would carry a later time
launch app3
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared at the second start"
wait_window_settles
focus_app
shot 06-second-start
quit_with_ctrl_q
[ "$status" = 0 ] || fail "the second start ended with status $status"
listing >"$work/presets-after"
diff -u "$work/presets-before" "$work/presets-after" >"$OUT/presets.diff" || fail "the second start wrote presets again (see $OUT/presets.diff)"

#------------------------------------------------------------------------------
step "7. Lightroom's runs: a .png and a .tif come back as they were handed over; a photo cut short and a GIF are refused and left as they were"
# Lightroom is told by the process that starts us: a shell kept under its name.
lightroom="$work/com.adobe.Lightroom6/lr"
mkdir -p "$(dirname "$lightroom")"
cp /bin/sh "$lightroom"
launch_from_lightroom() {
  local log="$1"; shift
  "$lightroom" -c '"$0" "$@"; exit $?' "$BIN" "$@" >"$OUT/$log.out.log" 2>"$OUT/$log.log" &
  app_pid=$!
}

handed="$work/handed over.png"
cp "$photo2" "$handed"
launch_from_lightroom lightroom1 "$handed"
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared for Lightroom's photo"
wait_render_after lightroom1 0 || fail "Lightroom's photo was not drawn"
focus_app
shot 07-lightroom
key ctrl+s
set +e; wait_exit "$app_pid"; status=$?; set -e
app_pid=""
[ "$status" = 0 ] || fail "applying Lightroom's photo ended with status $status"
kind="$(identify -format '%m %wx%h %[channels]' "$handed" 2>/dev/null | head -1)"
step "   $handed: $kind"
[ "$kind" = "PNG 480x360 srgb" ] || fail "Lightroom's .png (RGB, no alpha) was written back as $kind"

# A TIFF keeps its channels too: an RGB photo gets no alpha channel added.
handed_tif="$work/handed over.tif"
convert "$photo2" -alpha off -compress lzw "$handed_tif"
launch_from_lightroom lightroom-tif "$handed_tif"
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared for Lightroom's TIFF"
wait_render_after lightroom-tif 0 || fail "Lightroom's TIFF was not drawn"
focus_app
key ctrl+s
set +e; wait_exit "$app_pid"; status=$?; set -e
app_pid=""
[ "$status" = 0 ] || fail "applying Lightroom's TIFF ended with status $status"
kind="$(identify -format '%m %wx%h %[channels]' "$handed_tif" 2>/dev/null | head -1)"
step "   $handed_tif: $kind"
[ "$kind" = "TIFF 480x360 srgb" ] || fail "Lightroom's .tif (RGB, no alpha) was written back as $kind"

# A JPEG cut short decodes as far as its data goes: drawn, its missing part would be grey.
cut="$work/cut short.jpg"
head -c $(( $(stat -c %s "$photo1") / 2 )) "$photo1" >"$cut"
cut_sum="$(md5sum <"$cut")"
launch_from_lightroom lightroom2 "$cut"
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared for Lightroom's damaged photo"
wait_window_settles
shot 07-lightroom-cut-short
# The alert's OK (Return) ends the run: the host learns the failure.
tries=0
while kill -0 "$app_pid" 2>/dev/null && [ "$tries" -lt 8 ]; do
  focus_app; key Return; sleep 1; tries=$((tries + 1))
done
set +e; wait_exit "$app_pid"; status=$?; set -e
app_pid=""
[ "$status" = 174 ] || fail "Lightroom's damaged photo ended the run with status $status, not 174"
[ "$(grep -c '^lumivale: ' "$OUT/lightroom2.log")" = 1 ] || fail "the failed run did not say why in one line (see $OUT/lightroom2.log)"
step "   $(grep '^lumivale: ' "$OUT/lightroom2.log")"
[ "$(md5sum <"$cut")" = "$cut_sum" ] || fail "Lightroom's damaged photo was written over"

# A kind with no writer here is refused before anything is drawn, never written as another kind.
gif="$work/handed over.gif"
convert "$photo2" "$gif"
gif_sum="$(md5sum <"$gif")"
launch_from_lightroom lightroom3 "$gif"
wid="$(window_id)"
[ -n "$wid" ] || fail "no window appeared for Lightroom's GIF"
wait_window_settles
shot 07-lightroom-gif
tries=0
while kill -0 "$app_pid" 2>/dev/null && [ "$tries" -lt 8 ]; do
  focus_app; key Return; sleep 1; tries=$((tries + 1))
done
set +e; wait_exit "$app_pid"; status=$?; set -e
app_pid=""
[ "$status" = 174 ] || fail "Lightroom's GIF ended the run with status $status, not 174"
[ "$(grep -c '^lumivale: ' "$OUT/lightroom3.log")" = 1 ] || fail "the refused GIF was not told in one line (see $OUT/lightroom3.log)"
step "   $(grep '^lumivale: ' "$OUT/lightroom3.log")"
[ "$(md5sum <"$gif")" = "$gif_sum" ] || fail "Lightroom's GIF was written over"

step "passed (screenshots in $OUT)"
