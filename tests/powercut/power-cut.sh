#!/usr/bin/env bash
# Cuts the power of a virtual machine while vireo-sync updates a collection in it, and checks
# the disk afterwards: every package must be wholly its old or wholly its new version, and no
# file at a package path may be empty or damaged.
#   power-cut.sh --build DIR [--cuts 5] [--seed N] [--scratch DIR] [--roll-forward] [--mount OPTS]
#   --build DIR     build folder holding tools/sync/vireo-sync and tools/publish/vireo-publish
#   --cuts N        power cuts, one after another (default 5)
#   --seed N        seed of the moments of the cuts (default 1; printed)
#   --scratch DIR   where the machine, the publications and the disk images go (default
#                   ${TMPDIR:-/tmp}/vireo-powercut); the machine is made once and kept there
#   --roll-forward  after each cut, boot once more, run vireo-sync to its end and check that
#                   every package is then new
#   --mount OPTS    mount options of the guest's ext4 target (default commit=1,noauto_da_alloc)
# The guest is qemu's software emulation (no KVM needed) with no network device; it mounts the
# host's root read-only over 9p and runs nginx on its own loopback, serving the new publication.
# A first run without a cut times the update and proves it ends with every package new; each
# cut then comes at a moment drawn from the seed, up to a few seconds after the update's end
# (unsynced data may still be in the guest's memory then).
# Prints one line per cut and a summary. Exit status: 0 every cut passed, 1 a cut found a mixed
# package or a bad file, 2 something else broke, 77 this machine cannot run the guest (the
# reason is printed).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="" cuts=5 seed=1 scratch=${TMPDIR:-/tmp}/vireo-powercut roll_forward=no
mount_options=commit=1,noauto_da_alloc
while [[ $# -gt 0 ]]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --cuts) cuts=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --scratch) scratch=$2; shift 2 ;;
        --roll-forward) roll_forward=yes; shift ;;
        --mount) mount_options=$2; shift 2 ;;
        -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -n $build && $cuts =~ ^[0-9]+$ ]] || { sed -n '5p' "$0" >&2; exit 2; }
build=$(cd "$build" && pwd)
# The paths go into the kernel's command line and nginx's configuration as they are.
[[ $build != *[[:space:]]* && $scratch != *[[:space:]]* && $here != *[[:space:]]* ]] \
    || { echo "the build, scratch and source folders must have no blanks in their paths" >&2; exit 2; }
sync_tool=$build/tools/sync/vireo-sync
publish_tool=$build/tools/publish/vireo-publish

say() { echo "[power-cut] $*"; }
broken() { say "FAILED: $*" >&2; exit 2; }
skip() { say "SKIPPED: $*"; exit 77; }

# Where the guest cannot run, the reason is all this prints.
for tool in qemu-system-x86_64 mkfs.ext4 e2fsck debugfs cpio modprobe python3; do
    command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool || -x /sbin/$tool ]] \
        || skip "$tool is not installed"
done
export PATH=$PATH:/usr/sbin:/sbin
[[ -x /usr/sbin/nginx ]] || skip "nginx is not installed at /usr/sbin/nginx"
[[ -x $sync_tool && -x $publish_tool ]] || broken "no vireo-sync or vireo-publish in $build"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
vm=$scratch/vm
"$here/make-vm.sh" "$vm" 2>"$scratch/make-vm.err" || skip "cannot make the guest: $(cat "$scratch/make-vm.err")"

