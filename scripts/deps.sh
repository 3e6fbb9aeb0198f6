#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop game need, skipping those present.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config clang lld
  libtinyxml2-dev rapidjson-dev libjansson-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
  libegl1 libegl-mesa0 libgles2 libgl1 libgl1-mesa-dri
  libcairo2-dev libfreetype-dev fonts-dejavu-core tzdata lame libjpeg-dev libvorbis-dev libogg-dev
  openjdk-17-jdk-headless
  python3-distributed
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
