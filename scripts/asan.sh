#!/usr/bin/env bash
# Builds the tests, the programs and the fuzzers with clang's
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# under one Xvfb every test, then the application end to end (scripts/e2e.sh)
# on the instrumented program. scripts/fuzz.sh then runs the fuzzers of this
# same build. --no-e2e leaves the end-to-end run out, --build-only stops after
# the build; any other arguments go to ctest and run just those tests
# (scripts/asan.sh -R 'MenuBar\.').
#
# Any report fails the test (or build step) it came from: a use after free, a
# leak of our own objects, an undefined shift, an overflow, a misaligned read.
# Only reports wholly inside a system library are suppressed, by library
# (scripts/lsan-suppressions.txt, scripts/ubsan-suppressions.txt).
set -euo pipefail
source "$(dirname "$0")/env.sh"

E2E=1
BUILD_ONLY=0
if [ "${1:-}" = "--no-e2e" ]; then
  E2E=0; shift
elif [ "${1:-}" = "--build-only" ]; then
  BUILD_ONLY=1; shift
elif [ $# -gt 0 ]; then
  E2E=0
fi

# Before the build: the interface image generator it runs is checked too.
sanitizer_env

configure_asan_build
cmake --build "$ASAN_BUILD_DIR" -j "$JOBS" | show_build_progress

if [ "$BUILD_ONLY" = 1 ]; then
  exit 0
fi

# JUCE opens libX11 at run time and closes it at shutdown: what libX11 keeps
# in its own tables then has nothing pointing at it, and the checker cannot
# name the library it came from. Kept loaded to the end, it stays reachable.
export LD_PRELOAD="libX11.so.6${LD_PRELOAD:+ $LD_PRELOAD}"

# ctest names the tests it skipped ("did not run") but not why: each one's
# output says it, after gtest's "file:line: Skipped". ctest's LastTest.log
# cannot keep it: TestLimits.EveryTestHasItsTimeLimit's own ctest writes that
# file again; the run's JUnit report keeps every test's output.
# A red run says it too, below ctest's list of failures, and keeps its status.
results="$ASAN_BUILD_DIR/Testing/Temporary/LastTestRun.xml"
rm -f "$results"
status=0
xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure --no-tests=error --output-junit "$results" -j "$JOBS" "$@" || status=$?
skipped=""
if [ -f "$results" ]; then
  skipped="$(awk '/^\[ RUN      \] / { name = $4; why = ""; skipping = 0; next }
                  /: Skipped$/ { skipping = 1; next }
                  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { if (name != "") print "  " name ": " why; name = ""; skipping = 0; next }
                  skipping { why = why (why == "" ? "" : " ") $0 }' "$results")"
fi
if [ -n "$skipped" ]; then
  echo "Why they were skipped:"
  printf '%s\n' "$skipped"
fi
[ "$status" = 0 ] || exit "$status"

if [ "$E2E" = 1 ]; then
  LUMIVALE_BUILD_DIR="$ASAN_BUILD_DIR" LUMIVALE_E2E_RENDER_TIMEOUT="${LUMIVALE_E2E_RENDER_TIMEOUT:-600}" "$REPO_ROOT/scripts/e2e.sh"
fi
