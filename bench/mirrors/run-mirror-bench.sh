#!/usr/bin/env bash
# Times an update that shares its downloads between two servers of different bandwidth:
#   1. both servers (--fast-mbps and --slow-mbps MiB/s): goal <= 1.15 x the time the two rates
#      together allow for the collection's bytes; the fast server alone is timed for reference;
#   2. the fast server (the first, where the index comes from) hangs halfway (SIGSTOP: its
#      connections stay open and nothing more arrives): every file must still be placed, at most
#      35 s later than the run with both (one no-data timeout of 30 s).
# Each server is an nginx serving the same published folder behind rateproxy.py, which holds the
# bytes of all its connections together to the server's rate. Every run starts with an empty
# target, and every placed file is compared with the published one. Figures only; it exits
# non-zero when something broke.
#   bench/mirrors/run-mirror-bench.sh [--files 80] [--size-mb 400] [--downloads 6]
#       [--fast-mbps 40] [--slow-mbps 10] [--build DIR] [--work DIR] [--keep] [--qt 5|6]
set -euo pipefail

files=80 size_mb=400 downloads=6 fast_mbps=40 slow_mbps=10 qt=5 keep=no
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../nginx-conf.sh
source "$source_dir/bench/nginx-conf.sh"
build=/tmp/vireo-mirror-bench-build work=""
while [[ $# -gt 0 ]]; do
    case $1 in
        --files) files=$2; shift 2 ;;
        --size-mb) size_mb=$2; shift 2 ;;
        --downloads) downloads=$2; shift 2 ;;
        --fast-mbps) fast_mbps=$2; shift 2 ;;
        --slow-mbps) slow_mbps=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --qt) qt=$2; shift 2 ;;
        --keep) keep=yes; shift ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

log() { echo "[mirror-bench] $*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
for tool in cmake ninja nginx python3; do command -v $tool >/dev/null || fail "$tool is needed"; done

[[ -n $work ]] || work=$(mktemp -d /tmp/vireo-mirror-bench-XXXXXX)
mkdir -p "$work"
chmod 755 "$work"
pids=() nginx_prefixes=()
cleanup() {
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    for prefix in "${nginx_prefixes[@]}"; do
        [[ -f $prefix/nginx.pid ]] && kill "$(cat "$prefix/nginx.pid")" 2>/dev/null || true
    done
    [[ $keep == yes ]] || rm -rf "$work"
}
trap cleanup EXIT

log "building in $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR="$qt" \
    -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vireo-mirror-bench >/dev/null
bench=$build/bench/mirrors/vireo-mirror-bench

log "generating $files files, $size_mb MiB"
python3 - "$work/served/package" "$files" "$size_mb" <<'PYTHON'
import hashlib, os, random, sys
folder, count, size_mb = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
rng = random.Random(11)
weights = [rng.uniform(0.5, 1.5) for _ in range(count)]
sizes = [int(size_mb * 2**20 * w / sum(weights)) for w in weights]
os.makedirs(folder, exist_ok=True)
index = ["0%Vireo mirror benchmark\n"]
per_package = 10
for first in range(0, count, per_package):
    name = "Package %03d" % (first // per_package)
    lines, total = [], 0
    for number in range(first, min(count, first + per_package)):
        path = "%s/texture %03d.png" % (name, number)
        data = os.urandom(sizes[number])
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(data)
        lines.append("10%%%s%%%d%%%s%%\n" % (path, len(data), hashlib.md5(data).hexdigest()))
        total += len(data)
    index.append("11%%%s%%%d%%x%%1.0%%bench%%\n" % (name, total))
    index.extend(lines)
with open(os.path.join(folder, "vireo-indexes.idx"), "w") as out:
    out.writelines(index)
open(os.path.join(folder, "vireo-indexes-for-delete.idx"), "w").close()
PYTHON
chmod -R o+rX "$work"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# start_server NAME MIB_PER_SECOND: an nginx and its rate proxy; sets NAME_url and NAME_pid (the proxy's).
start_server() {
    local name=$1 rate=$2 prefix=$work/nginx-$1 nginx_port proxy_port
    nginx_port=$(free_port) proxy_port=$(free_port)
    write_nginx_conf "$prefix" "$nginx_port" "$work/served" 2 "access_log off;"
    nginx -c "$prefix/nginx.conf" -p "$prefix" -e "$prefix/error.log" || fail "nginx did not start"
    nginx_prefixes+=("$prefix")
    python3 "$source_dir/bench/mirrors/rateproxy.py" "$proxy_port" "$nginx_port" "$((rate * 1048576))" &
    local pid=$!
    pids+=("$pid")
    printf -v "${name}_url" %s "http://127.0.0.1:$proxy_port/package/"
    printf -v "${name}_pid" %s "$pid"
}
start_server fast "$fast_mbps"
start_server slow "$slow_mbps"
sleep 0.5

# run LABEL ARGS...: one update into an empty target; its key=value lines go to $work/LABEL.out.
run() {
    local label=$1; shift
    rm -rf "$work/target" "$work/home"; mkdir -p "$work/home"; sync
    HOME=$work/home "$bench" "$work/target" "$downloads" "$@" >"$work/$label.out" 2>"$work/$label.err" ||
        { cat "$work/$label.out" "$work/$label.err" >&2; fail "the $label update did not place every file"; }
    diff -r -q -x 'vireo-indexes*' "$work/served/package" "$work/target" >/dev/null ||
        fail "the $label update's files differ from the published ones"
}
value() { grep "^$1=" "$work/$2.out" | head -1 | cut -d= -f2; }
calc() { python3 -c "print('%.2f' % ($1))"; }

log "the fast server alone"
run alone "$fast_url"
log "both servers"
run both "$fast_url" "$slow_url"
log "both servers, the fast one hanging halfway"
run hang --stop-at 0.5 "$fast_pid" "$fast_url" "$slow_url"
kill -CONT "$fast_pid"

bytes=$(value bytes both)
ideal=$(calc "$bytes / (($fast_mbps + $slow_mbps) * 1048576.0)")
alone=$(value seconds alone) both=$(value seconds both) hang=$(value seconds hang)
echo "collection: $files files, $(calc "$bytes / 1048576.0") MiB; $downloads downloads at once"
echo "servers: fast $fast_mbps MiB/s, slow $slow_mbps MiB/s (all connections of each together)"
echo "fast server alone: ${alone} s ($(calc "$bytes / 1048576.0 / $alone") MiB/s)"
echo "both servers: ${both} s; the two rates allow ${ideal} s; ratio $(calc "$both / $ideal") (goal <= 1.15)"
grep '^share=' "$work/both.out" | sed 's/^share=/  /'
echo "fast server hanging at $(value stopped_at hang) s: ${hang} s, $(calc "$hang - $both") s later than both (goal <= 35)"
grep '^share=' "$work/hang.out" | sed 's/^share=/  /'
grep '^notice=' "$work/hang.out" | grep 'in a row' | sed 's/^notice=/  /' || true
