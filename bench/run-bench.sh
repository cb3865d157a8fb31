#!/usr/bin/env bash
# Benchmarks of Vireo-Updater's index and update runs, each against command-line tools doing the
# same work in the same run: md5sum and openssl for the check of an installed collection, curl
# over one connection for the download of a collection, and the peak memory of a single 2 GiB
# download. Figures are information: the exit status is non-zero only when something broke.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
# shellcheck source=nginx-conf.sh
source "$bench_dir/nginx-conf.sh"

files=20000
size_gb=2
update_files=5000
update_gb=1
large_gb=2
repeat=3
timeout=1800
update_budget=120
seed=1
qt=5
build_dir=""
work=""
keep=0
work_is_ours=0
skip_index=0
skip_update=0
skip_scale=0
scale_files=100000
scale_packages=5000
cores=$(nproc)

usage() {
    cat <<EOF
Usage: $0 [options]
  --files N          files of the generated collection (default $files)
  --size-gb G        its total size in GiB (default $size_gb)
  --update-files N   files to download in the update benchmark, at least (default $update_files)
  --update-gb G      GiB to download in the update benchmark, at least (default $update_gb)
  --large-gb G       size of the single-file download in GiB (default $large_gb)
  --repeat R         timed repetitions of each comparison; medians are reported (default $repeat)
  --timeout S        seconds each run of the program may take before it counts as broken
                     (default $timeout)
  --seed S           seed of the generated content (default $seed)
  --qt 5|6           Qt major version to build against (default $qt)
  --build-dir DIR    build folder (default \${TMPDIR:-/tmp}/vireo-bench-build-qt<5|6>)
  --work DIR         folder for generated data; collections already in it are reused
                     (default: a new /tmp/vireo-bench-XXXXXX)
  --keep             keep the generated collections (downloads are always removed)
  --skip-index       skip the index benchmark
  --skip-update      skip the update and single-file benchmarks
  --skip-scale       skip the large-collection benchmark (index run and choice of downloads)
  --scale-files N    files of the large collection (default $scale_files)
  --scale-packages N its packages (default $scale_packages)
EOF
}

while (($#)); do
    case $1 in
    --files) files=$2; shift ;;
    --size-gb) size_gb=$2; shift ;;
    --update-files) update_files=$2; shift ;;
    --update-gb) update_gb=$2; shift ;;
    --large-gb) large_gb=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    --timeout) timeout=$2; shift ;;
    --seed) seed=$2; shift ;;
    --qt) qt=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --work) work=$2; shift ;;
    --keep) keep=1 ;;
    --skip-index) skip_index=1 ;;
    --skip-update) skip_update=1 ;;
    --skip-scale) skip_scale=1 ;;
    --scale-files) scale_files=$2; shift ;;
    --scale-packages) scale_packages=$2; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
    shift
done
build_dir=${build_dir:-${TMPDIR:-/tmp}/vireo-bench-build-qt$qt}

log() { printf '[%(%H:%M:%S)T] %s\n' -1 "$*" >&2; }
fail() { log "FAILED: $*"; exit 1; }
now_ns() { date +%s%N; }
seconds_since() { awk -v start="$1" -v end="$(now_ns)" 'BEGIN { printf "%.3f", (end - start) / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
goal() { if at_most "$1" "$2"; then echo "met"; else echo "NOT met"; fi; }
median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
megabytes() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib * 1024 / 1e6 }'; }
gibibytes() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1073741824 }'; }
throughput() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", (s > 0 ? b / s / 1e6 : 0) }'; }
# The value of KEY in a key=value file.
value() { sed -n "s/^$1=//p" "$2" | head -n 1; }

# --- build ------------------------------------------------------------------------------------

build_driver() {
    log "Building vireo-bench (Release, Qt $qt) in $build_dir"
    if [[ ! -f $build_dir/CMakeCache.txt ]]; then
        cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DVIREO_QT_MAJOR="$qt" -DVIREO_BUILD_BENCH=ON >"$build_dir.configure.log" 2>&1 ||
            { cat "$build_dir.configure.log" >&2; fail "configure"; }
    fi
    cmake --build "$build_dir" --target vireo-bench >"$build_dir.build.log" 2>&1 ||
        { tail -n 40 "$build_dir.build.log" >&2; fail "build"; }
    driver=$build_dir/bench/vireo-bench
}

# --- work folder and server -------------------------------------------------------------------

