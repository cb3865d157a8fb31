#!/usr/bin/env bash
# Installs the Windows installer silently into a new Wine prefix, for the current user and then
# for all users, and uninstalls it again each time:
# - every deployed file, the uninstaller, the Start-menu entry and the Add/Remove Programs
#   entry (with the version) are where the mode puts them, and nothing in the other mode's place;
# - in the per-user install, vireo-sync.exe and vireo-publish.exe tell their version, and the
#   window opens on Qt's real Windows platform (under Xvfb), closes when Windows asks it to, as
#   on logging off, and exits with 0 after storing its geometry, which its destructor does;
# - after the uninstall, the folder, the Start-menu entry and the registry entry are gone.
#   test-installer.sh <setup.exe> <version> <deployed folder> <work folder>
set -euo pipefail

setup="$(realpath "$1")"
version="$2"
deployed="$(realpath "$3")"
work="$(realpath -m "$4")"

wine=/usr/lib/wine/wine64
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
uninstall_entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vireo-Updater'
settings_key='HKCU\Software\VA Korvel Team && Halvane Team\Vireo-Updater'

fail() {
    echo "Windows installer test: FAILED: $*" >&2
    exit 1
}

finish() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}

# Seconds a program of the prefix may take, however slow the machine.
patience=60

rm -rf "$work"
mkdir -p "$work"
trap finish EXIT
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
profile="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)"

# where <mode>: the install folder, the Start-menu entry and the uninstall key of the mode.
where() {
    if [ "$1" = CurrentUser ]; then
        installed="$profile/AppData/Local/Programs/Vireo-Updater"
        shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vireo-Updater.lnk"
        uninstall_key="HKCU\\$uninstall_entry"
    else
        installed="$WINEPREFIX/drive_c/Program Files/Vireo-Updater"
        shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vireo-Updater.lnk"
        uninstall_key="HKLM\\$uninstall_entry"
    fi
}

is_gone() {
    [ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head -n 5 | tr '\n' ' ')"
    [ ! -e "$shortcut" ] || fail "the Start-menu entry $shortcut is left"
    if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
        fail "the Add/Remove Programs entry $uninstall_key is left"
    fi
}

install() {
    local mode="$1" other="$2"
    echo "Windows installer test: installing for $mode"
    timeout "$patience" "$wine" "$setup" /S "/$mode" || fail "the installer exited with $?"
    wineserver -w
    where "$other"
    is_gone
    where "$mode"
    while read -r file; do
        cmp -s "$deployed/$file" "$installed/$file" || fail "$file is not installed as deployed"
    done < <(cd "$deployed" && find . -type f)
    [ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
    [ -f "$shortcut" ] || fail "no Start-menu entry"
    "$wine" reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -q "REG_SZ *$version" \
        || fail "no Add/Remove Programs entry for $version"
}

uninstall() {
    local mode="$1"
    echo "Windows installer test: uninstalling for $mode"
    where "$mode"
    # The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
    # its own file; the wine server ends with the last program of the prefix.
    timeout "$patience" "$wine" "$installed/uninstall.exe" /S "/$mode" \
        || fail "the uninstaller exited with $?"
    timeout "$patience" wineserver -w || fail "the uninstaller did not end"
    is_gone
}

install CurrentUser AllUsers

echo "Windows installer test: the command-line programs"
# Into a file: a pipe from a Wine program may stay open as long as the wine server runs.
for tool in vireo-sync vireo-publish; do
    timeout "$patience" "$wine" "$installed/$tool.exe" --version >"$work/$tool.out" 2>&1 \
        || fail "$tool.exe --version exited with $?"
    told="$(tr -d '\r' <"$work/$tool.out")"
    [[ "$told" == "$tool $version"* ]] || fail "$tool.exe --version said: $told"
done

echo "Windows installer test: the window"
# A prefix's desktop process lives as long as its server, on the display it started with; the
# window's run waits for the last one to end, so that a new one starts on Xvfb's display.
wineserver -w
window_status="$work/window-status"
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$0" "$1" >"$3.log" 2>&1 &
    program=$!
    for _ in $(seq 1 $(( $2 * 2 ))); do
        xwininfo -root -tree | grep -q "\"Vireo-Updater\"" && break
        sleep 0.5
    done
    xwininfo -root -tree | grep -q "\"Vireo-Updater\"" || { echo "never shown" > "$3"; exit 0; }
    "$0" taskkill /IM vireo-updater.exe >/dev/null 2>&1
    if timeout "$2" tail --pid="$program" -f /dev/null; then
        wait "$program"
        echo "$?" > "$3"
    else
        echo "still open after the close request" > "$3"
        kill "$program"
    fi
' "$wine" "$installed/vireo-updater.exe" "$patience" "$window_status"
[ "$(cat "$window_status")" = 0 ] || fail "the window: $(cat "$window_status") $(cat "$window_status.log")"
"$wine" reg query "$settings_key" /v size 2>/dev/null | grep -q 'Size(850 615)' \
    || fail "the window was not closed by its destructor: no geometry stored"

uninstall CurrentUser
install AllUsers CurrentUser
uninstall AllUsers
echo "Windows installer test: passed"
