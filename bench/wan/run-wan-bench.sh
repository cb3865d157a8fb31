#!/usr/bin/env bash
# Downloads through an emulated wide-area link: nginx in one network namespace, the clients in
# another, between them a vde hub and one wirefilter per direction (rate cap, delay, loss).
# Under each congestion control of the server's route it times, over http:
#   curl --parallel --parallel-max N [--compressed], vireo-curlref, the program (window driver)
# and over https with HTTP/2 offered: curl --http2 --parallel, vireo-curlref --http2 (64 streams
# a connection), the program; and prints seconds, CPU, bytes on the wire and connections opened.
# Figures only; it exits non-zero when something broke.
#   bench/wan/run-wan-bench.sh [--files 600] [--size-gb 0.055] [--texture-mb "1 4"] [--downloads 6] [--rate 50000000]
#       [--delay 40] [--loss 0.2] [--precompress] [--cc "bbr cubic"] [--repeat 1] [--skip-program]
#       [--build DIR] [--work DIR] [--keep] [--qt 5|6]
set -euo pipefail

files=600 size_gb=0.055 texture_mb="1 4" downloads=6 rate=50000000 delay=40 loss=0.2 precompress=no
controls="bbr cubic" repeat=1 program=yes qt=5 keep=no build=/tmp/vireo-wan-bench-build work=""
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
while [[ $# -gt 0 ]]; do
    case $1 in
        --files) files=$2; shift 2 ;;
        --size-gb) size_gb=$2; shift 2 ;;
        --texture-mb) texture_mb=$2; shift 2 ;;
        --downloads) downloads=$2; shift 2 ;;
        --rate) rate=$2; shift 2 ;;
        --delay) delay=$2; shift 2 ;;
        --loss) loss=$2; shift 2 ;;
        --precompress) precompress=yes; shift ;;
        --cc) controls=$2; shift 2 ;;
        --repeat) repeat=$2; shift 2 ;;
        --skip-program) program=no; shift ;;
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --qt) qt=$2; shift 2 ;;
        --keep) keep=yes; shift ;;
        -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