# Both publications and the pristine target: the old version installed on a fresh ext4 disk.
work=$scratch/run
rm -rf "$work"
mkdir -p "$work/old-tree/CSL"
python3 "$here/collection.py" "$work/old" "$work/new"
"$publish_tool" -q "$work/old" || broken "vireo-publish of the old collection"
"$publish_tool" -q -p "$work/old/vireo-indexes.idx" "$work/new" || broken "vireo-publish of the new collection"
for package in "$work"/old/*/; do cp -a "$package" "$work/old-tree/CSL/"; done
truncate -s 256M "$work/pristine.img"
mkfs.ext4 -q -F -d "$work/old-tree" "$work/pristine.img" || broken "mkfs.ext4 of the target"

# The checker must tell the cases apart before its word on a cut counts: on folders made here,
# the old and the new collection pass, one new file among old ones is a mixed package, and an
# emptied file is a bad file even where every other file is new.
check() { python3 "$here/check-target.py" "$work/old" "$work/new" "$@"; }
expect_check() {
    local wanted=$1 folder=$2; shift 2
    local status=0
    check "$folder" "$@" >"$folder.check" || status=$?
    [[ $status -eq $wanted ]] || broken "the checker gave status $status instead of $wanted for $folder: $(cat "$folder.check")"
}
proof=$work/checker-proof
mkdir -p "$proof/old" "$proof/new"
cp -a "$work/old-tree/CSL/." "$proof/old/"
for package in "$work"/new/*/; do cp -a "$package" "$proof/new/"; done
cp -a "$proof/old" "$proof/mixed"
cp -a "$proof/new" "$proof/emptied"
changed_path=$(comm -13 <(sed -n 's/^10%\([^%]*\)%[^%]*%\([^%]*\).*/\1 \2/p' "$work/old/vireo-indexes.idx" | sort) \
    <(sed -n 's/^10%\([^%]*\)%[^%]*%\([^%]*\).*/\1 \2/p' "$work/new/vireo-indexes.idx" | sort) | sed -n 1p | cut -d' ' -f1)
[[ -n $changed_path ]] || broken "the two publications do not differ"
mkdir -p "$(dirname "$proof/mixed/$changed_path")"
cp "$work/new/$changed_path" "$proof/mixed/$changed_path"
: >"$proof/emptied/$changed_path"
expect_check 0 "$proof/old"
expect_check 1 "$proof/old" --all-new
expect_check 0 "$proof/new" --all-new
expect_check 1 "$proof/mixed"
expect_check 1 "$proof/emptied"
grep -q " 1 mixed; 0 empty" "$proof/mixed.check" || broken "the checker missed the mixed package: $(cat "$proof/mixed.check")"
grep -q "; 1 empty or damaged files" "$proof/emptied.check" || broken "the checker missed the empty file: $(cat "$proof/emptied.check")"
rm -rf "$proof"

port=8080
cat >"$work/nginx.conf" <<CONF
user root;
worker_processes 1;
pid /run/nginx/nginx.pid;
error_log /run/nginx/error.log;
events { worker_connections 64; }
http {
    access_log /run/nginx/access.log;
    client_body_temp_path /run/nginx/temp/body;
    proxy_temp_path /run/nginx/temp/proxy;
    fastcgi_temp_path /run/nginx/temp/fastcgi;
    uwsgi_temp_path /run/nginx/temp/uwsgi;
    scgi_temp_path /run/nginx/temp/scgi;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        location /collection/ { alias $work/new/; }
    }
}
CONF
# The guest's script: nginx, then the update; the cut version then waits for the cut, so that
# what the guest had not yet written to its disk when the update ended is lost as well.
write_guest_script() {
    local file=$1 after=$2
    cat >"$file" <<SCRIPT
export HOME=/run/home XDG_CONFIG_HOME=/run/home/.config XDG_CACHE_HOME=/run/home/.cache
export TMPDIR=/run/tmp QT_QPA_PLATFORM=offscreen
mkdir -p /run/home /run/tmp /run/nginx/temp
/usr/sbin/nginx -e /run/nginx/error.log -p /run/nginx/ -c $work/nginx.conf -g 'daemon on;' \\
    || { echo "VIREO-NGINX-FAILED"; cat /run/nginx/error.log; exit 1; }
echo "VIREO-START"
$sync_tool update --all --target /run/vireo-target/CSL --server http://127.0.0.1:$port/collection/ \\
    >/run/sync.log 2>&1
status=\$?
echo "VIREO-END status=\$status"
[ \$status -eq 0 ] || tail -n 20 /run/sync.log
$after
SCRIPT
}
write_guest_script "$work/guest-full.sh" ""
write_guest_script "$work/guest-cut.sh" "sleep 100000"

