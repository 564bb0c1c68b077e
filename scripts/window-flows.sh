#!/usr/bin/env bash
# Drives the real application through flows that once lost the keyboard or a
# close request when no window manager runs, many times over, each run on an
# Xvfb of its own (1920 x 1248) with a fresh home, and counts the runs that
# did what a user expects:
#
#   scripts/window-flows.sh [--flow NAME] [--runs N] [--wm] [--load N]
#                           [--app PROGRAM] [--out FOLDER]
#
#   --flow NAME   save-preset (the default): the first picture, Escape for the
#                 start-up tips, a click in the window, Ctrl+Shift+S, a name,
#                 Return; then Ctrl+Q alone must end the program with 0.
#                 save-preset-ok, save-preset-menu, save-preset-strip: the same
#                 through the dialog's Ok, File > Save Preset, the style strip's
#                 save button. save-layer-preset: the layer panel's Save Layer
#                 Preset, then Return.
#                 close-early: a 16 MP photo; the window is found by its name
#                 and, 1.0 to 1.5 s after the start, sent one close request as
#                 a window manager sends it; the program must end with 0 within
#                 15 s.
#   --photo FILE  the photo of close-early (default: a 16 MP one made here)
#   --runs N      runs of the flow (default 10)
#   --wm          under openbox (default: no window manager)
#   --reset       the server resets whenever its last client leaves (default:
#                 -noreset), as a plain Xvfb does between short-lived clients
#   --sender-stays  close-early's request comes from a client that stays
#                 connected until the run ends (default: one that leaves once
#                 the server has it, as xdotool does)
#   --load N      N busy loops on the machine's other work meanwhile
#                 (stress-ng --cpu N when installed)
#   --cpus LIST   the program and the busy loops on these cores only
#                 (taskset's list, e.g. 2,3), as on a small machine
#   --app PROGRAM the program to drive (default build/bin/lumivale)
#   --out FOLDER  where each failed run leaves its screenshot, trace and focus
#                 record (default build/window-flows/<flow>)
#
# The last line counts the runs: "N passed, N failed"; exit status 1 when any failed.
set -euo pipefail
source "$(dirname "$0")/env.sh"

BIN="$BUILD_DIR/bin/lumivale"
flow=save-preset runs=10 use_wm=0 load=0 out="" photo="" reset=0 cpus="" sender_stays=0

while [ $# -gt 0 ]; do
  case "$1" in
    --flow) flow="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --wm) use_wm=1; shift ;;
    --load) load="$2"; shift 2 ;;
    --reset) reset=1; shift ;;
    --sender-stays) sender_stays=1; shift ;;
    --cpus) cpus="$2"; shift 2 ;;
    --app) BIN="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --photo) photo="$(realpath "$2")"; shift 2 ;;
    -h|--help) sed -n '2,37p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window-flows: unknown argument $1" >&2; exit 2 ;;
  esac
done

case "$flow" in
  save-preset|save-preset-ok|save-preset-menu|save-preset-strip|save-layer-preset|close-early) ;;
  *) echo "window-flows: unknown flow $flow" >&2; exit 2 ;;
esac

for tool in xdotool xwininfo Xvfb import convert cc; do
  command -v "$tool" >/dev/null || { echo "window-flows: needs $tool" >&2; exit 2; }
done
[ "$use_wm" = 0 ] || command -v openbox >/dev/null || { echo "window-flows: --wm needs openbox" >&2; exit 2; }
[ -x "$BIN" ] || { echo "window-flows: $BIN is missing; build first (scripts/build.sh)" >&2; exit 2; }

out="${out:-$BUILD_DIR/window-flows/$flow}"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/lumivale-flows.XXXXXX")"
xvfb_pid="" wm_pid="" app_pid="" sender_pid="" load_pids=()

stop_run() {
  for pid in "$app_pid" "$sender_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  app_pid="" sender_pid="" wm_pid="" xvfb_pid=""
}

