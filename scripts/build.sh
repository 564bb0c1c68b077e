#!/usr/bin/env bash
# Builds Release into build/; programs land in build/bin/.
set -euo pipefail
source "$(dirname "$0")/env.sh"

cmake -S "$REPO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVALE_TESTS=ON $(cmake_launcher_args) "$@"
cmake --build "$BUILD_DIR" -j "$JOBS"
