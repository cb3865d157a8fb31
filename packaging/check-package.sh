#!/usr/bin/env bash
# Checks what a user gets from a build folder: the files `cmake --install` puts in place pass the
# desktop's own validators, and the Debian package CPack makes of them passes lintian, installs
# into a throw-away root with the expected files, asks only for run-time libraries, and its
# programs start.
#   packaging/check-package.sh <build folder>
set -euo pipefail

build="$(cd "${1:?usage: $0 <build folder>}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

app_id=net.vireo_packages.VireoUpdater
expected_files=(
    usr/bin/vireo-updater
    usr/bin/vireo-publish
    usr/share/applications/$app_id.desktop
    usr/share/metainfo/$app_id.metainfo.xml
    usr/share/icons/hicolor/48x48/apps/vireo-updater.png
    usr/share/icons/hicolor/64x64/apps/vireo-updater.png
    usr/share/icons/hicolor/128x128/apps/vireo-updater.png
    usr/share/icons/hicolor/256x256/apps/vireo-updater.png
    usr/share/man/man1/vireo-updater.1.gz
    usr/share/man/man1/vireo-publish.1.gz
    usr/share/doc/vireo-updater/copyright
    usr/share/doc/vireo-updater/changelog.gz
)
[ -e "$build/tools/sync/vireo-sync" ] && expected_files+=(usr/bin/vireo-sync usr/share/man/man1/vireo-sync.1.gz)

step() { echo "== $*"; }
fail() { echo "check-package: $*" >&2; exit 1; }

step "install into a staging folder"
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >/dev/null
desktop-file-validate "$work/staged/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$work/staged/usr/share/metainfo/$app_id.metainfo.xml"
for size in 48 64 128 256; do
    file "$work/staged/usr/share/icons/hicolor/${size}x$size/apps/vireo-updater.png" \
        | grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not ${size}x$size"
done

step "build the Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "CPack failed"; }
packages=("$work"/package/vireo-updater_*.deb)
[ -f "${packages[0]}" ] || fail "CPack made no package"
deb="${packages[0]}"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
[[ "$depends" == *libqt5core5a* || "$depends" == *libqt6core6* ]] || fail "the dependencies do not name Qt"
! grep -Eq -- '-dev\b' <<<"$depends" || fail "the package depends on development packages"

step "lintian"
# Errors fail the check; warnings and notes are shown.
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)

step "install the package into a throw-away root"
root="$work/root"
admin="$work/dpkg"
mkdir -p "$root" "$admin/updates" "$admin/info"
touch "$admin/status" "$admin/available"
# The throw-away root has no packages, so the dependencies are checked with apt below instead.
dpkg --instdir="$root" --admindir="$admin" --force-depends --force-not-root --log=/dev/null -i "$deb" \
    >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg cannot install the package"; }
for path in "${expected_files[@]}"; do
    [ -e "$root/$path" ] || fail "the installed package lacks /$path"
done
dpkg --admindir="$admin" -L vireo-updater >/dev/null || fail "dpkg does not know the installed package"

step "apt would install it here, with its dependencies"
apt-get install --simulate --no-install-recommends "$deb" >/dev/null || fail "apt cannot resolve the dependencies"

step "the installed programs start"
version="$("$root/usr/bin/vireo-publish" --version)"
echo "vireo-publish --version: $version"
grep -q '[0-9]\+\.[0-9]\+\.[0-9]\+' <<<"$version" || fail "vireo-publish --version printed no version"
# The window program runs until it is closed: still running after a few seconds is a start.
mkdir -p "$work/home"
set +e
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$root/usr/bin/vireo-updater" >"$work/updater.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$work/updater.log" >&2; fail "vireo-updater ended with $status at start"; }

step "package checks passed"
