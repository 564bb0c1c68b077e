# Shared settings of the build scripts (sourced, not run).
REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LUMIVALE_BUILD_DIR:-$REPO_ROOT/build}"
ASAN_BUILD_DIR="${LUMIVALE_ASAN_BUILD_DIR:-$REPO_ROOT/build-asan}"
CACHE_ROOT="${LUMIVALE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumivale}"

# ccache: CI clones into another folder, so paths are made relative to the repo.
export CCACHE_DIR="${CCACHE_DIR:-$CACHE_ROOT/ccache}"
export CCACHE_BASEDIR="$REPO_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=time_macros
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

JOBS="${LUMIVALE_JOBS:-$(nproc)}"

cmake_launcher_args() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

# Runs scripts/build.sh without CMake's notes on configuring, showing how far
# the build has come: on a terminal ninja keeps its own counting line; in a
# log, a line each tenth of the way stands for the line a step, and a line at
# least every 30 s while one step takes long (a newcomer takes silence for a
# hang). Whatever else the build says (warnings, errors, what the generators
# drew) passes on whole.
build_with_progress() {
  if [ -t 1 ]; then
    "$REPO_ROOT/scripts/build.sh" --log-level=WARNING "$@"
  else
    "$REPO_ROOT/scripts/build.sh" --log-level=WARNING "$@" 2>&1 | show_build_progress
  fi
}

show_build_progress() {
  local line="" part count=0 total=0 tenth shown=-1 start="$SECONDS" said="$SECONDS" status
  while :; do
    part=""
    if IFS= read -r -t 5 part; then
      show_build_line "$line$part"
      line=""
    else
      status=$?
      # A wait that ran out keeps what came of a line; anything else is the end.
      line+="$part"
      if [ "$status" -le 128 ]; then
        [ -z "$line" ] || show_build_line "$line"
        break
      fi
    fi
    if [ $((SECONDS - said)) -ge 25 ]; then
      if [ "$total" -gt 0 ]; then
        echo "Building: step $count of $total ($((count * 100 / total))%) after $((SECONDS - start)) s, still going"
      else
        echo "Building: under way after $((SECONDS - start)) s"
      fi
      said="$SECONDS"
    fi
  done
  return 0
}

# One line of the build's output, for show_build_progress (its variables).
show_build_line() {
  if [[ "$1" =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
    count="${BASH_REMATCH[1]}"; total="${BASH_REMATCH[2]}"
    tenth=$((count * 10 / total))
    if [ "$tenth" != "$shown" ]; then
      shown="$tenth"
      echo "Building: step $count of $total ($((count * 100 / total))%) after $((SECONDS - start)) s"
      said="$SECONDS"
    fi
  elif [[ "$1" != "-- "* ]]; then
    printf '%s\n' "$1"
    said="$SECONDS"
  fi
}

# The sanitizer runtimes name each frame's file and line through
# llvm-symbolizer, the one of clang's own LLVM (Debian's llvm-14). Without it
# a report shows bare addresses.
use_symbolizer() {
  local symbolizer
  symbolizer="$(clang -print-resource-dir 2>/dev/null || true)"
  symbolizer="${symbolizer%/lib/clang/*}/bin/llvm-symbolizer"
  [ -x "$symbolizer" ] || symbolizer="$(command -v llvm-symbolizer || true)"
  if [ -z "$symbolizer" ]; then
    echo "$(basename "$0"): llvm-symbolizer is missing (scripts/install-deps.sh installs it): reports will show bare addresses" >&2
    return 0
  fi
  export ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_SYMBOLIZER_PATH="$symbolizer" TSAN_SYMBOLIZER_PATH="$symbolizer"
}

# The run-time settings of the address and undefined-behaviour checks.
# allocator_may_return_null: an impossible size gets null, as from the C
# library, which the pixel blocks are written (and tested) to refuse.
# intercept_tls_get_addr=0: clang 14's runtime takes a thread's dynamic TLS
# block that happens to start 16 bytes into a page for an old glibc header and
# reads the words before it, and the leak check then dies ("Tracer caught
# signal 11") after a test that passed; fixed in later runtimes.
sanitizer_env() {
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$REPO_ROOT/scripts/lsan-suppressions.txt:print_suppressions=0 ${LSAN_OPTIONS:-}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$REPO_ROOT/scripts/ubsan-suppressions.txt ${UBSAN_OPTIONS:-}"
  use_symbolizer
  # llvmpipe would take every core of a CI machine per GL context; tests run in parallel instead.
  export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
}

# The one build instrumented with the address and undefined-behaviour checks:
# the tests and programs (scripts/asan.sh) and the fuzzers (scripts/fuzz.sh).
# Line tables are all a report needs to name files and lines.
# It takes the resource pack and factory presets of the optimised build when
# there is one, brought up to date first.
configure_asan_build() {
  local generated_from=""
  if [ -f "$BUILD_DIR/build.ninja" ]; then
    cmake --build "$BUILD_DIR" -j "$JOBS" --target lumivale_resource_pack lumivale_factory_presets | show_build_progress
    generated_from="$BUILD_DIR/bin"
  fi
  CC=clang CXX=clang++ cmake -S "$REPO_ROOT" -B "$ASAN_BUILD_DIR" -G Ninja -DLUMIVALE_GENERATED_FROM="$generated_from" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DLUMIVALE_ASAN=ON -DLUMIVALE_ASAN_FUZZERS=ON $(cmake_launcher_args) >/dev/null
}

# A window's place and size on the screen in X, Y, WIDTH and HEIGHT, read from
# xwininfo: under a window manager xdotool counts the frame's offset twice.
read_window_geometry() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/Height:/ { print $2 }' <<<"$info")
}
