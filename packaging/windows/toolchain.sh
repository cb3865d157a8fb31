# The shared MinGW toolchain (Qt, libcurl and OpenSSL for x86_64-w64-mingw32 with a CMake
# toolchain file), as vireo.sh and the Windows test stage find and unpack it. Sourced, not run.

# windows_toolchain_archive <source folder>: prints the packed toolchain, the file
# VIREO_WIN64_SYSROOT names, else shared/toolchains/win64 beside the source folder (a clone's) or
# one level further up (a work tree's); fails when there is none.
windows_toolchain_archive() {
    local candidate
    for candidate in "${VIREO_WIN64_SYSROOT:-}" "$1/../shared/toolchains/win64/win64-sysroot.tar.xz" \
                     "$1/../../shared/toolchains/win64/win64-sysroot.tar.xz"; do
        if [ -n "$candidate" ] && [ -f "$candidate" ]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

# unpack_windows_sysroot <archive> <folder>: unpacks it there, again only when the archive changed.
unpack_windows_sysroot() {
    local stamp
    stamp="$(stat -c '%s %Y' "$1")"
    if [ "$(cat "$2/.unpacked-from" 2>/dev/null)" != "$stamp" ]; then
        rm -rf "$2"
        mkdir -p "$2"
        tar -xJf "$1" -C "$2"
        echo "$stamp" > "$2/.unpacked-from"
    fi
}
