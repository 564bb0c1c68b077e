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

# The steps in order: each one's name, the command that runs it alone from
# the repository's root, and the variable that leaves it out here (if any).
# A step left out that way is not among them: it is named at the start and
# in the closing lines, so that no log, red or green, hides that it did not run.
names=() commands=() skips=() left_out=()
add_step() {
  if [ -n "$3" ] && [ "${!3:-0}" = 1 ]; then
    left_out+=("$1: $2 (left out by $3=1)")
    return
  fi
  names+=("$1"); commands+=("$2"); skips+=("$3")
}
add_step "the optimised build: the programs scripts/run.sh starts" "scripts/build.sh -DLUMIVALE_TESTS=OFF" ""
# The real application driven end to end (screenshots land in build/e2e/).
add_step "the end-to-end run" "scripts/e2e.sh" LUMIVALE_SKIP_E2E
add_step "the build with the address and undefined-behaviour checks" "scripts/asan.sh --build-only" ""
add_step "every test under the address and undefined-behaviour checks" "scripts/asan.sh --no-e2e" ""
add_step "the fuzzers" "scripts/fuzz.sh" LUMIVALE_SKIP_FUZZ
add_step "the thread checks" "scripts/tsan.sh" LUMIVALE_SKIP_TSAN

say_left_out_on_request() {
  local step
  [ "${#left_out[@]}" -gt 0 ] || return 0
  echo "== Left out of this run on request, so not run (each runs alone from the repository's root):"
  for step in "${left_out[@]}"; do
    echo "==   $step"
  done
}

# A failing step ends the run: it says which one failed and which steps it
# left out, each with what runs it alone. Whatever the end, the steps left
# out on request are named last.
next=0
say_what_was_left_out() {
  local status=$? i
  if [ "$status" != 0 ]; then
    echo "== $step_name failed after $((SECONDS - step_start)) s (status $status)"
    if [ "$next" -lt "${#names[@]}" ]; then
      echo "== Not run, as the run ended there (each runs alone from the repository's root):"
      for ((i = next; i < ${#names[@]}; i++)); do
        echo "==   ${names[i]}: ${commands[i]}${skips[i]:+ (${skips[i]}=1 leaves it out of scripts/test.sh)}"
      done
    fi
  fi
  say_left_out_on_request
}
trap say_what_was_left_out EXIT
say_left_out_on_request

"$REPO_ROOT/scripts/install-deps.sh"

for ((next = 0; next < ${#names[@]};)); do
  step "${names[next]}"
  read -r -a command <<<"${commands[next]}"
  next=$((next + 1))
  "$REPO_ROOT/${command[0]}" "${command[@]:1}"
done
step "nothing more: every step ${left_out[0]:+that ran }passed"
