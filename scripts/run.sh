#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job as far as
# it exists: the application with the photo once its window exists, otherwise
# a headless render of the photo into a picture file.
# Usage: scripts/run.sh [photo]   (default: the sample photograph)
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$REPO_ROOT/scripts/install-deps.sh"
"$REPO_ROOT/scripts/build.sh" >/dev/null

photo="${1:-}"
if [ -z "$photo" ]; then
  photo="$("$REPO_ROOT/scripts/sample-photo.sh")"
fi

if [ -x "$BUILD_DIR/bin/Lumivale" ]; then
  exec "$BUILD_DIR/bin/Lumivale" "$photo"
elif [ -x "$BUILD_DIR/bin/lumivale-render" ]; then
  out="$BUILD_DIR/render/$(basename "${photo%.*}")-drawn.png"
  mkdir -p "$(dirname "$out")"
  "$BUILD_DIR/bin/lumivale-render" "$photo" "$out"
  echo "Wrote $out"
else
  echo "Built the foundation libraries; nothing renders a photo yet (see README)."
fi