qemu_pid=""
stop_qemu() {
    if [[ -n $qemu_pid ]]; then
        kill -9 "$qemu_pid" 2>/dev/null || true
        wait "$qemu_pid" 2>/dev/null || true
        qemu_pid=""
    fi
}
trap stop_qemu EXIT

now() { date +%s.%N; }
seconds_since() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$1" "$(now)"; }

# boot IMAGE SCRIPT LOG: starts the guest in the background (qemu_pid).
boot() {
    : >"$3"
    qemu-system-x86_64 -accel tcg,thread=multi -cpu max -smp 2 -m 1024 -display none -monitor none \
        -no-reboot -nic none -serial "file:$3" -kernel "$vm/kernel" -initrd "$vm/initrd.gz" \
        -append "console=ttyS0 quiet panic=-1 vireo_run=$2 vireo_mount=$mount_options" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -drive "file=$1,format=raw,if=virtio,cache=unsafe" 2>"$3.qemu" &
    qemu_pid=$!
}

# wait_for LOG TEXT SECONDS: true once TEXT is in the log; false when qemu ended or time ran out.
wait_for() {
    local deadline=$(( $(date +%s) + $3 ))
    while ! grep -q "$2" "$1"; do
        kill -0 "$qemu_pid" 2>/dev/null || return 1
        [[ $(date +%s) -lt $deadline ]] || return 1
        sleep 0.05
    done
}

# guest_failure LOG: what the guest printed, for a run that did not go as planned.
guest_failure() { sed 's/^/    /' "$1" "$1.qemu" | tail -n 30; }

# full_run IMAGE LOG: boots, lets the update run to its end and the guest power off; sets
# update_seconds, from the start of the update to its end as seen from the host.
full_run() {
    boot "$1" "$work/guest-full.sh" "$2"
    wait_for "$2" "VIREO-GUEST booted" 120 || return 77
    wait_for "$2" "VIREO-START" 60 || return 1
    local update_started
    update_started=$(now)
    wait_for "$2" "VIREO-END" 600 || return 1
    update_seconds=$(seconds_since "$update_started")
    local limit=$(( $(date +%s) + 60 ))
    while kill -0 "$qemu_pid" 2>/dev/null && [[ $(date +%s) -lt $limit ]]; do sleep 0.1; done
    stop_qemu
    grep -q "VIREO-END status=0" "$2"
}

# inspect IMAGE FOLDER: the file system repaired as a boot would, the collection copied out.
inspect() {
    local status=0
    e2fsck -fy "$1" >"$2.fsck" 2>&1 || status=$?
    [[ $status -lt 4 ]] || { echo "e2fsck could not repair the file system (status $status)"; return 1; }
    rm -rf "$2"
    mkdir -p "$2"
    debugfs -R "rdump /CSL $2" "$1" >"$2.debugfs" 2>&1
    [[ -d $2/CSL ]] || { echo "debugfs could not read the collection: $(tail -n 3 "$2.debugfs")"; return 1; }
    [[ $status -eq 0 ]] && echo "clean" || echo "repaired"
}

say "vireo-sync from $build; $cuts cuts, seed $seed; target mounted $mount_options"
image=$work/disk.img
cp --sparse=always "$work/pristine.img" "$image"
started=$(now)
status=0
full_run "$image" "$work/full.log" || status=$?
if [[ $status -eq 77 ]]; then
    stop_qemu
    skip "the guest did not boot under qemu's software emulation:
