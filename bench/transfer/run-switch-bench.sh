#!/usr/bin/env bash
# What placing packages whole costs: the same updates through the real window with two builds,
# one that stages each package, writes its journal and syncs it to disk before the switch
# (--after) and one that renames every file into place as it arrives (--before), run in turns
# (before, after, after, before, ...) so that a noisy machine weighs on both alike:
#   1. --files files holding --size-mb MB (gen-collection.py --text, one package per 20 files)
#      from nginx on loopback into an empty folder, 6 downloads at once;
#   2. one file of --large-mb MB.
# Each on all cores and pinned to two (taskset -c 0,1). Prints every time, the medians and
# after / before. Goals: at most 1.15 x for the many files, 1.1 x for the large file.
#   bench/transfer/run-switch-bench.sh --before BUILD --after BUILD [--files 5000] [--size-mb 1160]
#       [--large-mb 2048] [--rounds 3] [--work DIR] [--keep] [--skip-two-cores]
# BUILD: a build folder (Release) holding bench/transfer/vireo-transfer-bench, e.g. one of a clone
# at the commit before, made with -DVIREO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail

files=5000 size_mb=1160 large_mb=2048 rounds=3 keep=no two_cores=yes before="" after="" work=""
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../nginx-conf.sh
source "$source_dir/bench/nginx-conf.sh"
while [[ $# -gt 0 ]]; do
    case $1 in
        --before) before=$2; shift 2 ;;
        --after) after=$2; shift 2 ;;
        --files) files=$2; shift 2 ;;
        --size-mb) size_mb=$2; shift 2 ;;
        --large-mb) large_mb=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --keep) keep=yes; shift ;;
        --skip-two-cores) two_cores=no; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

log() { echo "[switch-bench] $*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
for tool in nginx python3 taskset; do command -v $tool >/dev/null || fail "$tool is needed"; done
for build in "$before" "$after"; do
    [[ -x $build/bench/transfer/vireo-transfer-bench ]] || fail "no bench/transfer/vireo-transfer-bench in '$build'"
done

[[ -n $work ]] || work=$(mktemp -d /tmp/vireo-switch-bench-XXXXXX)
mkdir -p "$work"
chmod 755 "$work"
nginx_pid=""
cleanup() {
    [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null || true
    [[ $keep == yes ]] || rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

start_nginx() { # root
    [[ -n $nginx_pid ]] && kill "$nginx_pid" && sleep 0.3
    local prefix=$work/nginx port
    port=$(free_port)
    write_nginx_conf "$prefix" "$port" "$1" 2 "access_log off;"
    nginx -c "$prefix/nginx.conf" -p "$prefix" -e "$prefix/error.log" || fail "nginx did not start"
    nginx_pid=$(cat "$prefix/nginx.pid")
    base=http://127.0.0.1:$port/package/
    sleep 0.3
}

export LC_ALL=C
# One update by one build into an empty folder, after the data of the last one is on the disk:
# prints its seconds.
update() { # build [pin...]
    local bench=$1/bench/transfer/vireo-transfer-bench; shift
    rm -rf "$work/target"; mkdir -p "$work/target"; sync
    QT_QPA_PLATFORM=offscreen "$@" "$bench" "$base" "$work/target" 6 >"$work/program.out" 2>"$work/program.err" ||
        { cat "$work/program.err" >&2; fail "the update did not succeed"; }
    grep '^update.seconds=' "$work/program.out" | cut -d= -f2
}

median() { python3 -c "import statistics, sys; print('%.3f' % statistics.median(float(a) for a in sys.argv[1:]))" "$@"; }
ratio() { python3 -c "print('%.3f' % ($1 / $2))"; }

# compare LABEL GOAL [pin...]: rounds of both builds in turns, then the figures.
compare() {
    local label=$1 goal=$2; shift 2
    local times_before=() times_after=() round
    for ((round = 0; round < rounds; ++round)); do
        if ((round % 2 == 0)); then
            times_before+=("$(update "$before" "$@")"); times_after+=("$(update "$after" "$@")")
        else
            times_after+=("$(update "$after" "$@")"); times_before+=("$(update "$before" "$@")")
        fi
    done
    local mb ma
    mb=$(median "${times_before[@]}") ma=$(median "${times_after[@]}")
    echo "$label"
    echo "  before (renamed as they arrive): ${times_before[*]} s, median $mb s"
    echo "  after (switched whole, synced):  ${times_after[*]} s, median $ma s"
    echo "  after / before: $(ratio "$ma" "$mb") (goal <= $goal)"
}

log "generating $files files, $size_mb MB"
python3 "$source_dir/bench/gen-collection.py" collection --out "$work/collection/package" --files "$files" \
    --size-gb "$(python3 -c "print($size_mb * 1e6 / 2**30)")" --text --texture-mb 2 8 >/dev/null
log "generating one file of $large_mb MB"
python3 "$source_dir/bench/gen-collection.py" large --out "$work/large/package" \
    --size-gb "$(python3 -c "print($large_mb / 1024)")" >/dev/null
chmod -R o+rX "$work"

start_nginx "$work/collection"
compare "$files files, $size_mb MB, nginx on loopback, 6 at once" 1.15
[[ $two_cores == yes ]] && compare "the same on two cores (taskset -c 0,1)" 1.15 taskset -c 0,1
start_nginx "$work/large"
compare "one file of $large_mb MB" 1.1
[[ $two_cores == yes ]] && compare "the same on two cores (taskset -c 0,1)" 1.1 taskset -c 0,1
