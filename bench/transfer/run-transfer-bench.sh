#!/usr/bin/env bash
# Times updates through the real window against curl fetching the same files:
#   1. --files files holding --size-mb MB (model parts as OBJ8-like text, a few hundred textures;
#      gen-collection.py --text) from nginx on loopback into an empty folder: the program at 6 and
#      at 1 download at once, one sequential `curl -K`, `curl --parallel --parallel-max 6 -K` and
#      vireo-curlref (2 threads, 6 at once); the longest event-loop stall of the program's run and
#      the connections each client opened. Then the same over HTTPS, with the CPU (user + sys) of
#      the program and of the reference. Then both again with every process on two cores
#      (taskset -c 0,1) against curl --parallel.
#   2. --latency-files files of 2-60 KB from latencyserver.py (each answer 40 ms late):
#      the program at 6 at once against `curl --parallel --parallel-max 6`.
#   3. one file of --large-mb MB: the program against `curl | tee | md5sum`, and its peak memory.
# Figures only; it exits non-zero when something broke.
#   bench/transfer/run-transfer-bench.sh [--files 5000] [--size-mb 1160] [--latency-files 1000]
#       [--large-mb 2048] [--build DIR] [--work DIR] [--keep] [--qt 5|6] [--skip-two-cores]
set -euo pipefail

files=5000 size_mb=1160 latency_files=1000 large_mb=2048 qt=5 keep=no two_cores=yes
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../nginx-conf.sh
source "$source_dir/bench/nginx-conf.sh"
build=/tmp/vireo-transfer-bench-build work=""
while [[ $# -gt 0 ]]; do
    case $1 in
        --files) files=$2; shift 2 ;;
        --size-mb) size_mb=$2; shift 2 ;;
        --latency-files) latency_files=$2; shift 2 ;;
        --large-mb) large_mb=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --qt) qt=$2; shift 2 ;;
        --keep) keep=yes; shift ;;
        --skip-two-cores) two_cores=no; shift ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

