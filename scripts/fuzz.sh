#!/usr/bin/env bash
# Runs each libFuzzer target of the instrumented build (build-asan/, built
# first when scripts/asan.sh has not) for a bounded time
# (LUMIVALE_FUZZ_SECONDS, default 15) from its seed corpus.
# Fails on a crash, a leak, an allocation over the limit or a slow input.
#
# By default the run is reproducible: a fixed seed (LUMIVALE_FUZZ_SEED), only
# the stored seed corpus and at most LUMIVALE_FUZZ_RUNS inputs a target, so
# a machine that finishes them tries exactly what any other did, and a slower
# one that meets the time bound first tries a part of it. To explore, set
# LUMIVALE_FUZZ_SEED=0 (a random seed, no bound on the inputs); what it finds
# is kept in build-asan/corpus/ for the next exploring run.
set -euo pipefail
source "$(dirname "$0")/env.sh"

SECONDS_EACH="${LUMIVALE_FUZZ_SECONDS:-15}"
SEED="${LUMIVALE_FUZZ_SEED:-20261214}"
RUNS="${LUMIVALE_FUZZ_RUNS:-10000}"

FUZZ_BUILD_DIR="$ASAN_BUILD_DIR"
configure_asan_build
cmake --build "$FUZZ_BUILD_DIR" -j "$JOBS" --target fuzzers
sanitizer_env

status=0
for fuzzer in "$FUZZ_BUILD_DIR"/bin/fuzz_*; do
  name="$(basename "$fuzzer")"
  seeds="$REPO_ROOT/tests/fuzz/corpus/$name"
  work="$FUZZ_BUILD_DIR/corpus/$name"
  args=(-seed="$SEED" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10
        -print_final_stats=0 -artifact_prefix="$FUZZ_BUILD_DIR/$name-")
  if [ "$SEED" != "0" ]; then
    work="$FUZZ_BUILD_DIR/corpus-seeded/$name"
    rm -rf "$work"
    args+=(-runs="$RUNS")
  fi
  mkdir -p "$work"
  [ -d "$seeds" ] && args+=("$work" "$seeds") || args+=("$work")
  echo "== $name (${SECONDS_EACH}s)"
  if ! "$fuzzer" "${args[@]}" > "$FUZZ_BUILD_DIR/$name.log" 2>&1; then
    echo "FAILED: $name"; tail -40 "$FUZZ_BUILD_DIR/$name.log"
    status=1
  fi
done
exit $status