log() { echo "[wan-bench] $*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
[[ $(id -u) == 0 ]] || fail "network namespaces need root"
command -v wirefilter >/dev/null || apt-get install -y vde2 >/dev/null || fail "vde2 could not be installed"
for tool in cmake ninja curl nginx openssl python3 gzip taskset ip; do
    command -v $tool >/dev/null || fail "$tool is needed"
done

# The link's two ends; no other address is ever used.
server_ns=vireo-wan-srv client_ns=vireo-wan-cli server_ip=10.77.0.1 client_ip=10.77.0.2
[[ -n $work ]] || work=$(mktemp -d /tmp/vireo-wan-bench-XXXXXX)
mkdir -p "$work"
chmod 755 "$work"
link=$work/link
nginx_pid=""

in_server() { ip netns exec "$server_ns" "$@"; }
in_client() { ip netns exec "$client_ns" taskset -c "${VIREO_BENCH_CPUS:-6-14}" "$@"; }

stop_pidfile() { [[ -s $1 ]] && kill "$(cat "$1")" 2>/dev/null; rm -f "$1"; }
cleanup() {
    set +e
    [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null && sleep 0.3
    for process in wfdown wfup hub-server hub-client; do stop_pidfile "$link/$process.pid"; done
    sleep 0.3
    ip netns del "$server_ns" 2>/dev/null
    ip netns del "$client_ns" 2>/dev/null
    [[ $keep == yes ]] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wirefilter <name> <plugs> <LR|RL>: one direction of the link. -b is bytes per second.
wirefilter_for() {
    ip netns exec "$client_ns" wirefilter --daemon --pidfile "$link/$1.pid" -M "$link/$1.mgmt" -v "$2" \
        -d "$3$delay" -b "$3$((rate / 8))" -l "$3$loss" </dev/null >"$link/$1.log" 2>&1
}
mac_of() { ip -n "$1" -br link show "$2" | awk '{print $3}'; }

link_up() {
    ip netns list | grep -qE "^($server_ns|$client_ns)( |$)" && fail "namespace $server_ns or $client_ns exists already"
    mkdir -p "$link"
    ip netns add "$server_ns"
    ip netns add "$client_ns"
    # Taps made here outlive the vde processes that would otherwise take them down with them.
    ip -n "$server_ns" tuntap add dev s0 mode tap
    ip -n "$client_ns" tuntap add dev c0 mode tap
    ip -n "$server_ns" addr add $server_ip/24 dev s0
    ip -n "$client_ns" addr add $client_ip/24 dev c0
    for namespace in "$server_ns" "$client_ns"; do ip -n "$namespace" link set lo up; done
    ip -n "$server_ns" link set s0 mtu 1500 up
    ip -n "$client_ns" link set c0 mtu 1500 up
    # ARP crosses the delay too: without these the first connection pays an extra round trip.
    ip -n "$server_ns" neigh replace $client_ip lladdr "$(mac_of "$client_ns" c0)" dev s0
    ip -n "$client_ns" neigh replace $server_ip lladdr "$(mac_of "$server_ns" s0)" dev c0
    ip netns exec "$server_ns" vde_switch --daemon --hub --tap s0 --sock "$link/sw" \
        --pidfile "$link/hub-server.pid" </dev/null >"$link/sw.log" 2>&1
    ip netns exec "$client_ns" vde_switch --daemon --hub --sock "$link/sw2" \
        --pidfile "$link/hub-client.pid" </dev/null >"$link/sw2.log" 2>&1
    # One filter per direction, so that ACKs do not queue behind the data. -v splits at the
    # first ':', hence the switch path on the left.
    wirefilter_for wfdown "$link/sw:$link/sw2" LR
    wirefilter_for wfup "$link/sw2:tap://c0" RL
    for _ in $(seq 50); do [[ -s $link/wfdown.pid && -s $link/wfup.pid ]] && break; sleep 0.1; done
    [[ -s $link/wfdown.pid && -s $link/wfup.pid ]] || fail "the wirefilters did not start"
}

log "building in $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR="$qt" >/dev/null
targets=(vireo-curlref)
[[ $program == yes ]] && targets+=(vireo-transfer-bench)
cmake --build "$build" --target "${targets[@]}" >/dev/null
curlref=$build/bench/curlref/vireo-curlref
bench=$build/bench/transfer/vireo-transfer-bench

log "generating $files files, $size_gb GiB"
served=$work/www/package
python3 "$source_dir/bench/gen-collection.py" collection --out "$served" --files "$files" --size-gb "$size_gb" \
    --text --texture-mb $texture_mb >"$work/collection.txt"
if [[ $precompress == yes ]]; then
    # gzip_static sends the twin when the client takes gzip; -n keeps them the same from run to run.
    find "$served" -type f ! -name '*.gz' ! -name '.*' -print0 | xargs -0 -P 8 -n 50 gzip -k -n -6 -f
fi
chmod -R o+rX "$work"

# What the link has to carry at least: every file as the smaller of it and its gzip twin.
payload=$(python3 - "$served" "$precompress" <<'PYTHON'
import os, sys
root, twins = sys.argv[1], sys.argv[2] == "yes"
total = 0
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(".gz") or name.startswith("."):
            continue
        path = os.path.join(folder, name)
        size = os.path.getsize(path)
        if twins and os.path.exists(path + ".gz"):
            size = min(size, os.path.getsize(path + ".gz"))
        total += size
print(total)
PYTHON
)

log "making test certificates"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vireo WAN bench CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=$server_ip" -keyout "$work/server.key" \
    -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:%s\nbasicConstraints=CA:FALSE\n' $server_ip >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
    -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

start_nginx() {
    local prefix=$work/nginx compression=""
    [[ $precompress == yes ]] && compression="gzip_static on;"
    mkdir -p "$prefix"
    cat >"$prefix/nginx.conf" <<CONF
worker_processes 2;
daemon on;
pid $prefix/nginx.pid;
error_log $prefix/error.log warn;
events { worker_connections 1024; }
http {
    default_type application/octet-stream;
    log_format wan '\$connection \$bytes_sent \$status \$uri';
    access_log $prefix/access.log wan;
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 120s;
    keepalive_requests 1000000;
    http2_max_concurrent_streams 128;
    $compression
    client_body_temp_path $prefix/body;
    proxy_temp_path $prefix/proxy;
    fastcgi_temp_path $prefix/fastcgi;
    uwsgi_temp_path $prefix/uwsgi;
    scgi_temp_path $prefix/scgi;
    server {
        listen $server_ip:80;
        listen $server_ip:443 ssl http2;
        ssl_certificate $work/server.pem;
        ssl_certificate_key $work/server.key;
        root $work/www;
    }
}
CONF
    in_server nginx -c "$prefix/nginx.conf" -p "$prefix" -e "$prefix/error.log" || fail "nginx did not start"
    nginx_pid=$(cat "$prefix/nginx.pid")
}

# curl's list of every file of the index, for a base URL, into an output folder.
curl_list() { # base output list
    python3 - "$served/vireo-indexes.idx" "$1" "$2" >"$3" <<'PYTHON'
import sys, urllib.parse
index, base, output = sys.argv[1:4]
for line in open(index):
    fields = line.rstrip("\n").split("%")
    if fields[0] == "10":
        print('url = "%s%s"\noutput = "%s/%s"' % (base, urllib.parse.quote(fields[1]), output, fields[1]))
PYTHON
}

export LC_ALL=C TIMEFORMAT="%R %U %S"
wire_bytes() { # everything both taps sent: data one way, ACKs and requests the other
    local sent received
    sent=$(ip netns exec "$server_ns" cat /sys/class/net/s0/statistics/tx_bytes)
    received=$(ip netns exec "$client_ns" cat /sys/class/net/c0/statistics/tx_bytes)
    echo $((sent + received))
}
log_lines() { wc -l <"$work/nginx/access.log"; }

# measure <name> <command...>: one timed run (CPU, bytes and connections of the program's run
# include its index step); appends "name seconds cpu wire connections" to
# $work/runs. The command must leave the downloaded files in $work/out.
measure() {
    local name=$1 lines_before wire_before timing
    shift
    rm -rf "$work/out"; mkdir -p "$work/out"; sync
    lines_before=$(log_lines) wire_before=$(wire_bytes)
    timing=$( { time "$@" >"$work/last.out" 2>"$work/last.err"; } 2>&1 ) ||
        { cat "$work/last.err" "$work/last.out" >&2; fail "$name did not succeed"; }
    sleep 0.5 # the last ACKs and the log line
    local got
    got=$(find "$work/out" -type f | wc -l)
    [[ $got -ge $files ]] || fail "$name left $got files of $files"
    read -r real user sys <<<"$timing"
    # The window driver indexes first; its own clock times the update alone.
    real=$(sed -n 's/^update.seconds=//p' "$work/last.out" | grep . || echo "$real")
    local connections requests
    # Those that carried the files: the window driver's index run and information requests come
    # before its update, on connections of their own that are closed by then.
    connections=$(tail -n +$((lines_before + 1)) "$work/nginx/access.log" |
        awk '$4 !~ /vireo-(indexes|info)/ {print $1}' | sort -u | wc -l)
    requests=$(( $(log_lines) - lines_before ))
    echo "$name $real $(python3 -c "print('%.2f' % ($user + $sys))") $(( $(wire_bytes) - wire_before )) $connections $requests" \
        >>"$work/runs"
    log "$name: $real s, $connections connections, $requests requests"
}

run_clients() { # congestion control
    local cc=$1 http=http://$server_ip/package/ https=https://$server_ip/package/ compressed=()
    [[ $precompress == yes ]] && compressed=(--compressed)
    curl_list "$http" "$work/out" "$work/http.K"
    curl_list "$https" "$work/out" "$work/https.K"
    measure "$cc:http:curl" in_client curl -s -S --parallel --parallel-max "$downloads" "${compressed[@]}" \
        --create-dirs -K "$work/http.K"
    measure "$cc:http:curlref" in_client "$curlref" --list "$work/http.K" --threads 2 --parallel "$downloads" \
        "${compressed[@]}"
    [[ $program == yes ]] && measure "$cc:http:program" in_client env QT_QPA_PLATFORM=offscreen \
        "$bench" "$http" "$work/out" "$downloads"
    measure "$cc:https:curl-h2" in_client curl -s -S --http2 --cacert "$work/ca.pem" --parallel \
        --parallel-max "$downloads" "${compressed[@]}" --create-dirs -K "$work/https.K"
    measure "$cc:https:curlref-h2" in_client "$curlref" --list "$work/https.K" --threads 2 --parallel "$downloads" \
        --http2 --streams 64 --cacert "$work/ca.pem" "${compressed[@]}"
    [[ $program == yes ]] && measure "$cc:https:program" in_client env QT_QPA_PLATFORM=offscreen \
        "$bench" "$https" "$work/out" "$downloads" "$work/ca.pem"
    return 0
}

log "bringing the link up: $rate bit/s, $delay ms each way, $loss % loss"
link_up
start_nginx
in_client curl -s -S -o /dev/null --max-time 10 "http://$server_ip/package/vireo-indexes.idx" ||
    fail "nginx cannot be reached through the link"
: >"$work/runs"
for cc in $controls; do
    ip -n "$server_ns" route replace 10.77.0.0/24 dev s0 congctl "$cc"
    for _ in $(seq "$repeat"); do run_clients "$cc"; done
done

python3 - "$work/runs" "$payload" "$rate" <<'PYTHON'
import collections, statistics, sys
runs, payload, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
figures = collections.defaultdict(list)
for line in open(runs):
    name, *values = line.split()
    figures[name].append([float(value) for value in values])
median = {name: [statistics.median(column) for column in zip(*rows)] for name, rows in figures.items()}
limit = payload * 8 / rate
print(f"link limit: {payload / 1e6:.1f} MB to carry / {rate / 1e6:g} Mbit/s = {limit:.1f} s")
print(f"{'run':28} {'seconds':>8} {'x curl':>7} {'x limit':>8} {'cpu s':>6} {'wire MB':>8} {'x curl':>7} {'conns':>6} {'requests':>8}")
for name, (seconds, cpu, wire, connections, requests) in median.items():
    control, scheme, _ = name.split(":")
    curl = median.get(f"{control}:{scheme}:" + ("curl" if scheme == "http" else "curl-h2"))
    print(f"{name:28} {seconds:8.2f} {seconds / curl[0]:7.2f} {seconds / limit:8.2f} {cpu:6.2f} "
          f"{wire / 1e6:8.1f} {wire / curl[2]:7.2f} {connections:6.0f} {requests:8.0f}")
print(f"medians of {len(next(iter(figures.values())))} run(s) each")
PYTHON
