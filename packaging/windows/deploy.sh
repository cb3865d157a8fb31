#!/usr/bin/env bash
# Lays out the Windows programs of a cross build in one folder that runs as it is, as windeployqt
# would: the three programs, every DLL they load (found by following the import tables, so a
# new library is never forgotten), the Qt plugins they load at run time, Qt's own translations
# for the window's buttons and dialogs, and a qt.conf that points Qt at all of this. Every file
# is stripped of its symbols.
#   deploy.sh <build folder> <toolchain folder> <output folder>
set -euo pipefail

build="$1"
toolchain="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
objdump=x86_64-w64-mingw32-objdump
mingw=/usr/x86_64-w64-mingw32
qt="$toolchain/qt6-win64"

programs=("$build/vireo-updater.exe" "$build/tools/sync/vireo-sync.exe"
          "$build/tools/publish/vireo-publish.exe")
# Qt loads its plugins at run time, so no import table names them: the platform plugin draws
# the window, the style gives it the native look, the TLS backends serve https, the icon
# reader lets Qt open .ico files.
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll
         tls/qcertonlybackend.dll imageformats/qico.dll)
dll_folders=("$qt/bin" "$toolchain/curl-win64/bin" "$toolchain/openssl-win64/bin"
             /usr/lib/gcc/x86_64-w64-mingw32/12-posix "$mingw/lib" "$mingw/bin")
# The window's own catalogues are inside the program; these are Qt's, for its standard buttons.
qt_catalogues=/usr/share/qt6/translations

# A DLL of Windows itself: MinGW has an import library for each of them.
is_system_dll() {
    local name="${1,,}"
    [[ "$name" == api-ms-win-* || -e "$mingw/lib/lib${name%.dll}.a" ]]
}

find_dll() {
    local folder
    for folder in "${dll_folders[@]}"; do
        if [ -e "$folder/$1" ]; then
            echo "$folder/$1"
            return 0
        fi
    done
    return 1
}

imports_of() {
    "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

declare -A copied=()
# copy_with_imports <file> <destination folder>: the file, then every DLL it needs, once each.
copy_with_imports() {
    cp "$1" "$2/"
    local name path
    for name in $(imports_of "$1"); do
        [ -n "${copied[${name,,}]:-}" ] && continue
        is_system_dll "$name" && continue
        if ! path="$(find_dll "$name")"; then
            echo "deploy.sh: $name, needed by $(basename "$1"), is not in: ${dll_folders[*]}" >&2
            exit 1
        fi
        copied[${name,,}]=1
        copy_with_imports "$path" "$out"
    done
}

rm -rf "$out"
mkdir -p "$out/translations"
for program in "${programs[@]}"; do
    copy_with_imports "$program" "$out"
done
for plugin in "${plugins[@]}"; do
    mkdir -p "$out/$(dirname "$plugin")"
    copy_with_imports "$qt/plugins/$plugin" "$out/$(dirname "$plugin")"
done
for catalogue in "$here"/../../translations/vireo_*.ts; do
    language="$(basename "$catalogue" .ts)"
    language="${language#vireo_}"
    cp "$qt_catalogues/qtbase_$language.qm" "$out/translations/"
done
cp "$here/qt.conf" "$out/"
# MinGW's runtime DLLs come with their symbols (libstdc++ alone is 23 MB with them); nobody
# debugs an installed copy.
find "$out" \( -name '*.dll' -o -name '*.exe' \) -print0 | xargs -0 x86_64-w64-mingw32-strip --strip-unneeded
