#!/usr/bin/env bash
# The phone's processor: the engine, the game, the driver and the headless tests cross-built for
# 64-bit ARM with Debian's cross compilers and the libraries as :arm64 packages, and run under
# qemu-user; then the same tests built for this machine with `char` unsigned, as it is on ARM.
# Installs what it needs (the arm64 architecture is added to dpkg once).
#
#   scripts/arm64.sh [PREFIX]    build folders PREFIX-arm64 and PREFIX-unsigned-char (PREFIX: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-build}
jobs=${REEF_JOBS:-$(nproc)}
cd "$root"

sudo_() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

pkgs=(crossbuild-essential-arm64 qemu-user rapidjson-dev
      libtinyxml2-dev:arm64 libjansson-dev:arm64 libsqlite3-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "arm64: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    dpkg --print-foreign-architectures | grep -qx arm64 || sudo_ dpkg --add-architecture arm64
    sudo_ apt-get update -qq
    sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# One build folder: configure, build, run the suite; the seconds each took.
build_and_test() {
    local dir=$1
    shift
    local t0=$SECONDS
    mkdir -p "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEF_BENCH=OFF "$@" >"$dir/cmake.log" 2>&1 ||
        { tail -30 "$dir/cmake.log"; exit 1; }
    cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1 ||
        { grep -E "error|Error" "$dir/build.log" | head -40; echo "arm64: $dir did not build"; exit 1; }
    local t1=$SECONDS
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure
    echo "arm64: $dir built in $((t1 - t0)) s, tested in $((SECONDS - t1)) s"
}

# The desktop window, the art tools, the Java host and the benchmarks are not the phone's: only
# the headless engine is built, with the JNI stand-in.
build_and_test "$prefix-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DREEF_JNI_STANDIN=ON
build_and_test "$prefix-unsigned-char" -DCMAKE_C_FLAGS=-funsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char
