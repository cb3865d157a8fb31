#!/usr/bin/env bash
# Makes the small virtual machine the power-cut runs boot: the host's own kernel (unpacked, which
# boots in about half the time under software emulation) and a busybox initramfs holding only the
# modules for the virtio disk, the 9p share and ext4. The guest has no root file system of its
# own: it mounts the host's root read-only over 9p and runs a host script in a chroot there.
#   make-vm.sh FOLDER
# Prints nothing but errors; FOLDER then holds kernel, initrd.gz and stamp. Rebuilds only when
# the kernel, busybox or this script changed (the stamp says which it was made from).
set -euo pipefail

folder=${1:?usage: make-vm.sh FOLDER}

# The newest installed kernel that has its modules beside it.
kernel_release=""
for image in $(ls -1v /boot/vmlinuz-* 2>/dev/null | tac); do
    release=${image#/boot/vmlinuz-}
    if [[ -d /lib/modules/$release ]]; then kernel_release=$release; break; fi
done
[[ -n $kernel_release ]] || { echo "no /boot/vmlinuz-* with its /lib/modules folder (linux-image-amd64)" >&2; exit 1; }
busybox=/bin/busybox
[[ -x $busybox ]] && ! ldd "$busybox" >/dev/null 2>&1 \
    || { echo "$busybox is missing or not linked statically (busybox-static)" >&2; exit 1; }

stamp="$kernel_release $(sha256sum "$0" "$busybox" | cut -c1-16 | tr '\n' ' ')"
if [[ -f $folder/stamp && $(cat "$folder/stamp") == "$stamp" && -f $folder/kernel && -f $folder/initrd.gz ]]; then
    exit 0
fi

rm -rf "$folder"
mkdir -p "$folder"
root=$folder/initrd.d
mkdir -p "$root"/{bin,dev,proc,sys,host,lib/modules}
cp "$busybox" "$root/bin/busybox"

# Modules in load order, dependencies first; those built into the kernel are left out.
modprobe -S "$kernel_release" --show-depends -a virtio_pci virtio_blk 9pnet_virtio 9p ext4 crc32c_generic \
    | awk '$1 == "insmod" && !seen[$2]++ { print $2 }' >"$root/modules.paths"
: >"$root/modules"
while read -r module; do
    cp "$module" "$root/lib/modules/"
    echo "/lib/modules/$(basename "$module")" >>"$root/modules"
done <"$root/modules.paths"
rm "$root/modules.paths"

# The guest's first and only process. It reads its orders from the kernel command line:
#   vireo_run=SCRIPT  the host script to run in the chroot (its output goes to the serial console)
#   vireo_mount=OPTS  mount options of the target disk
# The target disk is mounted at /run/vireo-target, inside the chroot's tmpfs /run, which is the
# only other place the script can write to (it must point TMPDIR there). After the script the
# guest powers off at once; a power cut is the host killing qemu before that.
cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in $(cat /modules); do insmod "$module" 2>/dev/null; done
run=$(sed -n 's/.*vireo_run=\([^ ]*\).*/\1/p' /proc/cmdline)
mount_options=$(sed -n 's/.*vireo_mount=\([^ ]*\).*/\1/p' /proc/cmdline)
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /host \
    || { echo "VIREO-GUEST cannot mount the host's root"; poweroff -f; }
mount -t proc proc /host/proc
mount -t sysfs sys /host/sys
mount -t devtmpfs dev /host/dev
mount -t tmpfs run /host/run
ip link set lo up
for attempt in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -b /dev/vda ] && break
    sleep 0.1
done
mkdir -p /host/run/vireo-target
mount -t ext4 -o "${mount_options:-defaults}" /dev/vda /host/run/vireo-target \
    || { echo "VIREO-GUEST cannot mount the target disk"; poweroff -f; }
echo "VIREO-GUEST booted after $(cut -d' ' -f1 /proc/uptime) s"
chroot /host /bin/sh "$run"
umount /host/run/vireo-target
sync
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$folder/initrd.gz"
rm -rf "$root"

# Debian's vmlinuz is a bzImage around an xz stream; qemu boots the bare ELF kernel directly.
python3 - "/boot/vmlinuz-$kernel_release" "$folder/kernel" <<'UNPACK'
import lzma, shutil, sys
packed, target = sys.argv[1], sys.argv[2]
data = open(packed, "rb").read()
start = data.find(b"\xfd7zXZ\x00")
try:
    elf = lzma.LZMADecompressor().decompress(data[start:]) if start >= 0 else b""
except lzma.LZMAError:
    elf = b""
if elf.startswith(b"\x7fELF"):
    open(target, "wb").write(elf)
else:
    shutil.copyfile(packed, target)
UNPACK
echo "$stamp" >"$folder/stamp"
