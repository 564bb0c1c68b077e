#!/usr/bin/env bash
# Installs what is missing, builds the application optimised and drives it end
# to end, then builds everything with the address and undefined-behaviour
# checks and runs every test there (under one Xvfb so the window tests have a
# display), then each fuzzer of that build for a bounded time, then the
# thread checks of the tests that render on worker threads.
#
# The tests run once, in the instrumented build: a second run of the same
# tests in the optimised build would cost a quarter of the time and find
# nothing the first does not. The end-to-end run on the instrumented program
# (scripts/asan.sh runs it by hand) is left out here: on two cores it takes
# ten minutes, and the optimised program's run drives the same steps.
set -euo pipefail
source "$(dirname "$0")/env.sh"

# Each step says when it starts and how long the one before it took, so a
# log shows where a run's time goes.
step_name="the set-up"
step_start=$SECONDS
step() {
  echo "== $step_name took $((SECONDS - step_start)) s; now $1"
  step_name="$1"
  step_start=$SECONDS
}

"$REPO_ROOT/scripts/install-deps.sh"

step "the optimised build: the programs scripts/run.sh starts"
"$REPO_ROOT/scripts/build.sh" -DLUMIVALE_TESTS=OFF

# The real application driven end to end (screenshots land in build/e2e/).
if [ "${LUMIVALE_SKIP_E2E:-0}" != "1" ]; then
  step "the end-to-end run"
  "$REPO_ROOT/scripts/e2e.sh"
fi

step "the build with the address and undefined-behaviour checks"
"$REPO_ROOT/scripts/asan.sh" --build-only

step "every test under the address and undefined-behaviour checks"
"$REPO_ROOT/scripts/asan.sh" --no-e2e

if [ "${LUMIVALE_SKIP_FUZZ:-0}" != "1" ]; then
  step "the fuzzers"
  "$REPO_ROOT/scripts/fuzz.sh"
fi

if [ "${LUMIVALE_SKIP_TSAN:-0}" != "1" ]; then
  step "the thread checks"
  "$REPO_ROOT/scripts/tsan.sh"
fi
step "nothing more: every step passed"
