#!/usr/bin/env bash
# Vireo-Updater: the newcomer's entry point.
#   ./vireo.sh run      install what building and running need, build, start the program
#   ./vireo.sh test     install everything the tests need, check the engine's folder layout, build
#                       and run the whole test suite with Qt 5 (then check the installable
#                       package, and cut the power of a virtual machine while vireo-sync
#                       updates in it) and with Qt 6, built for Windows and run under Wine,
#                       install, start and uninstall the Windows installer under Wine, run the
#                       suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, and
#                       short fuzz runs
#   ./vireo.sh demo     build, serve a small sample collection on this machine and start the program on it
#   ./vireo.sh package  build the Debian package vireo-updater_<version>_<arch>.deb
#   ./vireo.sh windows  cross-build the Windows programs and make Vireo-Updater-<version>-setup.exe
#                       and Vireo-Updater-<version>-win64.zip
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_root="${VIREO_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages by purpose; each command installs only the lists it needs.
# Building and running: compiler, CMake, Ninja, OpenSSL, libcurl (the HTTP transport), zlib
# (vireo-publish's gzip twins), Qt 5's base (which brings the platform plugins with it) and Qt 5's
# translation tools (lrelease compiles the window's catalogues into the program).
run_packages=(g++ cmake ninja-build libssl-dev libcurl4-openssl-dev zlib1g-dev qtbase5-dev
              qttools5-dev-tools)
# The demo serves a sample collection with a real web server.
demo_packages=(nginx-light)
# Making the Debian package: dpkg-shlibdeps and dpkg-buildflags (dpkg-dev) and file,
# with which CPack finds the programs whose libraries it looks up.
package_packages=(dpkg-dev file)
# The tests: Qt 6 with its translation tools, clang and LLVM for the sanitizers and fuzzers, nginx and tinyproxy as real
# servers, openssl for test certificates, fusefat and dosfstools for a target on FAT, the
# checkers of the package and its desktop files, and for the power cuts a virtual machine: qemu,
# a kernel with its modules (found with kmod), a static busybox packed with cpio, and e2fsprogs
# to make, repair and read its disk.
test_packages=(openssl qttools5-dev-tools qt6-base-dev qt6-l10n-tools libqt6opengl6-dev libgl-dev
               clang libclang-rt-14-dev llvm
               nginx-light tinyproxy xvfb xauth curl python3 fusefat dosfstools
               desktop-file-utils appstream lintian
               qemu-system-x86 linux-image-amd64 kmod busybox-static cpio e2fsprogs)
# Building for Windows with the shared MinGW toolchain and running the tests under Wine: the
# POSIX-threads MinGW compilers, their zlib, Wine, and the fonts of the offscreen platform there.
windows_test_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
                       mingw-w64-tools libz-mingw-w64-dev wine64 wine qt6-base-dev-tools fonts-dejavu-core)

# Building for Windows: the MinGW-w64 cross compiler (POSIX threads) with its runtime and zlib,
# Debian's Qt 6 tools, which the cross-built Qt uses (moc, uic, rcc, lrelease), Qt's own
# catalogues for its standard buttons, ImageMagick for the icon, NSIS for the installer, zip.
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
                  mingw-w64-tools libz-mingw-w64-dev cmake ninja-build xz-utils qt6-base-dev
                  qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n imagemagick nsis zip)
# Testing the installer: besides Wine (windows_test_packages), Xvfb gives the window a display
# on which xwininfo sees it.
windows_installer_test_packages=(xvfb xauth x11-utils)
windows_programs=(vireo-updater vireo-sync vireo-publish)
# Qt 6, libcurl and OpenSSL built for Windows (shared/toolchains/win64/README.md), unpacked once.
windows_sysroot="$build_root/win64-sysroot"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages <package...>: installs those of them that are missing.
install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build <folder> <extra cmake arguments...>
configure_and_build() {
    local folder="$1"; shift
    cmake -S "$here" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$folder" -j "$jobs"
}

# build_programs <folder> <target...>: only these programs, not the tests and benchmarks.
build_programs() {
    local folder="$1"; shift
    cmake -S "$here" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR=5 >/dev/null
    cmake --build "$folder" -j "$jobs" --target "$@"
}

run_tests() {
    local folder="$1"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$folder" --output-on-failure -j "$jobs"
}

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails
# the run. Full allocation stacks let the few suppressions match Qt's own frames exactly. The
# build is clang's and holds the fuzz targets too, so that the program code is compiled once for
# both stages (on a small machine that build is the cost of them).
run_sanitized_tests() {
    local folder="$build_root/sanitize"
    CC=clang CXX=clang++ configure_and_build "$folder" -DVIREO_QT_MAJOR=5 -DVIREO_SANITIZE=ON -DVIREO_FUZZ=ON \
        -DVIREO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    QTEST_FUNCTION_TIMEOUT=1800000 \
        run_tests "$folder"
}

# Power cuts of a virtual machine while vireo-sync updates a collection in it: each package must
# come out wholly old or wholly new. That the next run finishes a switch cut short, the crash runs
# check here, and the benchmark with --roll-forward in the machine. Where the machine cannot run
# (no qemu, no kernel), the script says why and the stage is skipped.
run_power_cuts() {
    local status=0
    local started=$SECONDS
    "$here/tests/powercut/power-cut.sh" --build "$1" --cuts 5 --seed 1 \
        --scratch "$build_root/powercut" || status=$?
    echo "Power cuts: $((SECONDS - started)) s"
    [ "$status" -eq 77 ] && return 0
    return "$status"
}

