#!/usr/bin/env bash
# Vireo-Updater: the newcomer's entry point.
#   ./vireo.sh run    install what the build needs, build, start the program
#   ./vireo.sh test   install, build and run the whole test suite with Qt 5 and with Qt 6
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_root="${VIREO_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(build-essential cmake ninja-build pkg-config libssl-dev openssl
          qtbase5-dev qttools5-dev-tools qt6-base-dev libgl-dev
          nginx-light xvfb xauth curl)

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
}

case "${1:-}" in
    run) shift; command_run "$@" ;;
    test) shift; command_test "$@" ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
