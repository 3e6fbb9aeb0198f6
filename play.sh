#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Without a display it plays a scripted
# session headless and writes its pictures to out/play/.
#   ./play.sh [--java] [reef's options]   --java: the game under our Java host (see README)
#   ./play.sh --web [PORT]                 the browser version, served on 127.0.0.1 (port 8080)
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  bash scripts/web.sh build build-web
  exec bash scripts/web.sh serve build-web "${2:-8080}"
fi
java_host=0
if [ "${1:-}" = "--java" ]; then
  java_host=1
  shift
fi
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
jar=build/host/jni/reef-host.jar
if [ $java_host = 1 ] && [ ! -f $jar ]; then
  echo "No Java host was built (no JDK found; scripts/deps.sh installs openjdk-17-jdk-headless)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ $java_host = 1 ]; then
    data=${XDG_DATA_HOME:-$HOME/.local/share}/reef
    mkdir -p "$data"
    exec java -cp $jar com.quorvex.bridge.DesktopGame --resources resources --store "$data/reef.sqlite" "$@"
  elif [ -x build/host/reef ]; then
    exec build/host/reef --resources resources "$@"
  fi
fi
mkdir -p out/play
rm -f out/play/*.png
echo "No display: playing a scripted session headless (tools/sim/play.script)."
if [ $java_host = 1 ]; then
  java -cp $jar com.quorvex.bridge.DesktopGame --resources resources --script tools/sim/play.script
else
  build/tools/sim/reef-sim --resources resources run tools/sim/play.script
fi
shopt -s nullglob
shots=(out/play/*.png)
if [ ${#shots[@]} -gt 0 ]; then
  echo "Pictures of the session (${#shots[@]}) are in $(pwd)/out/play/:"
  printf '  %s\n' "${shots[@]}"
else
  echo "The session wrote no pictures (see the log above)."
fi
