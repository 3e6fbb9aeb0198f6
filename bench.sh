#!/usr/bin/env bash
# Builds Release and runs every benchmark and measuring program, each figure as the median of
# several runs, writing their output to out/bench/ (summary.txt holds the figures with the load).
# Usage: ./bench.sh [build-dir] [reef-bench filter]
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-build-bench}
filter=${2:-.}
runs=${REEF_BENCH_RUNS:-5}
out=out/bench
mkdir -p "$out"
bash scripts/deps.sh >/dev/null
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DREEF_BENCH=ON >/dev/null
cmake --build "$build" -j"${REEF_JOBS:-8}" --target reef-bench reef-measure-memory reef-startup-menu reef-startup-bare \
    reef-idle-screen reef-redraw-bare >"$out/build.log"
# Made only where a JDK is found.
cmake --build "$build" -j"${REEF_JOBS:-8}" --target reef-cycle-memory >>"$out/build.log" 2>&1 || true
bin=$build/bench

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

summary=$out/summary.txt
{ echo "# $(date -u '+%F %T UTC')  $(nproc) cores"; echo "load before: $(uptime)"; } >"$summary"

# Google Benchmark: medians of $runs repetitions.
"$bin/reef-bench" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/reef-bench.json" \
    --benchmark_out_format=json | tee "$out/reef-bench.txt"
echo "load after reef-bench: $(uptime)" >>"$summary"

# The frames drawn by llvmpipe with one rasteriser thread, as the frame's goal is set: CPU time of
# one core, whatever the other developers' builds leave of the machine.
LP_NUM_THREADS=1 "$bin/reef-bench" --benchmark_filter='RenderLevelFrame|RenderTutorialFrame' \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/\/process_time.*/, "", $1); print "one_thread_" $1 "_ms real " $3 " cpu " $4 }' \
    >>"$summary"

# Start-up: process start to the menu's first frame, against the bare SDL renderer; the two run
# in turns so that the load falls on both alike. Wall time, and CPU time (user + system, every
# thread; 10 ms steps) which the load disturbs less; in ms.
: >"$out/startup.txt"
for i in $(seq $((runs * 2 + 1))); do
    for prog in reef-startup-bare reef-startup-menu; do
        t0=$(date +%s%N)
        /usr/bin/time -f "%U %S" -o "$out/startup.one" "$bin/$prog" >/dev/null
        t1=$(date +%s%N)
        echo "$prog $(((t1 - t0) / 1000)) $(cat "$out/startup.one")" >>"$out/startup.txt"
    done
done
rm -f "$out/startup.one"
for kind in wall cpu; do
    for prog in bare menu; do
        awk -v p="reef-startup-$prog" -v k="$kind" \
            '$1 == p { print (k == "wall" ? $2 / 1000 : ($3 + $4) * 1000) }' "$out/startup.txt" | median >"$out/startup.$prog"
    done
    echo "startup_${kind}_bare_sdl_ms $(cat "$out/startup.bare")"
    echo "startup_${kind}_menu_ms $(cat "$out/startup.menu")"
    echo "startup_${kind}_ratio $(awk -v m="$(cat "$out/startup.menu")" -v b="$(cat "$out/startup.bare")" 'BEGIN { printf "%.2f", m / b }')"
done >>"$summary"
rm -f "$out/startup.bare" "$out/startup.menu"
echo "load after start-up: $(uptime)" >>"$summary"

# Peak memory of a process playing level 10 to its end: headless (the bot, CI) and with every
# frame drawn by the offscreen renderer (the bare renderer's own peak beside it).
: >"$out/memory.txt"
for i in $(seq 3); do
    "$bin/reef-measure-memory" 10 --headless | sed 's/^/headless /' >>"$out/memory.txt"
    "$bin/reef-measure-memory" 10 | sed 's/^/rendered /' >>"$out/memory.txt"
    "$bin/reef-startup-bare" | sed 's/^/bare /' >>"$out/memory.txt"
done
for mode in headless rendered bare; do
    for field in peak_rss rss_anon rss_file; do
        echo "${field}_${mode}_MiB $(awk -v m="$mode" -v f="${field}_kib" '$1 == m && $2 == f { print $3 / 1024 }' "$out/memory.txt" | median)"
    done
done >>"$summary"
grep -m1 '^headless textures_decoded_bytes' "$out/memory.txt" | awk '{ printf "textures_decoded_MiB %.2f\n", $3 / 1048576 }' >>"$summary"

