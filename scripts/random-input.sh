#!/usr/bin/env bash
# Drives the real application with seeded random input under Xvfb (1024 x 601,
# with openbox when it is installed), looking for a window that no longer
# answers. For each seed the application starts in a home folder of its own,
# and each burst of input is followed by the check: Escape a few times, then
# Ctrl+Q must end the program. A program that is still running after that is
# stuck: the run shows it, lists its windows and the modal state it holds
# (through gdb, when installed), and stops it.
#
#   scripts/random-input.sh [--seeds FIRST:COUNT] [--bursts N] [--events N]
#                           [--pause MS] [--no-wm] [--keep-going] [--app PROGRAM] [--out FOLDER]
#
# Defaults: seeds 1:10, 4 bursts of 250 events, at most 90 ms between two
# events (at least a third of that; below 1000). Events are clicks (some
# double, some with the right button), drags, keys (letters, Return, Escape,
# Tab, arrows, the command keys but Ctrl+Q) and menus opened from the bar with
# one of their items chosen (never Quit) or closed again. A seed gives the
# same events in the same order; what they meet depends on timing too.
#
# Findings land in build/random-input/<seed>/ (screenshots, the program's
# output, a summary line per burst); the last line of the run counts seeds,
# bursts and events and names the stuck and crashed bursts, and those where
# the program ended by itself with status 0. Exit status 1 when any burst
# ended stuck or crashed.
set -euo pipefail
source "$(dirname "$0")/env.sh"

BIN="$BUILD_DIR/bin/lumivale"
OUT="$BUILD_DIR/random-input"
first_seed=1 seed_count=10 bursts=4 events=250 pause=90 use_wm=1 keep_going=0

while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) first_seed="${2%%:*}"; seed_count="${2##*:}"; shift 2 ;;
    --bursts) bursts="$2"; shift 2 ;;
    --events) events="$2"; shift 2 ;;
    --pause) pause="$2"; shift 2 ;;
    --no-wm) use_wm=0; shift ;;
    --keep-going) keep_going=1; shift ;;
    --app) BIN="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "random-input: unknown argument $1" >&2; exit 2 ;;
  esac
done

for tool in xdotool xwininfo Xvfb import; do
  command -v "$tool" >/dev/null || { echo "random-input: needs $tool" >&2; exit 2; }
done
[ -x "$BIN" ] || { echo "random-input: $BIN is missing; build first (scripts/build.sh)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lumivale-random.XXXXXX")"
xvfb_pid="" wm_pid="" app_pid=""

cleanup() {
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 140 on.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -noreset -screen 0 1024x601x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

if [ "$use_wm" = 1 ] && command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
else
  use_wm=0
fi

# Pages, mail, prints and sharing never leave the run: stand-ins that say yes.
mkdir -p "$work/bin"
for tool in xdg-open lp lpstat; do printf '#!/bin/sh\nexit 0\n' >"$work/bin/$tool"; chmod +x "$work/bin/$tool"; done
export PATH="$work/bin:$PATH"
export LP_NUM_THREADS=2 LUMIVALE_TRACE=1

photo="$work/fig.jpg"
convert -size 640x427 -seed 7 plasma:green-yellow -blur 0x1 "$photo"
mkdir -p "$OUT"

# The one visible application window, asked until it answers.
window_id() {
  local wid="" tries=0
  while [ -z "$wid" ] && [ "$tries" -lt 120 ]; do
    wid="$(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | head -1)" || true
    [ -n "$wid" ] || sleep 0.25
    tries=$((tries + 1))
  done
  echo "$wid"
}

alive() { kill -0 "$app_pid" 2>/dev/null; }


# Waits up to the given seconds for the application to end.
ended_within() {
  local limit="$1" waited=0
  while alive; do
    sleep 0.25
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 4)) ] && return 1
  done
  return 0
}

launch() {
  local dir="$1" seed="$2" burst="$3"; shift 3
  LUMIVALE_RANDOM_SEED="$seed" "$BIN" "$@" >>"$dir/app.out" 2>"$dir/app-$burst.log" &
  app_pid=$!
}

