#!/usr/bin/env bash
# Builds the tests that render on worker threads with clang's ThreadSanitizer
# into build-tsan/ and runs them. Mesa (llvmpipe) is not instrumented: its own
# reports are suppressed (scripts/tsan-suppressions.txt); any report with our
# code on both sides fails the run. Takes the resource pack of the ordinary
# build (scripts/build.sh first).
set -euo pipefail
source "$(dirname "$0")/env.sh"

TSAN_BUILD_DIR="${LUMIVALE_TSAN_BUILD_DIR:-$REPO_ROOT/build-tsan}"
PACK="$BUILD_DIR/bin/Lumivale.bin"
[ -f "$PACK" ] || { echo "tsan.sh: $PACK is missing: run scripts/build.sh first"; exit 1; }

CC=clang CXX=clang++ cmake -S "$REPO_ROOT" -B "$TSAN_BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DLUMIVALE_TSAN=ON $(cmake_launcher_args) >/dev/null
cmake --build "$TSAN_BUILD_DIR" -j "$JOBS" --target foundation_tests platform_tests gpu_tests layers_tests app_tests | show_build_progress

use_symbolizer
export LUMIVALE_RESOURCE_PACK="$PACK"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
export TSAN_OPTIONS="suppressions=$REPO_ROOT/scripts/tsan-suppressions.txt halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

# The tests whose work runs on more than one thread: row-parallel image
# operations, the pool of pixel blocks, the PNG writer's pieces, the GPU
# context handed between threads, tiled GPU jobs, layer renders and the
# composition a stack change waits for, the render tool.
runs=(
  "foundation_tests:ParallelRows*:PixelBlockPool*:ImageBlur*:ImageCompositing*:ColorAdjustment*"
  "platform_tests:PngImageWriter*"
  "gpu_tests:GpuContext*:TiledJob*"
  "layers_tests:LayerManager*:StackDictionary*:ChalkRender*:PastelRender*:ConteRender*:Mask*"
  "app_tests:RenderToolTest.WritesTheComposedPictureAtEitherSize:RenderToolTest.RendersOddButValidInputs"
)

# Through ctest, so that each test runs within its own time limit: a filter's
# patterns become a pattern of test names.
name_pattern() {
  echo "^($(sed -e 's/[.]/\\./g' -e 's/[*]/.*/g' -e 's/?/./g' -e 's/:/|/g' <<<"$1"))\$"
}

# Each pattern must select a test of its own program: one that selects none
# there, a suite renamed or misspelt or listed under another program, would
# leave what it names unchecked while the run passes on the others
# (--no-tests=error sees only the whole list). It is matched as the run
# matches it, against ctest's names of the program's tests, which are not
# gtest's: a parameterised test is named by its value, a typed one by its
# type, and a disabled one loses its DISABLED_ and does not run.
listing="$(ctest --test-dir "$TSAN_BUILD_DIR" --show-only=json-v1)"
selects_nothing=0
for run in "${runs[@]}"; do
  program="${run%%:*}"
  held="$(jq -r --arg program "$program" '
    .tests[]
    | select(((.command // [])[0] // "" | split("/") | last) == $program)
    | select([(.properties // [])[] | select(.name == "DISABLED") | .value] | first | not)
    | .name' <<<"$listing")"
  IFS=':' read -r -a patterns <<<"${run#*:}"
  for pattern in "${patterns[@]}"; do
    if ! grep -qE "$(name_pattern "$pattern")" <<<"$held"; then
      echo "tsan.sh: $program's pattern $pattern selects none of its tests"
      selects_nothing=1
    fi
  done
done
[ "$selects_nothing" = 0 ] || exit 1

status=0
for run in "${runs[@]}"; do
  program="${run%%:*}"
  filter="${run#*:}"
  echo "== $program ($filter)"
  # Each test is shown as it finishes; the log keeps the run for the report below.
  if ! ctest --test-dir "$TSAN_BUILD_DIR" -j "$JOBS" --output-on-failure --no-tests=error -R "$(name_pattern "$filter")" \
       2>&1 | tee "$TSAN_BUILD_DIR/$program.log"; then
    echo "FAILED: $program"; grep -A40 "WARNING: ThreadSanitizer" "$TSAN_BUILD_DIR/$program.log" | head -80 || tail -40 "$TSAN_BUILD_DIR/$program.log"
    status=1
  fi
done
exit $status
