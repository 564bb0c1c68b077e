#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application with the photo.
# Without a display it says so and draws the photo headless into build/render/.
# Usage: scripts/run.sh [photo]   (default: the sample photograph)
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$REPO_ROOT/scripts/install-deps.sh"
# The programs alone: the tests are scripts/test.sh's to build.
build_with_progress -DLUMIVALE_TESTS=OFF

photo="${1:-}"
if [ -z "$photo" ]; then
  photo="$("$REPO_ROOT/scripts/sample-photo.sh")"
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && [ -x "$BUILD_DIR/bin/lumivale" ]; then
  exec "$BUILD_DIR/bin/lumivale" "$photo"
fi

echo "No display to open the window on: drawing the photo headless into $BUILD_DIR/render/ instead."
out="$BUILD_DIR/render/$(basename "${photo%.*}")-drawn.png"
mkdir -p "$(dirname "$out")"
"$BUILD_DIR/bin/lumivale-render" "$photo" "$out"
echo "Wrote $out"
