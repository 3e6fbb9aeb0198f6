#!/usr/bin/env bash
# Builds the clang fuzz configuration and runs every fuzz target for SECONDS (default 60), at most
# JOBS targets at a time (default: the cores, at most 4). Each target starts from its committed
# corpus and its dictionary (dict/<name>.dict, see DICTS below); new inputs go to a scratch
# corpus under the build directory, crashes to build-fuzz/artifacts/. Fails when a target fails.
# FUZZ_SEED fixes libFuzzer's seed, so that a run can be repeated input for input.
#   fuzz/run_all.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
cores=$(nproc)
jobs=${JOBS:-$((cores < 4 ? cores : 4))}

CC=clang CXX=clang++ cmake -S . -B "$build" -DREEF_FUZZ=ON -DREEF_SANITIZE=ON -DREEF_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" -j"$cores" --target $targets

declare -A DICTS=(
    [fuzz_host_message]=host [fuzz_facade_answer]=host [fuzz_social_store]=host
    [fuzz_level_header]=level [fuzz_level_map]=level [fuzz_level_entries]=level [fuzz_board_frame]=level [fuzz_screen_file]=screen
    [fuzz_resource_text]=resource [fuzz_sprite_frames]=atlas [fuzz_image_header]=image
    [fuzz_date_string]=date [fuzz_sim_script]=sim)

mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_one() {
    local t=$1 dict=$2
    local scratch="$build/corpus/$t"
    mkdir -p "$scratch"
    local args=(-max_total_time="$seconds" -max_len=8192 -print_final_stats=1 -close_fd_mask=2
                -artifact_prefix="$build/artifacts/$t-")
    [ -n "$dict" ] && args+=(-dict="fuzz/dict/$dict.dict")
    [ -n "${FUZZ_SEED:-}" ] && args+=(-seed="$FUZZ_SEED")
    if "$build/fuzz/$t" "${args[@]}" "$scratch" "fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1; then
        echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$') runs, no finding"
    else
        echo "$t: FAILED, see $build/logs/$t.log and $build/artifacts/"
        tail -30 "$build/logs/$t.log"
        return 1
    fi
}
export -f run_one
export build seconds FUZZ_SEED
failed=0
for t in $targets; do echo "$t ${DICTS[$t]:-}"; done |
    xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "${1:-}"' || failed=1
exit $failed
