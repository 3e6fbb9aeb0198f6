#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Without a display it plays a scripted
# session headless and writes its pictures to out/play/.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/host/reef ]; then
  exec build/host/reef --resources resources "$@"
fi
mkdir -p out/play
rm -f out/play/*.png
echo "No display: playing a scripted session headless (tools/sim/play.script)."
build/tools/sim/reef-sim --resources resources run tools/sim/play.script
shopt -s nullglob
shots=(out/play/*.png)
if [ ${#shots[@]} -gt 0 ]; then
  echo "Pictures of the session (${#shots[@]}) are in $(pwd)/out/play/:"
  printf '  %s\n' "${shots[@]}"
else
  echo "The session wrote no pictures (see the log above)."
fi
