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
    >"$out/build.log"
bin=$build/bench

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

summary=$out/summary.txt
{ echo "# $(date -u '+%F %T UTC')  $(nproc) cores"; echo "load before: $(uptime)"; } >"$summary"

# Google Benchmark: medians of $runs repetitions.
"$bin/reef-bench" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/reef-bench.json" \
    --benchmark_out_format=json | tee "$out/reef-bench.txt"
echo "load after reef-bench: $(uptime)" >>"$summary"

# Start-up: process start to the menu's first frame, against the bare SDL renderer; the two run
# in turns so that the load falls on both alike. Wall time in ms.
: >"$out/startup.txt"
for i in $(seq "$runs"); do
    for prog in reef-startup-bare reef-startup-menu; do
        t0=$(date +%s%N)
        "$bin/$prog" >/dev/null
        t1=$(date +%s%N)
        echo "$prog $(((t1 - t0) / 1000)) us" >>"$out/startup.txt"
    done
done
bare=$(awk '$1 == "reef-startup-bare" { print $2 / 1000 }' "$out/startup.txt" | median)
menu=$(awk '$1 == "reef-startup-menu" { print $2 / 1000 }' "$out/startup.txt" | median)
{
    echo "startup_bare_sdl_ms $bare"
    echo "startup_menu_ms $menu"
    echo "startup_ratio $(awk -v m="$menu" -v b="$bare" 'BEGIN { printf "%.2f", m / b }')"
    echo "load after start-up: $(uptime)"
} >>"$summary"

# Peak memory of a process playing level 10 to its end: headless (the bot, CI) and with every
# frame drawn by the offscreen renderer (the bare renderer's own peak beside it).
: >"$out/memory.txt"
for i in $(seq 3); do
    "$bin/reef-measure-memory" 10 --headless | sed 's/^/headless /' >>"$out/memory.txt"
    "$bin/reef-measure-memory" 10 | sed 's/^/rendered /' >>"$out/memory.txt"
    /usr/bin/time -f "bare peak_rss_kib %M" "$bin/reef-startup-bare" >/dev/null 2>>"$out/memory.txt"
done
for mode in headless rendered bare; do
    echo "peak_rss_${mode}_MiB $(awk -v m="$mode" '$1 == m && $2 == "peak_rss_kib" { print $3 / 1024 }' "$out/memory.txt" | median)"
done >>"$summary"
grep -m1 '^headless textures_decoded_bytes' "$out/memory.txt" | awk '{ printf "textures_decoded_MiB %.2f\n", $3 / 1048576 }' >>"$summary"
echo "load at the end: $(uptime)" >>"$summary"
cat "$summary"
