#!/usr/bin/env bash
# The game in a browser (WebAssembly through Debian's emscripten).
#
#   scripts/web.sh build [DIR]          installs what is missing, builds the libraries once into
#                                       DIR/deps/ (from Debian's source packages), then the game;
#                                       the site is DIR/site/ (DIR defaults to build-web)
#   scripts/web.sh serve [DIR] [PORT]   serves DIR/site/ on 127.0.0.1:PORT (8080)
#   scripts/web.sh test [DIR]           the browser test in headless Chromium (tests/web/)
#   scripts/web.sh measure [DIR]        the browser's figures beside the native ones (out/bench/web.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:-build}
dir=${2:-build-web}
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac

# Debian's emscripten runs its tools under Debian's node modules; another node on PATH needs them
# pointed out.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

sudo_() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

install_packages() {
    [ $# -eq 0 ] && return 0
    echo "web: installing $*"
    export DEBIAN_FRONTEND=noninteractive
    sudo_ apt-get update -qq
    sudo_ apt-get install -y -qq --no-install-recommends "$@"
}

install_tools() {
    local missing=()
    for p in emscripten dpkg-dev cmake make pkg-config python3 rapidjson-dev gzip brotli tcl; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    install_packages "${missing[@]}"
}

# Chromium, node and npm for the test: Debian's, unless the machine has them from elsewhere.
install_browser() {
    local missing=()
    command -v chromium >/dev/null || missing+=(chromium)
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    command -v brotli >/dev/null || missing+=(brotli)
    install_packages "${missing[@]}"
}

# The source packages, fetched with a private apt state: the system's apt configuration is not
# touched.
fetch_sources() {
    local src=$dir/deps/src apt=$dir/deps/apt
    mkdir -p "$src" "$apt/lists/partial" "$apt/cache/archives/partial"
    local pkgs=(libsdl2 libsdl2-image libsdl2-mixer tinyxml2 jansson sqlite3) need=()
    for p in "${pkgs[@]}"; do [ -e "$src/.$p" ] || need+=("$p"); done
    [ ${#need[@]} -eq 0 ] && return 0
    local list=$apt/sources.list
    {
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main"
    } >"$list"
    local opts=(-o "Dir::Etc::SourceList=$list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::State::Status=/var/lib/dpkg/status"
        -o APT::Sandbox::User=root)
    apt-get "${opts[@]}" update -qq
    for p in "${need[@]}"; do
        (cd "$src" && apt-get "${opts[@]}" source -qq --download-only "$p" && \
            dpkg-source --no-check -x "$(ls -t "$p"_*.dsc | head -1)" "$p" >/dev/null)
        touch "$src/.$p"
    done
}

build_libs() {
    local src=$dir/deps/src b=$dir/deps/build prefix=$dir/deps/prefix
    mkdir -p "$b" "$prefix/lib" "$prefix/include"
    local j=${REEF_JOBS:-$(nproc)}
    [ "$j" -gt 8 ] && j=8
    local flags="-O2"
    local ecm=(emcmake cmake -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags")
    # Configures, builds and installs one CMake project (its log in $b/NAME.log), once.
    cmake_lib() {
        local name=$1 src=$2
        shift 2
        [ -e "$prefix/.$name" ] && return 0
        echo "web: building $name"
        { "${ecm[@]}" -S "$src" -B "$b/$name" "$@" && cmake --build "$b/$name" -j"$j" && \
            cmake --install "$b/$name"; } >"$b/$name.log" 2>&1 || { tail -30 "$b/$name.log"; exit 1; }
        touch "$prefix/.$name"
    }
    cmake_lib sdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
    cmake_lib sdl2image "$src/libsdl2-image" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
    cmake_lib sdl2mixer "$src/libsdl2-mixer" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
    cmake_lib jansson "$src/jansson" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF -DJANSSON_WITHOUT_TESTS=ON
    if [ ! -e "$prefix/.tinyxml2" ]; then
        echo "web: building tinyxml2"
        mkdir -p "$b/tinyxml2"
        em++ $flags -c "$src/tinyxml2/tinyxml2.cpp" -o "$b/tinyxml2/tinyxml2.o"
        emar rcs "$prefix/lib/libtinyxml2.a" "$b/tinyxml2/tinyxml2.o"
        cp "$src/tinyxml2/tinyxml2.h" "$prefix/include/"
        touch "$prefix/.tinyxml2"
    fi
    # RapidJSON is headers only; copied so that the build never puts the machine's /usr/include first.
    [ -d "$prefix/include/rapidjson" ] || cp -r /usr/include/rapidjson "$prefix/include/"
    if [ ! -e "$prefix/.sqlite3" ]; then
        echo "web: building SQLite"
        rm -rf "$b/sqlite3" && mkdir -p "$b/sqlite3"
        # One thread, no extensions loaded at run time: the page has neither.
        (cd "$b/sqlite3" && CROSS_BUILDING=yes emconfigure "$src/sqlite3/configure" --host=wasm32-unknown-emscripten \
            --prefix="$prefix" --disable-shared --enable-static --disable-threadsafe --disable-load-extension \
            --disable-readline --disable-editline --disable-tcl --disable-math \
            CFLAGS="$flags -DSQLITE_OMIT_LOAD_EXTENSION" >"$b/sqlite3.log" 2>&1 && \
            CROSS_BUILDING=yes emmake make -j"$j" libsqlite3.la >>"$b/sqlite3.log" 2>&1 && \
            cp .libs/libsqlite3.a "$prefix/lib/" && cp sqlite3.h "$prefix/include/") \
            || { tail -30 "$b/sqlite3.log"; exit 1; }
        touch "$prefix/.sqlite3"
    fi
}

build_game() {
    local j=${REEF_JOBS:-$(nproc)}
    [ "$j" -gt 8 ] && j=8
    emcmake cmake -S "$root" -B "$dir/game" -DCMAKE_BUILD_TYPE=Release -DREEF_WEB_DEPS="$dir/deps/prefix" \
        -DREEF_WEB_SITE="$dir/site" -DREEF_BENCH=OFF >"$dir/game.log" 2>&1 || { tail -40 "$dir/game.log"; exit 1; }
    if ! cmake --build "$dir/game" -j"$j" --target reef-web reef-editor-core reef-editor-page reef-web-site >>"$dir/game.log" 2>&1; then
        grep -E "error|warning" "$dir/game.log" | head -40
        echo "web: the game did not build ($dir/game.log)"
        exit 1
    fi
    [ -f "$dir/site/index.html" ] && [ -f "$dir/site/editor.html" ] || { echo "web: the build wrote no site"; exit 1; }
    # The sizes site.py reported, raw, gzip and brotli.
    grep -E '^web(_site|: the site|: no brotli)' "$dir/game.log" || true
    echo "web: site in $dir/site/"
}

case "$cmd" in
build)
    install_tools
    fetch_sources
    build_libs
    build_game
    ;;
libs)
    install_tools
    fetch_sources
    build_libs
    ;;
serve)
    port=${3:-8080}
    [ -f "$dir/site/index.html" ] || { echo "web: no site in $dir/site/; run scripts/web.sh build first" >&2; exit 1; }
    echo "web: the level editor is at http://127.0.0.1:$port/editor.html"
    # Compressed where the browser takes it (host/web/serve.py); the site works from any static server.
    exec python3 "$root/host/web/serve.py" "$dir/site" "$port"
    ;;
test)
    install_browser || echo "web: Chromium, node or npm could not be installed"
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        echo "web test: SKIPPED: no node and npm on this machine to drive Chromium with"
        exit 0
    fi
    exec bash "$root/tests/web/run.sh" "$dir"
    ;;