# A number below the argument in R, drawn in this shell: a command
# substitution would draw in a subshell and leave the seeded sequence behind.
rand() { R=$((RANDOM % $1)); }

keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3 space Return Return Escape Escape Escape Tab
      BackSpace Delete Left Right Up Down Home End Page_Up Page_Down
      ctrl+z ctrl+shift+z ctrl+s ctrl+shift+s ctrl+o ctrl+a ctrl+p ctrl+equal ctrl+minus ctrl+0 ctrl+1 F1
      shift+Tab alt+r)

# One random event in the window at (X, Y) of size WIDTH x HEIGHT; the menu
# bar is the band MENU_TOP..MENU_TOP+22 at the window's top.
random_event() {
  local x y x2 y2 title item key kind
  rand 100; kind=$R
  rand "$WIDTH"; x=$((X + R))
  rand $((HEIGHT - 24)); y=$((Y + 24 + R))

  if [ "$kind" -lt 42 ]; then
    rand 10
    case $R in
      0) xdotool mousemove "$x" "$y" click --repeat 2 1 ;;
      1) xdotool mousemove "$x" "$y" click 3 ;;
      *) xdotool mousemove "$x" "$y" click 1 ;;
    esac
    echo "click $x $y"
  elif [ "$kind" -lt 57 ]; then
    rand "$WIDTH"; x2=$((X + R))
    rand $((HEIGHT - 24)); y2=$((Y + 24 + R))
    xdotool mousemove "$x" "$y" mousedown 1 mousemove $(((x + x2) / 2)) $(((y + y2) / 2)) mousemove "$x2" "$y2" mouseup 1
    echo "drag $x $y $x2 $y2"
  elif [ "$kind" -lt 87 ]; then
    rand ${#keys[@]}; key="${keys[$R]}"
    xdotool key "$key"
    echo "key $key"
  else
    # A menu from the bar, then a click on one of its items, or Escape. The
    # items lie from 26 to 166 pixels below the window's top, File's Quit
    # further down. (Chosen with the arrow keys, Quit could be reached: they
    # pass over disabled items.)
    rand 4; title=$R
    xdotool mousemove $((X + 25 + title * 60)) $((Y + 10)) click 1
    sleep 0.3
    rand 3
    if [ "$R" -gt 0 ]; then
      rand 140; item=$((Y + 26 + R))
      xdotool mousemove $((X + 45 + title * 60)) "$item" click 1
      echo "menu $title item $item"
    else
      xdotool key Escape
      echo "menu $title escape"
    fi
  fi
}

# What the program's message thread holds, read by gdb from the stuck
# process: how many modal components, the class of the top one and of the
# component with the keyboard (by their vtables: the build has no debug
# information), and where the message thread waits.
dump_state() {
  local dir="$1" name="$2"
  command -v gdb >/dev/null || return 0
  timeout 60 gdb -q -batch -p "$app_pid" \
    -ex 'set pagination off' \
    -ex 'print ((int (*)()) _ZN4juce9Component30getNumCurrentlyModalComponentsEv)()' \
    -ex 'set $modal = ((void* (*)(int)) _ZN4juce9Component26getCurrentlyModalComponentEi)(0)' \
    -ex 'print $modal' \
    -ex 'info symbol *(void**) $modal' \
    -ex 'set $focused = ((void* (*)()) _ZN4juce9Component28getCurrentlyFocusedComponentEv)()' \
    -ex 'print $focused' \
    -ex 'info symbol *(void**) $focused' \
    -ex 'thread apply 1 bt 30' >"$dir/$name-gdb.txt" 2>&1 || true
}

stuck_total=0 crashed_total=0 events_total=0 bursts_total=0 findings=""

