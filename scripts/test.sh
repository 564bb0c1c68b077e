#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under one Xvfb so the
# window tests have a display), then the application end to end, then the
# thread checks of the tests that render on worker threads, then (when asked)
# the window tests and image readers under the address and undefined-behaviour
# checks, then each fuzzer for a bounded time.
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$REPO_ROOT/scripts/install-deps.sh"
"$REPO_ROOT/scripts/build.sh"

# llvmpipe would take every core of a CI machine per GL context; tests run in parallel instead.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

# -noreset: an Xvfb that resets when its last client leaves refuses the
# connections made meanwhile, and a test's window program would find no display.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600

# The real application driven end to end (screenshots land in build/e2e/).
if [ "${LUMIVALE_SKIP_E2E:-0}" != "1" ]; then
  "$REPO_ROOT/scripts/e2e.sh"
fi

if [ "${LUMIVALE_SKIP_TSAN:-0}" != "1" ]; then
  "$REPO_ROOT/scripts/tsan.sh"
fi

# The window tests and the image readers again under AddressSanitizer and
# UndefinedBehaviorSanitizer, when asked (LUMIVALE_ASAN_CHECKS=1): not every
# report they make is mended yet. scripts/asan.sh alone runs every test and
# the end-to-end run so.
if [ "${LUMIVALE_ASAN_CHECKS:-0}" = "1" ]; then
  "$REPO_ROOT/scripts/asan.sh" --ci
fi

if [ "${LUMIVALE_SKIP_FUZZ:-0}" != "1" ]; then
  "$REPO_ROOT/scripts/fuzz.sh"
fi
