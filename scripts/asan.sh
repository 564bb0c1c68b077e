#!/usr/bin/env bash
# Builds the tests and the programs with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them under one Xvfb:
# every test, then the application end to end (scripts/e2e.sh). With --ci only
# the window tests and the image readers run: what CI has time for.
#
# Any report fails the test (or build step) it came from: a use after free, a
# leak of our own objects, an undefined shift, an overflow, a misaligned read.
# Only reports wholly inside a system library are suppressed, by library
# (scripts/lsan-suppressions.txt, scripts/ubsan-suppressions.txt).
set -euo pipefail
source "$(dirname "$0")/env.sh"

ASAN_BUILD_DIR="${LUMIVALE_ASAN_BUILD_DIR:-$REPO_ROOT/build-asan}"
SCOPE=all
[ "${1:-}" = "--ci" ] && SCOPE=ci

# Before the build: the generators it runs are checked too.
# allocator_may_return_null: an impossible size gets null, as from the C
# library, which the pixel blocks are written (and tested) to refuse.
# intercept_tls_get_addr=0: clang 14's runtime takes a thread's dynamic TLS
# block that happens to start 16 bytes into a page for an old glibc header and
# reads the words before it, and the leak check then dies ("Tracer caught
# signal 11") after a test that passed; fixed in later runtimes.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$REPO_ROOT/scripts/lsan-suppressions.txt:print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$REPO_ROOT/scripts/ubsan-suppressions.txt ${UBSAN_OPTIONS:-}"
use_symbolizer
# llvmpipe would take every core of a CI machine per GL context; tests run in parallel instead.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

CC=clang CXX=clang++ cmake -S "$REPO_ROOT" -B "$ASAN_BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DLUMIVALE_ASAN=ON $(cmake_launcher_args) >/dev/null
cmake --build "$ASAN_BUILD_DIR" -j "$JOBS" | show_build_progress

# JUCE opens libX11 at run time and closes it at shutdown: what libX11 keeps
# in its own tables then has nothing pointing at it, and the checker cannot
# name the library it came from. Kept loaded to the end, it stays reachable.
run_ctest() {
  LD_PRELOAD="libX11.so.6${LD_PRELOAD:+ $LD_PRELOAD}" xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 1500 "$@"
}

if [ "$SCOPE" = ci ]; then
  run_ctest -L windows
  run_ctest -R '^(ImageFileReader|PictureFormats)\.'
else
  run_ctest
  LD_PRELOAD="libX11.so.6${LD_PRELOAD:+ $LD_PRELOAD}" LUMIVALE_BUILD_DIR="$ASAN_BUILD_DIR" LUMIVALE_E2E_RENDER_TIMEOUT="${LUMIVALE_E2E_RENDER_TIMEOUT:-600}" "$REPO_ROOT/scripts/e2e.sh"
fi