for seed in $(seq "$first_seed" $((first_seed + seed_count - 1))); do
  dir="$OUT/$seed"
  rm -rf "$dir"; mkdir -p "$dir"
  home="$work/home-$seed"
  mkdir -p "$home" "$work/runtime-$seed"; chmod 700 "$work/runtime-$seed"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime-$seed"
  mkdir -p "$home/Pictures"; cp "$photo" "$home/Pictures/fig.jpg"
  RANDOM=$seed

  for burst in $(seq "$bursts"); do
    # The first start opens the photo; later ones start empty or with it.
    rand 2
    if [ "$burst" = 1 ] || [ "$R" = 0 ]; then launch "$dir" "$seed" "$burst" "$home/Pictures/fig.jpg"
    else launch "$dir" "$seed" "$burst"; fi

    wid="$(window_id)"
    if [ -z "$wid" ]; then
      findings+=" $seed/$burst:no-window"; crashed_total=$((crashed_total + 1)); kill "$app_pid" 2>/dev/null || true
      continue
    fi
    sleep 3
    read_window_geometry "$wid" || true

    echo "window $X $Y $WIDTH $HEIGHT" >"$dir/events-$burst.txt"
    outcome="quit"
    for n in $(seq "$events"); do
      if ! alive; then outcome="ended"; break; fi
      # The window may have moved or changed its size meanwhile.
      if [ $((n % 25)) = 0 ]; then read_window_geometry "$wid" || true; fi
      random_event >>"$dir/events-$burst.txt" 2>&1 || true
      events_total=$((events_total + 1))
      rand $((pause * 2 / 3 + 1)); sleep "$(printf '0.%03d' $((pause / 3 + R)))"
    done

    if [ "$outcome" = quit ]; then
      sleep 1
      import -window root "$dir/burst-$burst.png" 2>/dev/null || true
      # The check: whatever is open closes with Escape; then Ctrl+Q quits.
      for _ in 1 2 3; do xdotool key Escape; sleep 0.7; done
      xdotool key ctrl+q
      if ! ended_within 10; then
        # Given the keyboard by a click on the window's top bar, once more.
        xdotool mousemove $((X + WIDTH - 300)) $((Y + 10)) click 1; sleep 0.5
        xdotool key Escape; sleep 0.7; xdotool key ctrl+q
        if ended_within 10; then
          outcome="quit-after-click"
        else
          outcome="stuck"
          import -window root "$dir/stuck-$burst.png" 2>/dev/null || true
          xdotool search --onlyvisible --name '.' getwindowname %@ >"$dir/stuck-$burst-windows.txt" 2>&1 || true
          dump_state "$dir" "stuck-$burst"
          kill "$app_pid" 2>/dev/null || true
          ended_within 10 || kill -9 "$app_pid" 2>/dev/null || true
        fi
      fi
    fi

    wait "$app_pid" 2>/dev/null && status=0 || status=$?
    # Ended during the burst: by itself, or by a signal or an error.
    if [ "$outcome" = ended ] && [ "$status" != 0 ]; then
      outcome="crashed"
      import -window root "$dir/crashed-$burst.png" 2>/dev/null || true
    fi
    # What asked the program to quit, as its trace tells.
    asked="$(grep -h "^quit asked" "$dir/app-$burst.log" 2>/dev/null | tail -1)" || true
    echo "seed $seed burst $burst: $outcome, exit $status, $(grep -vc '^window' "$dir/events-$burst.txt") events${asked:+, $asked}" | tee -a "$dir/summary.txt"
    bursts_total=$((bursts_total + 1))

    case "$outcome" in
      stuck) stuck_total=$((stuck_total + 1)); findings+=" $seed/$burst:stuck" ;;
      crashed) crashed_total=$((crashed_total + 1)); findings+=" $seed/$burst:crashed" ;;
      ended) findings+=" $seed/$burst:ended-by-itself" ;;
      quit-after-click) findings+=" $seed/$burst:needed-a-click" ;;
    esac

    if [ "$outcome" = stuck ] || [ "$outcome" = crashed ]; then
      [ "$keep_going" = 1 ] || break
    fi
  done
done

wm_text=$([ "$use_wm" = 1 ] && echo "openbox" || echo "no window manager")
echo "random-input: $seed_count seeds, $bursts_total bursts, $events_total events ($wm_text): $stuck_total stuck, $crashed_total crashed.${findings:+ Findings:$findings}"
[ "$stuck_total" = 0 ] && [ "$crashed_total" = 0 ]
