#!/usr/bin/env bash
# The load under which the window tests met faults that one run at a time
# misses: two copies of `ctest -L windows` at once on one Xvfb (-noreset, the
# pointer at the screen's centre), both held to two cores (taskset) while every
# other core is kept busy. Runs LUMIVALE_ROUNDS rounds (default 20) on the
# build of scripts/build.sh and ends with the failures counted; each copy's
# output lands in build/windows-twice/ (or LUMIVALE_TWICE_OUT). Extra arguments go to both ctests
# (for example -R '^StyleBrowser\.').
set -euo pipefail
source "$(dirname "$0")/env.sh"

ROUNDS="${LUMIVALE_ROUNDS:-20}"
CORES="${LUMIVALE_TEST_CORES:-0,1}"
OUT="${LUMIVALE_TWICE_OUT:-$BUILD_DIR/windows-twice}"

if [ -z "${LUMIVALE_TWICE_INSIDE_XVFB:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" env LUMIVALE_TWICE_INSIDE_XVFB=1 "$0" "$@"
fi

busy=()
stop_busy() { [ "${#busy[@]}" -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT

# LUMIVALE_BUSY_CORES=0 leaves the other cores to whatever else runs.
if [ "${LUMIVALE_BUSY_CORES:-1}" != "0" ]; then
  for core in $(seq 0 $(($(nproc) - 1))); do
    [[ ",$CORES," == *",$core,"* ]] && continue
    taskset -c "$core" yes > /dev/null &
    busy+=("$!")
  done
fi

# Where Xvfb starts the pointer, said again in case something moved it.
xdotool mousemove 640 512 2>/dev/null || true

export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
mkdir -p "$OUT"
failed_rounds=0
failed_tests=0

for round in $(seq 1 "$ROUNDS"); do
  pids=()
  for copy in 1 2; do
    taskset -c "$CORES" ctest --test-dir "$BUILD_DIR" -L windows -j 2 --timeout 600 --output-on-failure "$@" \
      > "$OUT/round-$round-copy-$copy.log" 2>&1 &
    pids+=("$!")
  done

  round_failed=0
  for copy in 1 2; do
    wait "${pids[$((copy - 1))]}" || round_failed=1
    log="$OUT/round-$round-copy-$copy.log"
    count="$(sed -n 's/.* \([0-9][0-9]*\) tests failed out of .*/\1/p' "$log")"
    failed_tests=$((failed_tests + ${count:-0}))
    echo "round $round copy $copy: $(grep -E 'tests passed|tests failed' "$log" || echo 'no summary')"
    grep -E '^\s+[0-9]+ - .*\((Failed|SEGFAULT|Subprocess|Timeout|Child aborted|Exception)' "$log" || true
  done
  failed_rounds=$((failed_rounds + round_failed))
done

echo "windows twice: $ROUNDS rounds, $failed_rounds with a failure, $failed_tests failed tests"
[ "$failed_rounds" -eq 0 ]
