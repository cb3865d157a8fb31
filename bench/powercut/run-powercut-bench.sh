#!/usr/bin/env bash
# Many power cuts of a virtual machine while vireo-sync updates a collection in it (see
# tests/powercut/power-cut.sh), to count how often a cut leaves a package mixed or a file empty or
# damaged. The seed is printed; the same seed cuts each time at the same fraction of the
# update's time, measured first (what the update has done by then varies with the machine's load).
#   bench/powercut/run-powercut-bench.sh [--cuts 50] [--seed N] [--build DIR] [--source DIR]
#       [--cmake "ARGS"] [--scratch DIR] [--roll-forward] [--mount OPTS]
#   --build DIR    build folder of vireo-sync and vireo-publish (default: build/qt5 of --source);
#                  built there first when they are missing
#   --source DIR   source tree to build from (default: this one)
#   --cmake ARGS   more CMake arguments for that build, such as -DVIREO_SKIP_SYNC=ON
#   --seed N       seed of the moments of the cuts (default: a new one)
# The others are passed on. Takes about 10 s a cut (18 s with --roll-forward). Exit status 0 when
# every cut passed, 1 when a cut found a mixed package or a bad file, 2 when something else broke,
# 77 when this machine cannot run the guest.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
harness=$source_dir/tests/powercut/power-cut.sh
cuts=50 seed="" build="" cmake_args="" passed=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --cuts) cuts=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --source) source_dir=$(cd "$2" && pwd); shift 2 ;;
        --cmake) cmake_args=$2; shift 2 ;;
        --scratch|--mount) passed+=("$1" "$2"); shift 2 ;;
        --roll-forward) passed+=("$1"); shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -n $build ]] || build=$source_dir/build/qt5
[[ -n $seed ]] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
if [[ ! -x $build/tools/sync/vireo-sync || ! -x $build/tools/publish/vireo-publish ]]; then
    # shellcheck disable=SC2086  # the CMake arguments are words of their own
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR=5 \
        -DVIREO_BUILD_BENCH=OFF $cmake_args >/dev/null
    cmake --build "$build" -j "${VIREO_BENCH_JOBS:-4}" --target vireo-sync vireo-publish
fi
echo "[power-cut bench] seed $seed (again: --seed $seed)"
exec "$harness" --build "$build" --cuts "$cuts" --seed "$seed" "${passed[@]}"