run_fuzzers() {
    if [ -x "$here/tests/fuzz/run-fuzz.sh" ]; then
        "$here/tests/fuzz/run-fuzz.sh" --build "$build_root/sanitize" --seconds "${VIREO_FUZZ_SECONDS:-60}"
    fi
}

# The Windows toolchain is found and unpacked as the Windows test stage (tests/wine/run-tests.sh)
# does, into the same folder.
source "$here/packaging/windows/toolchain.sh"

unpack_windows_toolchain() {
    local archive
    if ! archive="$(windows_toolchain_archive "$here")"; then
        echo "The Windows toolchain win64-sysroot.tar.xz is not in shared/toolchains/win64 beside" \
             "the repository; set VIREO_WIN64_SYSROOT to the file." >&2
        return 1
    fi
    unpack_windows_sysroot "$archive" "$windows_sysroot"
}

# build_windows_programs <folder> <extra cmake arguments...>: the three programs, Release.
build_windows_programs() {
    local folder="$1"; shift
    cmake -S "$here" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_QT_MAJOR=6 \
        -DCMAKE_TOOLCHAIN_FILE="$windows_sysroot/mingw64-toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$windows_sysroot/qt6-win64;$windows_sysroot/curl-win64" \
        -DVIREO_BUILD_BENCH=OFF "$@" >/dev/null
    cmake --build "$folder" -j "$jobs" --target "${windows_programs[@]}"
}

# The version the build took from the CMake project, as the Debian package does.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# package_windows <build folder> <output folder>: the deployed folder Vireo-Updater, the
# installer and the zip in the output folder.
package_windows() {
    local folder="$1" out="$2"
    "$here/packaging/windows/deploy.sh" "$folder" "$windows_sysroot" "$out/Vireo-Updater"
    "$here/packaging/windows/pack.sh" "$out/Vireo-Updater" "$(project_version "$folder")" \
        "$folder/vireo-updater.ico" "$out"
}

# The installer of the programs that the Windows test stage built (one build folder for both,
# configured alike, so that nothing is built twice),
# installed, started and uninstalled in a new Wine prefix.
run_windows_installer_test() {
    if [ ! -x /usr/lib/wine/wine64 ] || ! windows_toolchain_archive "$here" >/dev/null; then
        echo "Skipping the Windows installer test: it needs Wine and shared/toolchains/win64."
        return 0
    fi
    unpack_windows_toolchain
    local folder="$build_root/win64"
    build_windows_programs "$folder"
    package_windows "$folder" "$folder/dist" >/dev/null
    "$here/packaging/windows/test-installer.sh" "$folder/dist/Vireo-Updater-$(project_version "$folder")-setup.exe" \
        "$(project_version "$folder")" "$folder/dist/Vireo-Updater" "$build_root/wine-installer-test"
}

command_run() {
    install_packages "${run_packages[@]}"
    build_programs "$build_root/qt5" vireo-updater
    exec "$build_root/qt5/vireo-updater" "$@"
}

command_test() {
    install_packages "${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" \
        "${windows_test_packages[@]}" "${windows_packages[@]}" "${windows_installer_test_packages[@]}"
    # Cheap, so first: the engine's folders use each other one way only.
    python3 "$here/tools/check-layout.py"
    configure_and_build "$build_root/qt5" -DVIREO_QT_MAJOR=5
    run_tests "$build_root/qt5"
    "$here/packaging/check-package.sh" "$build_root/qt5"
    run_power_cuts "$build_root/qt5"
    configure_and_build "$build_root/qt6" -DVIREO_QT_MAJOR=6
    run_tests "$build_root/qt6"
    # The engine, tool and window tests built for Windows, under Wine (skipped, with a line, where
    # the toolchain or Wine is missing).
    "$here/tests/wine/run-tests.sh" "$build_root/win64" "$jobs"
    run_windows_installer_test
    run_sanitized_tests
    run_fuzzers
}

command_demo() {
    install_packages "${run_packages[@]}" "${demo_packages[@]}"
    build_programs "$build_root/qt5" vireo-updater vireo-publish
    exec "$here/tools/demo/demo.sh" "$build_root/qt5" "$@"
}

# A release build of its own, with Debian's usual hardening flags, and without the tests and
# benchmarks, which the package does not hold.
command_package() {
    install_packages "${run_packages[@]}" "${package_packages[@]}"
    local folder="$build_root/package"
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        configure_and_build "$folder" -DVIREO_QT_MAJOR=5 -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=OFF
    (cd "$folder" && cpack -G DEB >/dev/null)
    local packages=("$folder"/vireo-updater_*.deb)
    echo "Built ${packages[*]}"
    echo "Install it with: sudo apt-get install ${packages[*]}"
}

# A release build for Windows of its own, without the tests.
command_windows() {
    install_packages "${windows_packages[@]}"
    unpack_windows_toolchain
    local folder="$build_root/windows"
    build_windows_programs "$folder" -DVIREO_BUILD_TESTS=OFF
    package_windows "$folder" "$folder/dist"
    echo "Install it on Windows by running Vireo-Updater-$(project_version "$folder")-setup.exe;"
    echo "or unpack the zip anywhere and start vireo-updater.exe in its folder."
}

case "${1:-}" in
    run) shift; command_run "$@" ;;
    test) shift; command_test "$@" ;;
    demo) shift; command_demo "$@" ;;
    package) shift; command_package "$@" ;;
    windows) shift; command_windows "$@" ;;
    *)
        echo "usage: $0 run|test|demo|package|windows" >&2
        exit 2
        ;;
esac
