#!/usr/bin/env bash
# Fails when a source file includes a header from a folder on a higher floor
# than its own. A floor may use its own folder and the floors below it; rooms
# on one floor may use each other. The one header every room above the
# platform may reach up for is the main component's service interface.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"

# Floor of each room, lowest first.
FLOORS="foundation=0 platform=1 gpu=2 ui=2 layers=3 document=3 layerpanel=4 presets=4
online=5 maincomponent=6 app=7 installer=7 resources=7"
SERVICE_INTERFACE="maincomponent/GenericAppComponent.h"
SERVICE_FLOOR=2

rooms=()
for pair in $FLOORS; do [ -d "${pair%%=*}" ] && rooms+=("${pair%%=*}"); done

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "${rooms[@]}" |
awk -v floors="$FLOORS" -v service="$SERVICE_INTERFACE" -v serviceFloor="$SERVICE_FLOOR" '
  BEGIN {
    n = split(floors, pairs, /[ \n]+/)
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); floor[kv[1]] = kv[2] }
    bad = 0
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    if (!match(rest, /"[^"]*"/)) next
    header = substr(rest, RSTART + 1, RLENGTH - 2)
    slash = index(header, "/")
    if (slash == 0) next                               # a header of the file s own folder
    target = substr(header, 1, slash - 1)
    room = file; sub(/\/.*/, "", room)
    if (!(target in floor) || target == room) next     # not one of the rooms, or its own
    if (header == service && floor[room] >= serviceFloor) next
    if (floor[target] > floor[room]) {
      printf "%s:%s: %s (floor %d) includes %s from %s (floor %d)\n", file, line, room, floor[room], header, target, floor[target]
      bad = 1
    }
  }
  END { exit bad }
' && echo "Every include looks down or across its own floor."
