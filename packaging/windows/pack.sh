#!/usr/bin/env bash
# Makes the two downloads from the folder deploy.sh laid out: the installer
# Vireo-Updater-<version>-setup.exe and the zip Vireo-Updater-<version>-win64.zip, whose one
# folder Vireo-Updater-<version> holds the same files.
#   pack.sh <deployed folder> <version> <icon> <output folder>
set -euo pipefail

deployed="$(cd "$1" && pwd)"
version="$2"
icon="$3"
out="$(mkdir -p "$4" && cd "$4" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
name="Vireo-Updater-$version"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The uninstaller removes the files one by one, then the folders from the deepest up.
uninstall_list="$work/uninstall-files.nsh"
(
    cd "$deployed"
    find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|    RMDir "$INSTDIR\\&"|'
) > "$uninstall_list"

makensis -V2 -NOCD -DVERSION="$version" -DDEPLOYED="$deployed" -DICON="$icon" \
    -DUNINSTALL_LIST="$uninstall_list" -DOUTFILE="$out/$name-setup.exe" "$here/vireo-updater.nsi"

rm -f "$out/$name-win64.zip"
ln -s "$deployed" "$work/$name"
(cd "$work" && zip -q -r "$out/$name-win64.zip" "$name/")
echo "$out/$name-setup.exe"
echo "$out/$name-win64.zip"