# Resident growth per game session under the Java VM: start, a short script and stop, 5,000
# times in one VM after 1,000 to warm it up (bench/CycleMemory.java); the median of the runs'
# slopes, in bytes per cycle.
if [ -f "$bin/reef-cycle-memory.jar" ] && [ -f "$build/host/jni/reef-host.jar" ]; then
    : >"$out/cycle-memory.txt"
    for i in $(seq "$runs"); do
        java -cp "$build/host/jni/reef-host.jar:$bin/reef-cycle-memory.jar" CycleMemory resources 5000 1000 \
            2>/dev/null >>"$out/cycle-memory.txt"
    done
    echo "jvm_resident_growth_bytes_per_cycle $(awk '{ print $(NF - 3) }' "$out/cycle-memory.txt" | median)" >>"$summary"
fi

# Screens nobody plays, in a window under a virtual display (Xvfb): the CPU of the game's desktop
# loop on the idle map and on the won dialog, the same screens drawn every frame as the loop did
# before it skipped frames that show nothing new, and a bare SDL program redrawing its window at
# 60 Hz; taking turns, 3 runs of 5 s each, the median share of one core (every thread).
if ! command -v Xvfb >/dev/null; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb >/dev/null || true
fi
if command -v Xvfb >/dev/null; then
    display=""
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=:$n; break; }
    done
    Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    : >"$out/idle.txt"
    for i in 1 2 3; do
        DISPLAY=$display "$bin/reef-redraw-bare" 5 | sed 's/^/bare /' >>"$out/idle.txt"
        for screen in map won; do
            DISPLAY=$display "$bin/reef-idle-screen" "$screen" 5 2>/dev/null | sed "s/^/$screen /" >>"$out/idle.txt"
            DISPLAY=$display "$bin/reef-idle-screen" "$screen" 5 --every-frame 2>/dev/null |
                sed "s/^/${screen}_every_frame /" >>"$out/idle.txt"
        done
    done
    kill "$xvfb" 2>/dev/null || true
    for what in bare map map_every_frame won won_every_frame; do
        echo "idle_cpu_share_$what $(awk -v w="$what" '$1 == w { print $3 }' "$out/idle.txt" | median)"
    done >>"$summary"
    echo "load after the idle screens: $(uptime)" >>"$summary"
fi

# Instruction counts (callgrind), which the load does not change: of one iteration, from runs of
# 1 and 11 iterations (the first, cold one cancels out). The board's two clear passes of the
# heaviest cascade, the whole level frame they run in, an idle level frame, one greedy game.
if [ "${REEF_BENCH_CALLGRIND:-1}" != 0 ] && command -v valgrind >/dev/null; then
    collected() {   # iterations, benchmark filter, functions collected...
        local n=$1 filter=$2
        shift 2
        local toggles=()
        for f in "$@"; do toggles+=(--toggle-collect="$f"); done
        REEF_BENCH_ITERATIONS=$n valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
            --collect-atstart=no "${toggles[@]}" "$bin/reef-bench" --benchmark_filter="$filter" \
            >/dev/null 2>"$out/callgrind.log"
        awk '/Collected :/ { print $NF }' "$out/callgrind.log"
    }
    count() {   # name, benchmark filter, functions collected...
        local one eleven
        one=$(collected 1 "${@:2}")
        eleven=$(collected 11 "${@:2}")
        echo "instructions_$1 $(((eleven - one) / 10))"
    }
    {
        count colour_marker_passes '^BM_LevelFrame_ColourMarkerFires' 'MatchClear::clearEggs()' \
            'MatchClear::reservedToPrepare()'
        count colour_marker_level_frame '^BM_LevelFrame_ColourMarkerFires' \
            '(anonymous namespace)::colourMarkerFrame((anonymous namespace)::LevelFrame&)'
        count idle_level_frame '^BM_LevelFrame_Idle' 'levelbench::stepFrame(engine::Renderer*)' \
            'engine::Director::render(engine::Renderer&)'
        count bot_greedy_game_level10 '^BM_BotGreedyGame/10/' 'bot::playGame(int, bot::Policy, long)'
    } >>"$summary"
    rm -f "$out/callgrind.out" "$out/callgrind.log"
fi
echo "load at the end: $(uptime)" >>"$summary"
cat "$summary"
