#!/usr/bin/env bash
# The test programs built for 64-bit Windows with the shared MinGW toolchain, run under Wine on the
# offscreen platform against the same test servers on this machine's loopback.
#   run-tests.sh <build folder> <jobs> [ctest arguments...]
# The toolchain (Qt, libcurl and OpenSSL for x86_64-w64-mingw32 with a CMake toolchain file) is
# the packed sysroot in shared/toolchains/win64 beside the source tree, or the file named by
# VIREO_WIN64_SYSROOT; it is unpacked once beside the build folder. Where it, the MinGW compiler
# or Wine is missing, the stage says so and is skipped.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
folder="$1"
jobs="$2"
shift 2

source "$source_dir/packaging/windows/toolchain.sh"

skip() {
    echo "Windows tests skipped: $*"
    exit 0
}

wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
sysroot_archive="$(windows_toolchain_archive "$source_dir")" || skip "no Windows toolchain (shared/toolchains/win64/win64-sysroot.tar.xz)"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "no MinGW-w64 compiler (g++-mingw-w64-x86-64-posix)"
[ -x "$wine64" ] || skip "no Wine (wine64)"

sysroot="$(dirname "$folder")/win64-sysroot"
unpack_windows_sysroot "$sysroot_archive" "$sysroot"

# Only the test programs, and what they run (vireo-sync, vireo-publish); no benchmarks.
cmake -S "$source_dir" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$sysroot/mingw64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$sysroot/qt6-win64;$sysroot/curl-win64" \
    -DVIREO_QT_MAJOR=6 -DVIREO_BUILD_BENCH=OFF >/dev/null
mapfile -t tests < <(ctest --test-dir "$folder" -N | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build "$folder" -j "$jobs" --target "${tests[@]}"

# A prefix of its own for every run, so that nothing an earlier run left in the registry or the
# profile folders counts.
windows_path() {
    echo "Z:${1//\//\\}"
}
export WINEPREFIX="$folder/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPATH="$(windows_path "$sysroot/qt6-win64/bin");$(windows_path "$sysroot/curl-win64/bin");$(windows_path "$sysroot/openssl-win64/bin");Z:\\usr\\lib\\gcc\\x86_64-w64-mingw32\\12-posix;Z:\\usr\\x86_64-w64-mingw32\\lib"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One server and one set of Wine's own services for the whole run, started before ctest and with
# their output elsewhere: a service started by a test would hold that test's output pipe open,
# and ctest would wait for it for ever.
"$wineserver" -p >/dev/null 2>&1 </dev/null
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine64" wineboot -i >/dev/null 2>&1 </dev/null
"$wine64" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 </dev/null
# A new prefix names a temporary folder that it does not make.
windows_temp="$("$wine64" cmd /c 'echo %TEMP%' 2>/dev/null </dev/null | tr -d '\r')"
mkdir -p "$("$wine64" winepath -u "$windows_temp" 2>/dev/null </dev/null)"

ctest --test-dir "$folder" --output-on-failure "$@"
