#!/usr/bin/env bash
# Times headless renders of the sample photo (or a given one) through one chalk
# layer: the working-size preview and the full-size picture, on two cores and
# on all cores, with peak memory; and ImageMagick's `convert -charcoal 2` on
# the same photo for comparison. Builds first unless LUMIVALE_NO_BUILD=1.
# At working size one more run renders the stack LUMIVALE_BENCH_RENDERS times
# (default 4) in one process: each layer's cold time, then its warm times (a
# re-render with the direction map, atlases and paper cached, as after a
# slider release).
# Usage: scripts/bench-render.sh [photo] [extra lumivale-render options...]
set -euo pipefail
source "$(dirname "$0")/env.sh"

if [ "${LUMIVALE_NO_BUILD:-0}" != "1" ]; then
  build_with_progress
fi

photo="${1:-}"
[ -n "$photo" ] || photo="$("$REPO_ROOT/scripts/sample-photo.sh")"
shift || true

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
render="$BUILD_DIR/bin/lumivale-render"
# One chalk layer unless the options name the stack.
stack=(--layer ChalkEffect)
for arg in "$@"; do
  case "$arg" in --stack|--preset|--layer) stack=() ;; esac
done
cores="$(nproc)"
runs="${LUMIVALE_BENCH_RUNS:-3}"
renders="${LUMIVALE_BENCH_RENDERS:-4}"

measure() { # label, command...
  local label="$1"; shift
  for i in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$out/time" "$@" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    read -r seconds kb <"$out/time"
    echo "$label run $i: ${seconds} s, peak $((kb / 1024)) MB"
  done
}

for mode in working full; do
  flag=""; [ "$mode" = working ] && flag="--working"
  LP_NUM_THREADS=2 measure "$mode, 2 cores" taskset -c 0,1 "$render" $flag "${stack[@]}" "$@" "$photo" "$out/$mode.png"
  grep -v '^total' "$out/log" | sed 's/^/    /'
  measure "$mode, $cores cores" "$render" $flag "${stack[@]}" "$@" "$photo" "$out/$mode.png"
  sed 's/^/    /' "$out/log"

  if [ "$mode" = working ] && [ "$renders" -gt 1 ]; then
    LP_NUM_THREADS=2 runs=1 measure "$mode, 2 cores, $renders renders (cold, then warm)" \
      taskset -c 0,1 "$render" $flag --repeat "$renders" "${stack[@]}" "$@" "$photo" "$out/$mode.png"
    sed 's/^/    /' "$out/log"
  fi
done

measure "convert -charcoal 2 (PNG), 2 cores" taskset -c 0,1 convert "$photo" -charcoal 2 "$out/im.png"
measure "convert -charcoal 2 (PNG), $cores cores" convert "$photo" -charcoal 2 "$out/im.png"