$(guest_failure "$work/full.log")"
fi
[[ $status -eq 0 ]] || broken "the update without a cut did not succeed:
$(guest_failure "$work/full.log")"
inspect "$image" "$work/full" >/dev/null || broken "cannot read the disk after the update without a cut"
check "$work/full/CSL" --all-new >"$work/full.check" \
    || broken "the update without a cut did not leave every package new: $(cat "$work/full.check")"
window=$(python3 -c "import sys; print(f'{float(sys.argv[1]) + 3:.2f}')" "$update_seconds")
say "update without a cut: every package new, the update took $update_seconds s; cuts within the first $window s ($(seconds_since "$started") s)"

failed_cuts=0 cuts_mixed=0 cuts_bad=0 mixed_total=0 bad_total=0
for cut in $(seq 1 "$cuts"); do
    cut_started=$(now)
    delay=$(python3 -c "import random, sys; print(f'{random.Random(sys.argv[1]).uniform(0, float(sys.argv[2])):.2f}')" \
        "$seed:$cut" "$window")
    cp --sparse=always "$work/pristine.img" "$image"
    log=$work/cut$cut.log
    boot "$image" "$work/guest-cut.sh" "$log"
    if ! wait_for "$log" "VIREO-START" 180; then
        stop_qemu
        broken "cut $cut: the update did not start in the guest:
$(guest_failure "$log")"
    fi
    sleep "$delay"
    when="during the update"
    grep -q "VIREO-END" "$log" && when="after the update ended"
    stop_qemu
    if grep -q "VIREO-END status=[1-9]" "$log"; then
        broken "cut $cut: the update failed before the cut:
$(guest_failure "$log")"
    fi
    fsck=$(inspect "$image" "$work/cut$cut") || broken "cut $cut: $fsck"
    verdict=pass again=""
    result=$(check "$work/cut$cut/CSL") || verdict=FAIL
    line="cut $cut/$cuts at $delay s, $when: ${result%%$'\n'*}; file system $fsck"
    if [[ $roll_forward == yes && $verdict == pass ]]; then
        if full_run "$image" "$log.again" && inspect "$image" "$work/cut$cut" >/dev/null \
            && again=$(check "$work/cut$cut/CSL" --all-new); then
            line+="; next run: every package new"
        else
            verdict=FAIL
            again=${again:-the next run did not succeed}
            line+="; next run: ${again%%$'\n'*}"
            result+=$'\n'$(sed -n '2,$p' <<<"$again")
            [[ -s $log.again ]] && result+=$'\n'$(guest_failure "$log.again")
        fi
    fi
    echo "$verdict $line ($(seconds_since "$cut_started") s)"
    if [[ $verdict == FAIL ]]; then
        failed_cuts=$((failed_cuts + 1))
        sed -n '2,$p' <<<"$result" | grep -v '^$' || true
    else
        # Only a failed cut's copy is worth a look; fifty copies would fill the disk.
        rm -rf "$work/cut$cut"
    fi
    mixed=$(sed -n 's/.* \([0-9]*\) mixed;.*/\1/p' <<<"$result" | sed -n 1p)
    bad=$(sed -n 's/.*; \([0-9]*\) empty or damaged files.*/\1/p' <<<"$result" | sed -n 1p)
    [[ ${mixed:-0} -eq 0 ]] || cuts_mixed=$((cuts_mixed + 1))
    [[ ${bad:-0} -eq 0 ]] || cuts_bad=$((cuts_bad + 1))
    mixed_total=$((mixed_total + ${mixed:-0}))
    bad_total=$((bad_total + ${bad:-0}))
done

say "summary: $failed_cuts of $cuts cuts failed; $cuts_mixed cuts found mixed packages ($mixed_total in all)," \
    "$cuts_bad found empty or damaged files ($bad_total in all); seed $seed; $(seconds_since "$started") s"
[[ $failed_cuts -eq 0 ]]
