#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side from the committed seed
# corpus; fails when any of them crashes, hangs, leaks or reports a sanitizer error.
#   run-fuzz.sh --build DIR --seconds N [--target NAME]
# Each target works on its own copy of the corpus in DIR/fuzz-work/NAME/corpus, so a run never
# changes the repository; crash inputs are written to DIR/fuzz-work/NAME/artifacts.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
all_targets=(fuzz_indexfile fuzz_deleteindex fuzz_infosummary fuzz_indexsignature)

usage() {
    echo "usage: $0 --build DIR --seconds N [--target NAME]" >&2
    echo "targets: ${all_targets[*]}" >&2
    exit 2
}

build=""
seconds=""
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) [ $# -ge 2 ] || usage; build="$2"; shift 2 ;;
        --seconds) [ $# -ge 2 ] || usage; seconds="$2"; shift 2 ;;
        --target) [ $# -ge 2 ] || usage; targets+=("$2"); shift 2 ;;
        *) usage ;;
    esac
done
[ -n "$build" ] && [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
    [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "unknown target: $target" >&2; usage; }
done

# A folder configured with the fuzz targets already (./vireo.sh test's sanitized build) is only
# brought up to date; any other is configured for them alone.
build_targets() {
    if ! grep -qx 'VIREO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
        CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DVIREO_QT_MAJOR=5 -DVIREO_FUZZ=ON \
            -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target "${targets[@]}"
}

work_folder() {
    echo "$build/fuzz-work/$1"
}

# start_target <name>: runs one target in the background on a fresh copy of the seeds.
start_target() {
    local name="$1" work
    work="$(work_folder "$name")"
    rm -rf "$work/artifacts"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -R "$here/corpus/$name/." "$work/corpus/"
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$work/artifacts/")
    [ -f "$here/dict/$name.dict" ] && options+=(-dict="$here/dict/$name.dict")
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/tests/fuzz/$name" "${options[@]}" "$work/corpus" >"$work/fuzz.log" 2>&1 &
    pids+=("$!")
}

final_stat() {
    sed -n "s/^stat::$2: *//p" "$1" | tail -n 1
}

# report_target <name> <exit status>: one summary line, and the evidence when it failed.
report_target() {
    local name="$1" status="$2" log
    log="$(work_folder "$name")/fuzz.log"
    printf '%-18s executions: %-10s exec/s: %-8s' "$name" \
        "$(final_stat "$log" number_of_executed_units)" "$(final_stat "$log" average_exec_per_sec)"
    if [ "$status" -eq 0 ]; then
        echo " ok"
        return
    fi
    echo " FAILED (exit status $status), log: $log"
    {
        grep -E '^==[0-9]+== ?ERROR|runtime error:|^ALARM:' "$log" | head -n 3
        grep -E '^ +#[0-9]+ .* in .*\.(cpp|h):[0-9]+' "$log" | head -n 6
        grep -E '^SUMMARY:|Test unit written to' "$log"
    } | sed 's/^/    /' || true
}

build_targets
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' INT TERM
for target in "${targets[@]}"; do
    start_target "$target"
done

echo "Fuzzing ${targets[*]} for $seconds s each, in parallel ..."
failed=0
for index in "${!targets[@]}"; do
    status=0
    wait "${pids[$index]}" || status=$?
    report_target "${targets[$index]}" "$status"
    [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