cleanup() {
  stop_run
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# What a window manager sends when the user closes a window from its frame;
# "check" answers whether the window lists that request among its protocols.
# It waits for the server before it leaves: a server that finds a client gone
# drops the requests it had not read from it yet, and a busy one often has not.
cat >"$work/close-request.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main (int argc, char** argv)
{
    Display* display = XOpenDisplay (NULL);
    if (display == NULL || argc < 2) return 2;
    Window window = (Window) strtoul (argv[1], NULL, 0);
    Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    if (argc > 2 && strcmp (argv[2], "check") == 0)
    {
        Atom* listed = NULL; int count = 0, found = 0;
        if (XGetWMProtocols (display, window, &listed, &count))
            for (int i = 0; i < count; ++i) found |= listed[i] == deleteWindow;
        if (listed != NULL) XFree (listed);
        XCloseDisplay (display);
        return found ? 0 : 3;
    }
    XEvent event;
    memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
    if (argc > 2 && strcmp (argv[2], "stay") == 0)
        for (;;) pause();
    XCloseDisplay (display);
    return sent ? 0 : 1;
}
EOF
cc -o "$work/close-request" "$work/close-request.c" -lX11

if [ -n "$photo" ]; then
  [ -f "$photo" ] || { echo "window-flows: no photo $photo" >&2; exit 2; }
elif [ "$flow" = close-early ]; then
  photo="$work/large.jpg"
  convert -size 5312x2988 -seed 7 plasma:green-yellow -blur 0x2 "$photo"
else
  photo="$work/cup.jpg"
  convert -size 800x600 gradient:orange-navy -fill red -draw "circle 400,300 400,420" "$photo"
fi

# On the cores asked for, or anywhere.
pinned=()
[ -z "$cpus" ] || pinned=(taskset -c "$cpus")

if [ "$load" -gt 0 ]; then
  if command -v stress-ng >/dev/null; then
    "${pinned[@]}" stress-ng --cpu "$load" --quiet &
    load_pids+=($!)
  else
    for _ in $(seq "$load"); do "${pinned[@]}" bash -c 'while :; do :; done' & load_pids+=($!); done
  fi
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Each line of the program's trace with the milliseconds since its start.
stamp() {
  local line
  while IFS= read -r line; do echo "$(($(now_ms) - $1)) ms: $line"; done
}

# Waits up to the given seconds for the program to end; its status in STATUS.
ended_within() {
  local limit_ms=$(($1 * 1000)) start
  start=$(now_ms)
  while kill -0 "$app_pid" 2>/dev/null; do
    [ $(($(now_ms) - start)) -ge "$limit_ms" ] && return 1
    sleep 0.1
  done
  STATUS=0
  wait "$app_pid" || STATUS=$?
  app_pid=""
  return 0
}

# The program's one visible window, asked until it answers.
find_window() {
  local pattern="$1" limit_ms=$(($2 * 1000)) start wid=""
  start=$(now_ms)
  while [ -z "$wid" ] && [ $(($(now_ms) - start)) -lt "$limit_ms" ]; do
    wid="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)" || true
    [ -n "$wid" ] || sleep 0.05
  done
  echo "$wid"
}

# A file of that name anywhere in the product's settings, within 10 s.
wait_for_file() {
  local name="$1" tries=0
  while [ -z "$(find "$HOME/.config/Lumivale" -name "$name" 2>/dev/null)" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1; tries=$((tries + 1))
  done
  [ -n "$(find "$HOME/.config/Lumivale" -name "$name" 2>/dev/null)" ]
}

# The dialogs' places in the window (1024 wide on this screen): the naming
# dialog's Ok, File > Save Preset, the layer panel's duplicate button and its
# Save Layer Preset from the top; the style strip's save button from the
# bottom right (a window manager's frame makes the window taller).
click_at() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; sleep "${3:-0.6}"; }

# Whether the trace has the line within the given seconds.
wait_for_trace() {
  local tries=0
  while ! grep -q "$1" "$2" && [ "$tries" -lt $(($3 * 10)) ]; do sleep 0.1; tries=$((tries + 1)); done
  grep -q "$1" "$2"
}

# One run of a save flow; says what went wrong in WHY.
save_run() {
  local dir="$1" name="preset$2" wid
  local tries=0
  while ! grep -q "render shown" "$dir/trace.log" && [ "$tries" -lt 1200 ]; do sleep 0.1; tries=$((tries + 1)); done
  grep -q "render shown" "$dir/trace.log" || { WHY="no picture within 120 s"; return 1; }
  wid="$(find_window '.' 20)"
  [ -n "$wid" ] || { WHY="no window"; return 1; }
  read_window_geometry "$wid" || { WHY="the window went away"; return 1; }
  # The start-up tips open once the panels have come to rest, not necessarily
  # before the picture: Escape waits for them, and the click for them to go
  # (a click on them turns their page, and they keep the shortcut).
  wait_for_trace "panel opened SxInfoWizardController" "$dir/trace.log" 60 || { WHY="no start-up tips within 60 s"; return 1; }
  xdotool key Escape
  wait_for_trace "panel closed SxInfoWizardController" "$dir/trace.log" 30 || { WHY="the start-up tips stayed after Escape"; return 1; }
  click_at 400 300 0.4
  read_window_geometry "$wid" || { WHY="the window went away"; return 1; }

  case "$flow" in
    save-preset|save-preset-ok) xdotool key ctrl+shift+s ;;
    save-preset-menu) click_at 24 11; click_at 70 91 0.1 ;;
    save-preset-strip) click_at $((WIDTH - 82)) $((HEIGHT - 127)) 0.1 ;;
    save-layer-preset) click_at 996 71; click_at 888 107 0.1 ;;
  esac

  # Keys that come while the dialog slides in are ignored: it says when it takes them.
  tries=0
  while ! grep -q "naming dialog takes keys" "$dir/trace.log" && [ "$tries" -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
  grep -q "naming dialog takes keys" "$dir/trace.log" || { WHY="no naming dialog taking keys within 30 s"; return 1; }

  xdotool type --delay 20 "$name"
  case "$flow" in
    save-preset-ok) click_at 551 106 0.1 ;;
    *) xdotool key Return ;;
  esac

  local written="$name.pre"
  [ "$flow" = save-layer-preset ] && written="$name.prel"
  wait_for_file "$written" || { WHY="no $written written"; return 1; }

  # A second for what follows a save (the writer's progress, the thumbnail).
  sleep 1
  FOCUS="$(xdotool getwindowfocus 2>/dev/null || echo none) (the window: $wid)"
  xdotool key ctrl+q
  ended_within 15 || { WHY="Ctrl+Q did not end the program within 15 s; the keyboard was at $FOCUS"; return 1; }
  [ "$STATUS" = 0 ] || { WHY="ended with $STATUS"; return 1; }
}