log() { echo "[transfer-bench] $*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
for tool in cmake ninja curl nginx openssl python3; do command -v $tool >/dev/null || fail "$tool is needed"; done

[[ -n $work ]] || work=$(mktemp -d /tmp/vireo-transfer-bench-XXXXXX)
mkdir -p "$work"
chmod 755 "$work"
nginx_pid="" latency_pid=""
cleanup() {
    [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null || true
    [[ -n $latency_pid ]] && kill "$latency_pid" 2>/dev/null || true
    [[ $keep == yes ]] || rm -rf "$work"
}
trap cleanup EXIT

log "building in $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR="$qt" \
    -DVIREO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vireo-transfer-bench vireo-curlref >/dev/null
bench=$build/bench/transfer/vireo-transfer-bench
curlref=$build/bench/curlref/vireo-curlref

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.pem" 2>/dev/null || fail "no test certificate"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# $2 small files of 2-60 KB in $1/package, with their index files; their paths in $1/paths.
generate() {
    python3 - "$@" <<'PYTHON'
import hashlib, os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
folder = os.path.join(root, "package")
os.makedirs(folder, exist_ok=True)
sizes = [rng.randint(2 * 1024, 60 * 1024) for _ in range(count)]
index = ["0%Vireo transfer benchmark\n"]
packages = {}
for number, size in enumerate(sizes):
    packages.setdefault("Package %03d" % (number % max(1, count // 10)), []).append((number, size))
for name, entries in sorted(packages.items()):
    lines = []
    for number, size in entries:
        path = "%s/file %05d.obj" % (name, number)
        data = os.urandom(size)
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(data)
        lines.append("10%%%s%%%d%%%s%%\n" % (path, size, hashlib.md5(data).hexdigest()))
    index.append("11%%%s%%%d%%x%%1.0%%bench%%\n" % (name, sum(s for _, s in entries)))
    index.extend(lines)
with open(os.path.join(folder, "vireo-indexes.idx"), "w") as out:
    out.writelines(index)
open(os.path.join(folder, "vireo-indexes-for-delete.idx"), "w").close()
with open(os.path.join(root, "paths"), "w") as out:
    for line in index:
        if line.startswith("10%"):
            out.write(line.split("%")[1] + "\n")
PYTHON
}

curl_list() { # root base output-folder
    python3 - "$1" "$2" "$3" <<'PYTHON'
import sys, urllib.parse
root, base, output = sys.argv[1:4]
with open(root + "/paths") as paths, open(root + "/curl.K", "w") as out:
    for path in paths.read().split("\n"):
        if path:
            out.write('url = "%s%s"\noutput = "%s/%s"\n' % (base, urllib.parse.quote(path), output, path))
PYTHON
}

start_nginx() { # root
    local prefix=$work/nginx port tls_port
    port=$(free_port) tls_port=$(free_port)
    # One line per request with its connection's serial number: how many connections a client opened.
    write_nginx_conf "$prefix" "$port" "$1" 2 "log_format conns '\$connection \$uri'; access_log $prefix/access.log conns;" \
        "$tls_port" "$work/server.pem" "$work/server.key"
    access_log=$prefix/access.log
    nginx -c "$prefix/nginx.conf" -p "$prefix" -e "$prefix/error.log" || fail "nginx did not start"
    nginx_pid=$(cat "$prefix/nginx.pid")
    base=http://127.0.0.1:$port/package/
    tls_base=https://127.0.0.1:$tls_port/package/
    sleep 0.3
}

# The shell's own clock: a python3 started for each reading would add its start-up, a good part
# of a tenth of a second on a busy machine, to every figure measured here.
export LC_ALL=C
seconds() { echo "$EPOCHREALTIME"; }
elapsed() { local end=$EPOCHREALTIME; python3 -c "print('%.3f' % ($end - $1))"; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

# Every timed run starts with nothing left to write back from the one before: the kernel would
# otherwise throttle its writes while the last run's data goes to disk.
settle() { sync; }

program() { program_with -- "$@"; }
program_with() { # [pin...] -- base target downloads [cafile] -> prints key=value, and cpu=user+sys
    local pinned=()
    while [[ $1 != -- ]]; do pinned+=("$1"); shift; done
    shift
    rm -rf "$2"; mkdir -p "$2"; settle
    local timing
    timing=$( { time QT_QPA_PLATFORM=offscreen "${pinned[@]}" "$bench" "$@" >"$work/program.out" 2>"$work/program.err"; } 2>&1 ) ||
        { cat "$work/program.err" >&2; fail "the program's update did not succeed"; }
    cat "$work/program.out"
    echo "cpu=$(cpu_of "$timing")"
}

# "real user sys" as bash's time prints them with this format -> user + sys
export TIMEFORMAT="%R %U %S"
cpu_of() { python3 -c "import sys; r, u, s = sys.argv[1].split(); print('%.2f' % (float(u) + float(s)))" "$1"; }

value() { grep "^$1=" | cut -d= -f2; }

# The connections that carried files since the last call, from nginx's log, which starts afresh:
# the program's index run and information requests come first, on connections of their own that
# are closed before its update begins.
access_log=""
connections() {
    [[ -n $access_log && -f $access_log ]] || { echo 0; return; }
    awk '$2 !~ /vireo-(indexes|info)/ {print $1}' "$access_log" | sort -u | wc -l
    : >"$access_log"
}

# curl_paths ROOT: the paths of the files ROOT/package/vireo-indexes.idx lists, into ROOT/paths.
index_paths() {
    python3 - "$1" <<'PYTHON'
import sys
root = sys.argv[1]
with open(root + "/package/vireo-indexes.idx", encoding="utf-8") as index, open(root + "/paths", "w") as out:
    for line in index:
        if line.startswith("10%"):
            out.write(line.split("%")[1] + "\n")
PYTHON
}

# timed_curl NAME ARGS...: runs curl into an empty output folder; sets NAME to its seconds and
# NAME_conns to the connections it opened.
timed_curl() {
    local name=$1 start took; shift
    rm -rf "$work/curl-out"; settle; connections >/dev/null; start=$(seconds)
    "$@" || fail "curl did not succeed"
    took=$(elapsed "$start")
    printf -v "$name" %s "$took"
    printf -v "${name}_conns" %s "$(connections)"
}

# 1. Many files from nginx.
log "generating $files files, $size_mb MB (text model parts, textures of 2-8 MiB)"
python3 "$source_dir/bench/gen-collection.py" collection --out "$work/collection/package" --files "$files" \
    --size-gb "$(python3 -c "print($size_mb * 1e6 / 2**30)")" --text --texture-mb 2 8 >"$work/collection.txt"
index_paths "$work/collection"
chmod -R o+rX "$work"
start_nginx "$work/collection"
sync

# many_files LABEL HTTP_BASE TLS_BASE [taskset -c ...]: one round of every client, over http and https.
many_files() {
    local label=$1 http=$2 https=$3 pin=("${@:4}")
    curl_list "$work/collection" "$http" "$work/curl-out"
    timed_curl seq "${pin[@]}" curl -s -K "$work/collection/curl.K" --create-dirs
    timed_curl par "${pin[@]}" curl -s -S --no-progress-meter --parallel --parallel-max 6 -K "$work/collection/curl.K" --create-dirs
    rm -rf "$work/curl-out"; connections >/dev/null
    local outr ref ref_conns out6 n6 stall6 n6_conns out1 n1
    outr=$("${pin[@]}" "$curlref" --list "$work/collection/curl.K" --threads 2 --parallel 6) || fail "vireo-curlref did not succeed"
    ref=$(echo "$outr" | value seconds); ref_conns=$(connections)
    out6=$(program_pinned "$http" "$work/target" 6); n6=$(echo "$out6" | value update.seconds)
    stall6=$(echo "$out6" | value update.stall_max_ms); n6_conns=$(connections)
    out1=$(program_pinned "$http" "$work/target" 1); n1=$(echo "$out1" | value update.seconds); connections >/dev/null
    echo "$label: $files files, $size_mb MB, nginx on loopback"
    echo "  curl -K sequential:               $seq s"
    echo "  curl --parallel --parallel-max 6: $par s, $par_conns connections"
    echo "  vireo-curlref, 2 threads, 6:      $ref s, $ref_conns connections"
    echo "  program, 6 at once:               $n6 s  ($(ratio "$n6" "$par") x parallel curl, $(ratio "$n6" "$ref") x curlref; goal 0.9 x parallel curl), $n6_conns connections; stall max $stall6 ms"
    echo "  program, 1 at once:               $n1 s  ($(ratio "$n1" "$seq") x sequential curl)"
    curl_list "$work/collection" "$https" "$work/curl-out"
    timed_curl tseq "${pin[@]}" curl -s -k -K "$work/collection/curl.K" --create-dirs
    timed_curl tpar "${pin[@]}" curl -s -S -k --no-progress-meter --parallel --parallel-max 6 -K "$work/collection/curl.K" --create-dirs
    rm -rf "$work/curl-out"; connections >/dev/null
    local outtr tref tref_cpu tref_conns outt6 t6 t6_cpu t6_conns outt1 t1
    outtr=$("${pin[@]}" "$curlref" --list "$work/collection/curl.K" --threads 2 --parallel 6 --cacert "$work/server.pem") ||
        fail "vireo-curlref did not succeed"
    tref=$(echo "$outtr" | value seconds); tref_cpu=$(echo "$outtr" | value cpu_seconds); tref_conns=$(connections)
    outt6=$(program_pinned "$https" "$work/target" 6 "$work/server.pem"); t6=$(echo "$outt6" | value update.seconds)
    t6_cpu=$(echo "$outt6" | value cpu); t6_conns=$(connections)
    outt1=$(program_pinned "$https" "$work/target" 1 "$work/server.pem"); t1=$(echo "$outt1" | value update.seconds)
    connections >/dev/null
    echo "  https:"
    echo "  curl -K sequential:               $tseq s"
    echo "  curl --parallel --parallel-max 6: $tpar s, $tpar_conns connections"
    echo "  vireo-curlref, 2 threads, 6:      $tref s, cpu $tref_cpu s, $tref_conns connections"
    echo "  program, 6 at once:               $t6 s  ($(ratio "$t6" "$tref") x curlref, goal 1.05; $(ratio "$t6" "$tpar") x parallel curl), cpu $t6_cpu s ($(ratio "$t6_cpu" "$tref_cpu") x curlref, goal 1.3), $t6_conns connections"
    echo "  program, 1 at once:               $t1 s  ($(ratio "$t1" "$tseq") x sequential curl, goal 1.15)"
    rm -rf "$work/target" "$work/curl-out"
}
# The program under many_files' own pin (bash's scoping lets it see the caller's `pin`).
program_pinned() { program_with "${pin[@]}" -- "$@"; }
many_files "many files" "$base" "$tls_base"
[[ $two_cores == yes ]] && many_files "two cores (taskset -c 0,1 for every client)" "$base" "$tls_base" taskset -c 0,1
kill "$nginx_pid"; nginx_pid=""; access_log=""

# 2. Small files behind a 40 ms delay.
log "generating $latency_files small files"
generate "$work/latency" "$latency_files"
chmod -R o+rX "$work"
port=$(free_port)
python3 "$source_dir/bench/transfer/latencyserver.py" "$work/latency" "$port" 40 &
latency_pid=$!
sleep 0.5
base=http://127.0.0.1:$port/package/
# The server must serve eight clients at once at full rate: 80 answers at 8 at once take about
# ten delays, not eighty.
head -80 "$work/latency/paths" > "$work/latency/paths80"
python3 - "$work/latency" "$base" <<'PYTHON'
import sys, urllib.parse
root, base = sys.argv[1:3]
with open(root + "/paths80") as paths, open(root + "/check.K", "w") as out:
    for path in paths.read().split("\n"):
        if path:
            out.write('url = "%s%s"\noutput = "/dev/null"\n' % (base, urllib.parse.quote(path)))
PYTHON
# Immediate: curl would otherwise wait for its first answer to learn whether it can multiplex.
# The best of three, so that one slow moment of a shared machine does not fail the run.
check8=""
for attempt in 1 2 3; do
    start=$(seconds)
    curl -s --no-progress-meter --parallel --parallel-immediate --parallel-max 8 -K "$work/latency/check.K"
    took=$(elapsed "$start")
    if [[ -z $check8 ]] || python3 -c "import sys; sys.exit(not $took < $check8)"; then check8=$took; fi
done
python3 -c "import sys; sys.exit(not $check8 < 0.6)" ||
    fail "the latency server is too slow: 80 answers at 8 at once took $check8 s (goal 0.4 s, limit 0.6 s)"
curl_list "$work/latency" "$base" "$work/curl-out"
rm -rf "$work/curl-out"; settle; start=$(seconds)
curl -s -S --no-progress-meter --parallel --parallel-max 6 -K "$work/latency/curl.K" --create-dirs; lat_curl=$(elapsed "$start")
rm -rf "$work/curl-out"
outl=$(program "$base" "$work/target" 6); lat6=$(echo "$outl" | value update.seconds)
rm -rf "$work/target"
kill "$latency_pid"; latency_pid=""
echo "latency: $latency_files files of 2-60 KB, each answer 40 ms late"
echo "  server check: 80 answers at 8 at once in $check8 s (10 delays = 0.4 s)"
echo "  curl --parallel --parallel-max 6: $lat_curl s"
echo "  program, 6 at once:               $lat6 s  ($(ratio "$lat6" "$lat_curl") x; goal 1.25)"

# 3. One large file.
log "generating one file of $large_mb MB"
mkdir -p "$work/large/package/Large"
python3 - "$work/large" "$large_mb" <<'PYTHON'
import hashlib, os, sys
root, megabytes = sys.argv[1], int(sys.argv[2])
path = os.path.join(root, "package/Large/large.bin")
digest = hashlib.md5()
with open(path, "wb") as out:
    chunk = os.urandom(1 << 20)
    for i in range(megabytes):
        block = chunk[i % 97:] + chunk[:i % 97]
        out.write(block)
        digest.update(block)
size = megabytes << 20
with open(os.path.join(root, "package/vireo-indexes.idx"), "w") as out:
    out.write("0%%large\n11%%Large%%%d%%x%%1.0%%bench%%\n10%%Large/large.bin%%%d%%%s%%\n" % (size, size, digest.hexdigest()))
open(os.path.join(root, "package/vireo-indexes-for-delete.idx"), "w").close()
PYTHON
chmod -R o+rX "$work"
start_nginx "$work/large"
# curl writing the file and md5sum hashing it as it arrives: the work the program does.
settle; start=$(seconds)
curl -s "${base}Large/large.bin" | tee "$work/large-curl.bin" | md5sum >/dev/null; large_curl=$(elapsed "$start")
rm -f "$work/large-curl.bin"
outg=$(program "$base" "$work/target" 6); large_prog=$(echo "$outg" | value update.seconds)
large_rss=$(echo "$outg" | value update.peak_rss_kib)
rm -rf "$work/target"
echo "one file of $large_mb MB"
echo "  curl | tee | md5sum: $large_curl s"
echo "  program:             $large_prog s  ($(ratio "$large_prog" "$large_curl") x; goal 1.1), peak memory $((large_rss / 1024)) MB (goal 100, index run included)"
