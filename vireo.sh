#!/usr/bin/env bash
# Vireo-Updater: the newcomer's entry point.
#   ./vireo.sh run    install what the build needs, build, start the program
#   ./vireo.sh test   install, build and run the whole test suite with Qt 5 and with Qt 6, once
#                     more under AddressSanitizer and UndefinedBehaviorSanitizer, and short fuzz runs
#   ./vireo.sh demo   build, serve a small sample collection on this machine and start the program on it
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_root="${VIREO_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(build-essential cmake ninja-build pkg-config libssl-dev openssl
          qtbase5-dev qttools5-dev-tools qt6-base-dev libqt6opengl6-dev libgl-dev
          clang libclang-rt-14-dev llvm
          nginx-light xvfb xauth curl python3)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_dependencies() {
    local missing=()
    for package in "${packages[@]}"; do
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

run_tests() {
    local folder="$1"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$folder" --output-on-failure -j "$jobs"
}

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails
# the run. Full allocation stacks let the few suppressions match Qt's own frames exactly.
run_sanitized_tests() {
    local folder="$build_root/sanitize"
    configure_and_build "$folder" -DVIREO_QT_MAJOR=5 -DVIREO_SANITIZE=ON -DVIREO_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    QTEST_FUNCTION_TIMEOUT=1800000 \
        run_tests "$folder"
}

run_fuzzers() {
    if [ -x "$here/tests/fuzz/run-fuzz.sh" ]; then
        "$here/tests/fuzz/run-fuzz.sh" --build "$build_root/fuzz" --seconds "${VIREO_FUZZ_SECONDS:-60}"
    fi
}

command_run() {
    install_dependencies
    configure_and_build "$build_root/qt5" -DVIREO_QT_MAJOR=5
    exec "$build_root/qt5/vireo-updater" "$@"
}

command_test() {
    install_dependencies
    configure_and_build "$build_root/qt5" -DVIREO_QT_MAJOR=5
    run_tests "$build_root/qt5"
    configure_and_build "$build_root/qt6" -DVIREO_QT_MAJOR=6
    run_tests "$build_root/qt6"
    run_sanitized_tests
    run_fuzzers
}

command_demo() {
    install_dependencies
    configure_and_build "$build_root/qt5" -DVIREO_QT_MAJOR=5
    exec "$here/tools/demo.sh" "$build_root/qt5" "$@"
}

case "${1:-}" in
    run) shift; command_run "$@" ;;
    test) shift; command_test "$@" ;;
    demo) shift; command_demo "$@" ;;
    *)
        echo "usage: $0 run|test|demo" >&2
        exit 2
        ;;
esac