# nginx's workers run as another user: every folder on the way to the served files must be
# readable by all.
make_work_folder() {
    if [[ -z $work ]]; then
        work=$(mktemp -d /tmp/vireo-bench-XXXXXX)
        work_is_ours=1
    fi
    mkdir -p "$work/www" "$work/nginx"
    chmod 755 "$work" "$work/www"
    log "Work folder: $work"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_nginx() {
    port=$(free_port)
    local prefix=$work/nginx
    access_log=$prefix/access.log
    : >"$access_log"
    write_nginx_conf "$prefix" "$port" "$work/www" 1 \
        "log_format bench '\$connection \$connection_requests \$status \$body_bytes_sent \"\$request\"'; access_log $access_log bench;"
    nginx -c "$prefix/nginx.conf" -p "$prefix" -e "$prefix/error.log" || fail "nginx did not start"
    nginx_pid=$(cat "$prefix/nginx.pid")
    for _ in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:$port/" && break
        sleep 0.1
    done
    base_url=http://127.0.0.1:$port
    log "nginx (pid $nginx_pid) serves $work/www on $base_url"
}

stop_nginx() {
    [[ -n ${nginx_pid:-} ]] || return 0
    kill "$nginx_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.1
    done
    nginx_pid=""
}

cleanup() {
    stop_nginx
    [[ -n $work && -d $work ]] || return 0
    rm -rf "$work/installed" "$work/downloads"
    if ((keep)); then
        log "Generated data kept in $work"
    elif ((work_is_ours)); then
        rm -rf "$work"
    else
        rm -rf "$work/www" "$work/nginx"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Requests for package files (not index or information files) in the access log after line FROM.
file_requests_since() { tail -n +"$(($1 + 1))" "$access_log" | grep -v -e 'vireo-indexes' -e 'vireo-info.info' || true; }
# Distinct connections that carried them, and their count.
connections_since() { file_requests_since "$1" | awk '{ c[$1] = 1 } END { print length(c) }'; }
requests_since() { file_requests_since "$1" | wc -l; }
log_lines() { wc -l <"$access_log"; }

# --- collections ------------------------------------------------------------------------------

generate() {
    log "Generating: $*"
    python3 "$bench_dir/gen-collection.py" "$@" >"$work/generated.txt" || fail "generator"
    cat "$work/generated.txt"
}

# The files an index lists, relative to the collection folder, NUL-separated, in index order.
listed_files() { awk -F'%' '$1 == "10" { print $2 }' "$1" | tr '\n' '\0'; }

warm_cache() { (cd "$1" && xargs -0 cat <"$2" >/dev/null); }

# A copy made a moment ago is, to the stat cache, a set of files that may still be changing in the
# same timestamp tick, and is read again by the next check; a user's collection is older than that.
age_files() { find "$1" -type f -exec touch -m -d '1 hour ago' {} +; }

# Longest argument list one process may get, so that each tool runs as one process.
max_chars=$(xargs --show-limits </dev/null 2>&1 | sed -n 's/^Maximum length of command we could actually use: //p')

# Runs one tool over every listed file, sequentially, as one process when the list fits.
hash_files() {
    local folder=$1 list=$2 output=$3
    shift 3
    (cd "$folder" && xargs -0 -s "$max_chars" "$@" <"$list" >"$output")
}

# Every line of md5sum's output names a file and the digest the index lists for it.
md5sum_matches_index() {
    awk -F'%' 'NR == FNR { if ($1 == "10") listed[$2] = $4; next }
               { path = substr($0, 35); if (listed[path] != substr($0, 1, 32)) bad++; seen++ }
               END { exit !(bad == 0 && seen == length(listed)) }' "$1" "$2"
}

# --- the program ------------------------------------------------------------------------------

# Runs the driver with its output in FILE; the driver's status tells whether every run ended well.
# With cpus=LIST in the environment it runs on those processors only.
run_program() {
    local output=$1 pin=()
    shift
    [[ -n ${cpus:-} ]] && pin=(taskset -c "$cpus")
    "${pin[@]}" "$driver" --timeout "$timeout" "$@" >"$output" 2>"$output.stderr" || {
        cat "$output" "$output.stderr" >&2
        fail "vireo-bench $*"
    }
}

expect_value() {
    local key=$1 expected=$2 file=$3
    [[ $(value "$key" "$file") == "$expected"* ]] ||
        { cat "$file" >&2; fail "$key is '$(value "$key" "$file")', expected '$expected...'"; }
}

# --- index benchmark --------------------------------------------------------------------------

index_benchmark() {
    generate collection --out "$work/www/collection" --files "$files" --size-gb "$size_gb" --seed "$seed"
    index_files=$(value files "$work/generated.txt")
    index_packages=$(value packages "$work/generated.txt")
    index_bytes=$(value bytes "$work/generated.txt")
    index_largest=$(value largest "$work/generated.txt")

    local installed=$work/installed list=$work/index.list
    log "Installing a copy of the collection in $installed"
    rm -rf "$installed"
    cp -r "$work/www/collection" "$installed"
    age_files "$installed"
    listed_files "$installed/vireo-indexes.idx" >"$list"
    log "Warming the page cache"
    warm_cache "$installed" "$list"
    warm_cache "$installed" "$list"

    local program=() second=() pinned=() openssl=() md5=() parallel=() walk=() start
    for run in $(seq "$repeat"); do
        log "Index run $run/$repeat: vireo-updater (first and second check, and on 2 cores), openssl, md5sum, find"
        # A new profile each time: the first index run finds no stat cache, the second a warm one.
        run_program "$work/index-run.txt" --index-runs 2 --server "$base_url/collection/" --target "$installed"
        expect_value index.result "Congratulations!" "$work/index-run.txt"
        expect_value index2.result "Congratulations!" "$work/index-run.txt"
        program+=("$(value index.seconds "$work/index-run.txt")")
        second+=("$(value index2.seconds "$work/index-run.txt")")
        index_peak_kib=$(value index2.peak_rss_kib "$work/index-run.txt")
        index_stall=$(awk -v a="$(value index.stall_max_ms "$work/index-run.txt")" -v b="${index_stall:-0}" \
            'BEGIN { print (a > b ? a : b) }')
        index_stall2=$(awk -v a="$(value index2.stall_max_ms "$work/index-run.txt")" -v b="${index_stall2:-0}" \
            'BEGIN { print (a > b ? a : b) }')
        index_stall_end=$(awk -v a="$(value index.stall_after_end_ms "$work/index-run.txt")" -v b="${index_stall_end:-0}" \
            'BEGIN { print (a > b ? a : b) }')

        cpus=0,1 run_program "$work/index-pinned.txt" --server "$base_url/collection/" --target "$installed"
        expect_value index.result "Congratulations!" "$work/index-pinned.txt"
        pinned+=("$(value index.seconds "$work/index-pinned.txt")")

        start=$(now_ns)
        hash_files "$installed" "$list" /dev/null openssl dgst -md5
        openssl+=("$(seconds_since "$start")")

        start=$(now_ns)
        hash_files "$installed" "$list" "$work/md5sum.txt" md5sum
        md5+=("$(seconds_since "$start")")
        md5sum_matches_index "$installed/vireo-indexes.idx" "$work/md5sum.txt" ||
            fail "md5sum does not agree with the generated index"

        start=$(now_ns)
        (cd "$installed" && xargs -0 -P "$cores" -n 64 md5sum <"$list" >/dev/null)
        parallel+=("$(seconds_since "$start")")

        start=$(now_ns)
        (cd "$installed" && find . -type f -printf '%s %T@ %i\n' >/dev/null)
        walk+=("$(seconds_since "$start")")
        log "  program ${program[-1]} s (second ${second[-1]} s, 2 cores ${pinned[-1]} s), openssl ${openssl[-1]} s," \
            "md5sum ${md5[-1]} s, md5sum x$cores ${parallel[-1]} s, find ${walk[-1]} s"
    done
    index_program=$(median "${program[@]}")
    index_second=$(median "${second[@]}")
    index_pinned=$(median "${pinned[@]}")
    index_openssl=$(median "${openssl[@]}")
    index_md5sum=$(median "${md5[@]}")
    index_parallel=$(median "${parallel[@]}")
    index_find=$(median "${walk[@]}")
    index_all="first ${program[*]} | second ${second[*]} | 2 cores ${pinned[*]} | openssl ${openssl[*]} | md5sum ${md5[*]} | md5sum x$cores ${parallel[*]} | find ${walk[*]}"
    rm -rf "$installed"
}

# --- update benchmark -------------------------------------------------------------------------

curl_config() {
    local index=$1 url=$2 output=$3
    echo "create-dirs"
    echo "fail"
    awk -F'%' -v url="$url" -v out="$output" \
        '$1 == "10" { printf "url = \"%s%s\"\noutput = \"%s/%s\"\n", url, $2, out, $2 }' "$index"
}

# Downloads every file of the collection at URL with one curl process; prints the seconds.
curl_download() {
    local index=$1 url=$2 output=$3 start
    curl_config "$index" "$url" "$output" >"$work/curl.config"
    sync
    start=$(now_ns)
    curl -s -K "$work/curl.config" || fail "curl"
    seconds_since "$start"
}

downloaded_count() { find "$1" -type f ! -name '*.part' | wc -l; }

update_benchmark() {
    [[ -d $work/www/collection ]] ||
        generate collection --out "$work/www/collection" --files "$files" --size-gb "$size_gb" --seed "$seed"
    generate subset --source "$work/www/collection" --out "$work/www/subset" \
        --min-files "$update_files" --min-gb "$update_gb"
    update_count=$(value files "$work/generated.txt")
    update_bytes=$(value bytes "$work/generated.txt")
    local published=$work/www/collection index=$work/www/subset/vireo-indexes.idx
    local target=$work/downloads/program fetched=$work/downloads/curl
    listed_files "$index" >"$work/update.list"
    warm_cache "$published" "$work/update.list"

    local program=() curls=() lines started=$SECONDS
    for run in $(seq "$repeat"); do
        if ((run > 1 && SECONDS - started > update_budget)); then
            log "No more update runs: $((SECONDS - started)) s spent, the budget is $update_budget s"
            break
        fi
        log "Update run $run/$repeat: vireo-updater, curl"
        rm -rf "$target" "$fetched"
        mkdir -p "$target"
        sync
        lines=$(log_lines)
        run_program "$work/update-run.txt" --update --server "$base_url/subset/" --target "$target"
        update_connections=$(connections_since "$lines")
        expect_value update.result "Updating process is successfully done!" "$work/update-run.txt"
        expect_value reindex.result "Congratulations!" "$work/update-run.txt"
        (($(downloaded_count "$target") == update_count)) || fail "the program did not place every file"
        program+=("$(value update.seconds "$work/update-run.txt")")
        update_peak_kib=$(value update.peak_rss_kib "$work/update-run.txt")
        update_reindex=$(value reindex.seconds "$work/update-run.txt")
        update_stall=$(awk -v a="$(value update.stall_max_ms "$work/update-run.txt")" -v b="${update_stall:-0}" \
            'BEGIN { print (a > b ? a : b) }')
        rm -rf "$target"

        lines=$(log_lines)
        curls+=("$(curl_download "$index" "$base_url/subset/" "$fetched")")
        curl_connections=$(connections_since "$lines")
        (($(requests_since "$lines") == update_count)) || fail "curl did not fetch every file"
        (($(downloaded_count "$fetched") == update_count)) || fail "curl did not write every file"
        rm -rf "$fetched"
        log "  program ${program[-1]} s, curl ${curls[-1]} s"
    done
    update_program=$(median "${program[@]}")
    update_curl=$(median "${curls[@]}")
    update_all="program ${program[*]} | curl ${curls[*]}"
}

large_benchmark() {
    if ((!keep)); then
        rm -rf "$work/www/collection" "$work/www/subset"
    fi
    generate large --out "$work/www/large" --size-gb "$large_gb" --seed "$seed"
    large_bytes=$(value bytes "$work/generated.txt")
    local index=$work/www/large/vireo-indexes.idx target=$work/downloads/program
    listed_files "$index" >"$work/large.list"
    warm_cache "$work/www/large" "$work/large.list"

    log "Single-file download: vireo-updater, curl"
    rm -rf "$work/downloads"
    mkdir -p "$target"
    sync
    run_program "$work/large-run.txt" --update --server "$base_url/large/" --target "$target"
    expect_value update.result "Updating process is successfully done!" "$work/large-run.txt"
    expect_value reindex.result "Congratulations!" "$work/large-run.txt"
    large_program=$(value update.seconds "$work/large-run.txt")
    large_reindex=$(value reindex.seconds "$work/large-run.txt")
    large_update_kib=$(value update.peak_rss_kib "$work/large-run.txt")
    large_reindex_kib=$(value reindex.peak_rss_kib "$work/large-run.txt")
    rm -rf "$work/downloads"
    large_curl=$(curl_download "$index" "$base_url/large/" "$work/downloads/curl")
    rm -rf "$work/downloads"
    if ((!keep)); then
        rm -rf "$work/www/large"
    fi
}

# A collection of many small files in many packages: the index run with a warm stat cache, and
# the choice of downloads when every package is selected and nothing is installed.
scale_benchmark() {
    generate collection --out "$work/www/scale" --files "$scale_files" --packages "$scale_packages" \
        --size-gb 0.1 --seed "$seed"
    scale_count=$(value files "$work/generated.txt")
    scale_package_count=$(value packages "$work/generated.txt")
    local installed=$work/installed-scale empty=$work/downloads/empty
    rm -rf "$installed"
    # Hard links: the same files under a second name cost no disk space and stat the same.
    cp -al "$work/www/scale" "$installed"
    age_files "$installed"
    listed_files "$installed/vireo-indexes.idx" >"$work/scale.list"
    warm_cache "$installed" "$work/scale.list"
    log "Large collection: index runs with a cold and a warm stat cache"
    run_program "$work/scale-run.txt" --index-runs 2 --server "$base_url/scale/" --target "$installed"
    expect_value index2.result "Congratulations!" "$work/scale-run.txt"
    scale_first=$(value index.seconds "$work/scale-run.txt")
    scale_second=$(value index2.seconds "$work/scale-run.txt")
    scale_stall=$(value index2.stall_max_ms "$work/scale-run.txt")
    scale_stall_end=$(value index2.stall_after_end_ms "$work/scale-run.txt")
    scale_peak_kib=$(value index2.peak_rss_kib "$work/scale-run.txt")
    rm -rf "$installed"
    log "Large collection: choice of downloads with nothing installed"
    rm -rf "$empty" && mkdir -p "$empty"
    run_program "$work/scale-selection.txt" --selection --server "$base_url/scale/" --target "$empty"
    scale_selection=$(value selection.seconds "$work/scale-selection.txt")
    rm -rf "$work/downloads"
    if ((!keep)); then
        rm -rf "$work/www/scale"
    fi
}

# --- summary ----------------------------------------------------------------------------------

summary() {
    echo
    echo "===== Vireo-Updater benchmarks ====="
    echo "machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
        "Qt $qt, $(openssl version | cut -d' ' -f1-2), $(md5sum --version | head -n 1), $(curl --version | head -n 1 | cut -d' ' -f1-2)"
    echo "times are medians of up to $repeat runs (update runs stop once they took $update_budget s); MB = 10^6 bytes"
    if ((!skip_index)); then
        local to_parallel pinned_speedup second_goal peak
        to_parallel=$(ratio "$index_program" "$index_parallel")
        pinned_speedup=$(ratio "$index_md5sum" "$index_pinned")
        second_goal=$(awk -v f="$index_find" 'BEGIN { m = 3 * f; printf "%.3f", (m > 0.5 ? m : 0.5) }')
        peak=$(megabytes "$index_peak_kib")
        echo
        echo "Index run: $index_files files in $index_packages packages, $(gibibytes "$index_bytes") GiB," \
            "largest file $(megabytes $((index_largest / 1024))) MB, page cache warm, $cores cores"
        printf '  %-38s %8s s  %5s MB/s\n' "first check (empty stat cache)" "$index_program" \
            "$(throughput "$index_bytes" "$index_program")"
        printf '  %-38s %8s s\n' "second check (warm stat cache)" "$index_second"
        printf '  %-38s %8s s  %5s MB/s\n' "first check on 2 cores (taskset 0,1)" "$index_pinned" \
            "$(throughput "$index_bytes" "$index_pinned")"
        printf '  %-38s %8s s  %5s MB/s\n' "openssl dgst -md5 (one process)" "$index_openssl" \
            "$(throughput "$index_bytes" "$index_openssl")"
        printf '  %-38s %8s s  %5s MB/s\n' "md5sum (one process)" "$index_md5sum" \
            "$(throughput "$index_bytes" "$index_md5sum")"
        printf '  %-38s %8s s  %5s MB/s\n' "md5sum on every core (xargs -P $cores)" "$index_parallel" \
            "$(throughput "$index_bytes" "$index_parallel")"
        printf '  %-38s %8s s\n' "find -printf '%s %T@ %i'" "$index_find"
        printf '  %-38s %8s    goal <= 1.30  %s\n' "first check / md5sum x$cores" "$to_parallel" "$(goal "$to_parallel" 1.30)"
        printf '  %-38s %8s    goal >= 1.80  %s\n' "md5sum / first check on 2 cores" "$pinned_speedup" \
            "$(awk -v r="$pinned_speedup" 'BEGIN { print (r >= 1.8 ? "met" : "NOT met") }')"
        printf '  %-38s %8s s  goal <= %s  %s\n' "second check" "$index_second" "$second_goal" \
            "$(goal "$index_second" "$second_goal")"
        printf '  %-38s %8s ms goal <  50    %s\n' "event-loop stall max, first check" "$index_stall" "$(goal "$index_stall" 49.999)"
        printf '  %-38s %8s ms goal <  50    %s\n' "event-loop stall max, second check" "$index_stall2" "$(goal "$index_stall2" 49.999)"
        printf '  %-38s %8s ms (the information requests the end of a run starts)\n' \
            "event-loop stall max, after the end" "$index_stall_end"
        printf '  %-38s %8s MB goal <  150   %s\n' "peak memory (VmHWM)" "$peak" "$(goal "$peak" 149.999)"
        echo "  all runs: $index_all"
    fi
    if ((!skip_scale)); then
        echo
        echo "Large collection: $scale_count files in $scale_package_count packages, page cache warm"
        printf '  %-38s %8s s\n' "index run, empty stat cache" "$scale_first"
        printf '  %-38s %8s s  goal <  3     %s\n' "index run, warm stat cache" "$scale_second" "$(goal "$scale_second" 2.999)"
        printf '  %-38s %8s ms\n' "event-loop stall max, warm run" "$scale_stall"
        printf '  %-38s %8s ms (the information requests the end of a run starts)\n' \
            "event-loop stall max, after its end" "$scale_stall_end"
        printf '  %-38s %8s MB\n' "peak memory (VmHWM)" "$(megabytes "$scale_peak_kib")"
        printf '  %-38s %8s s  (all packages selected, nothing installed)\n' "choice of downloads" "$scale_selection"
    fi
    if ((!skip_update)); then
        local to_curl large_peak reindex_peak
        to_curl=$(ratio "$update_program" "$update_curl")
        large_peak=$(megabytes "$large_update_kib")
        reindex_peak=$(megabytes "$large_reindex_kib")
        echo
        echo "Update run: $update_count files, $(gibibytes "$update_bytes") GiB to download over loopback into an empty folder"
        printf '  %-34s %8s s  %5s MB/s  %s connection(s)\n' "vireo-updater Update" "$update_program" \
            "$(throughput "$update_bytes" "$update_program")" "$update_connections"
        printf '  %-34s %8s s  %5s MB/s  %s connection(s)\n' "curl -K (one process)" "$update_curl" \
            "$(throughput "$update_bytes" "$update_curl")" "$curl_connections"
        printf '  %-34s %8s    goal <= 1.20  %s\n' "program / curl" "$to_curl" "$(goal "$to_curl" 1.20)"
        printf '  %-34s %8s ms goal <  50    %s\n' "event-loop stall max, update" "$update_stall" \
            "$(goal "$update_stall" 49.999)"
        printf '  %-34s %8s s  (index run the update starts, not compared)\n' "re-index of the download" "$update_reindex"
        printf '  %-34s %8s MB\n' "peak memory (VmHWM)" "$(megabytes "$update_peak_kib")"
        echo "  all runs: $update_all"
        echo
        echo "Single file: $(gibibytes "$large_bytes") GiB"
        printf '  %-34s %8s s  %5s MB/s\n' "vireo-updater Update" "$large_program" \
            "$(throughput "$large_bytes" "$large_program")"
        printf '  %-34s %8s s  %5s MB/s\n' "curl" "$large_curl" "$(throughput "$large_bytes" "$large_curl")"
        printf '  %-34s %8s MB goal <  150   %s\n' "peak memory up to the download end" "$large_peak" \
            "$(goal "$large_peak" 149.999)"
        printf '  %-34s %8s MB goal <  150   %s  (re-index %s s)\n' "peak memory with its re-index" \
            "$reindex_peak" "$(goal "$reindex_peak" 149.999)" "$large_reindex"
    fi
}

command -v curl >/dev/null || fail "curl is needed (apt-get install -y curl)"
command -v nginx >/dev/null || fail "nginx is needed (apt-get install -y nginx-light)"
command -v taskset >/dev/null || fail "taskset is needed (apt-get install -y util-linux)"
build_driver
make_work_folder
start_nginx
((skip_index)) || index_benchmark
((skip_scale)) || scale_benchmark
if ((!skip_update)); then
    update_benchmark
    large_benchmark
fi
summary