# One close request 1.0 to 1.5 s after the start.
close_run() {
  local start="$1" wid="" target sent
  sleep 0.5
  while [ $(($(now_ms) - start)) -lt 20000 ]; do
    wid="$(xdotool search --onlyvisible --name "^(Lumivale|$(basename "$photo" | sed 's/[.]/[.]/g'))\$" 2>/dev/null | head -1)" || true
    [ -n "$wid" ] && "$work/close-request" "$wid" check && break
    wid=""
    sleep 0.05
  done
  [ -n "$wid" ] || { WHY="no window listing the close request within 20 s"; return 1; }
  target=$((start + 1000 + RANDOM % 500))
  while [ "$(now_ms)" -lt "$target" ]; do sleep 0.02; done
  sent=$(($(now_ms) - start))
  if [ "$sender_stays" = 1 ]; then
    "$work/close-request" "$wid" stay &
    sender_pid=$!
  else
    "$work/close-request" "$wid" || { WHY="the request could not be sent"; return 1; }
  fi
  SENT="sent at ${sent} ms to $wid"
  ended_within 15 || { WHY="still running 15 s after the close request ($SENT)"; return 1; }
  [ "$STATUS" = 0 ] || { WHY="ended with $STATUS ($SENT)"; return 1; }
}

passed=0 failed=0
for run in $(seq "$runs"); do
  dir="$work/run$run"
  mkdir -p "$dir/home" "$dir/runtime"
  chmod 700 "$dir/runtime"

  # The server picks a free number itself: runs of this script side by side
  # never share a display.
  : >"$dir/display"
  Xvfb -displayfd 3 $([ "$reset" = 1 ] || echo -noreset) -screen 0 1920x1248x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$dir/display")"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  if [ "$use_wm" = 1 ]; then
    openbox >"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi

  WHY="" SENT="" FOCUS=""
  : >"$dir/trace.log"
  start=$(now_ms)
  HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
    XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/runtime" LUMIVALE_TRACE=1 LP_NUM_THREADS=2 \
    "${pinned[@]}" "$BIN" "$photo" > >(stamp "$start" >"$dir/trace.log") 2>&1 &
  app_pid=$!

  ok=1
  if [ "$flow" = close-early ]; then
    close_run "$start" || ok=0
  else
    HOME="$dir/home" save_run "$dir" "$run" || ok=0
  fi

  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
    echo "run $run: passed${SENT:+ ($SENT; trace: $(tr '\n' '|' <"$dir/trace.log"))}${FOCUS:+ (before Ctrl+Q the keyboard was at $FOCUS)}"
  else
    failed=$((failed + 1))
    mkdir -p "$out/run$run"
    import -window root "$out/run$run/screen.png" 2>/dev/null || true
    cp "$dir/trace.log" "$out/run$run/" 2>/dev/null || true
    for w in $(xdotool search --name . 2>/dev/null); do echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"; done >"$out/run$run/windows.txt"
    echo "run $run: FAILED: $WHY (trace: $(tr '\n' '|' <"$dir/trace.log"))"
  fi
  stop_run
  rm -rf "$dir"
done

echo "window-flows: $flow, $runs runs, $([ "$use_wm" = 1 ] && echo openbox || echo "no window manager")$([ "$reset" = 1 ] && echo ", the server resetting")$([ "$sender_stays" = 1 ] && echo ", the sender staying connected")$([ "$load" -gt 0 ] && echo ", $load busy loops")$([ -n "$cpus" ] && echo " on cores $cpus")"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