measure)
    # The browser's figures beside the native ones, from one run (out/bench/web.txt): the native
    # programs from a Release build in build-bench/ (REEF_BENCH_DIR), as ./bench.sh builds them.
    install_browser
    bench=${REEF_BENCH_DIR:-$root/build-bench}
    out=$root/out/bench
    mkdir -p "$out"
    cmake -S "$root" -B "$bench" -DCMAKE_BUILD_TYPE=Release -DREEF_BENCH=ON >/dev/null
    cmake --build "$bench" -j8 --target reef-bench reef-startup-menu reef reef-sim >"$out/web-build.log"
    median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    gz() { gzip -9 -c "$1" | wc -c; }
    {
        echo "# $(date -u '+%F %T UTC')  $(nproc) cores  load $(cut -d' ' -f1-3 /proc/loadavg)"
        for _ in 1 2 3 4 5; do
            t0=$(date +%s%N)
            "$bench/bench/reef-startup-menu" >/dev/null
            echo $(( ($(date +%s%N) - t0) / 1000000 ))
        done | median | sed 's/^/native_start_to_menu_ms /'
        # One at a time: the CSV report wants the same counters in every row.
        for b in BM_LevelFrame_Idle BM_RenderLevelFrame; do
            "$bench/bench/reef-bench" --benchmark_filter="$b" --benchmark_repetitions=3 \
                --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
                awk -F, '/_median"/ { gsub(/"/, "", $1); print "native_" $1 " real " $3 " cpu " $4 " " $5 }'
        done
        strip -o "$out/reef.stripped" "$bench/host/reef"
        echo "native_reef_binary_bytes $(wc -c <"$out/reef.stripped") gzip $(gz "$out/reef.stripped")"
        echo "native_resources_bytes $(du -sb "$root/resources" | cut -f1)"
        rm -f "$out/reef.stripped"
        for f in index.wasm index.data index.js index.html; do
            echo "web_${f/./_}_bytes $(wc -c <"$dir/site/$f") gzip $(gz "$dir/site/$f") brotli $(brotli -c -q 11 "$dir/site/$f" | wc -c)"
        done
        # Every file of the site, raw, gzip and brotli, as the build reports them.
        python3 "$root/host/web/site.py" "$dir/site" "$root/host/web/sw.js" | grep '^web_site'
        bash "$root/tests/web/run.sh" "$dir" "$root/bench/web_measure.mjs"
        # The editor's estimate in its worker beside the native bot on one core, same level and seeds.
        bash "$root/tests/web/run.sh" "$dir" "$root/bench/editor_measure.mjs"
        t0=$(date +%s%N)
        line=$("$bench/tools/sim/reef-sim" bot --level 5 --games 1000 --policy greedy --workers 1)
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        awk -v line="$line" -v ms="$ms" 'BEGIN { printf "native_bot_one_core %s seconds %.2f games_per_second %.1f\n", line, ms / 1000, 1000000 / ms }'
        echo "# load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
    } | tee "$out/web.txt"
    ;;
*)
    echo "usage: scripts/web.sh build [DIR] | serve [DIR] [PORT] | test [DIR] | measure [DIR]" >&2
    exit 2
    ;;
esac
