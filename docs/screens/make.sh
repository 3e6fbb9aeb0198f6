#!/usr/bin/env bash
# Makes every picture of docs/screens/ with reef-sim's `snap`: each *.script here walks the game
# into a group of screens and snaps each one as docs/screens/NAME.png. A script's header line
# "# resources: DIR..." puts those folders (from the project's root) in front of the game's own.
# The same scripts drive the layout test (tests/game/test_ScreenLayout.cpp). The page-*.png pictures
# are the browser page in headless Chromium, written into build-web/test-out/ by scripts/web.sh test.
#   docs/screens/make.sh [REEF_SIM]      default build/tools/sim/reef-sim
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sim=${1:-$root/build/tools/sim/reef-sim}
[ -x "$sim" ] || { echo "make.sh: no reef-sim at $sim (build the project first)" >&2; exit 1; }
cd "$root"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for script in docs/screens/*.script; do
  args=(--seed 17 --now 2026-12-22-12-0-0)
  for dir in $(sed -n 's/^# resources: //p' "$script"); do args+=(--resources "$dir"); done
  if ! "$sim" "${args[@]}" --resources resources run "$script" 2>"$log"; then
    tail -3 "$log" >&2
    echo "make.sh: $script failed" >&2
    exit 1
  fi
  echo "$script: $(grep -c '^snap ' "$script") pictures"
done
