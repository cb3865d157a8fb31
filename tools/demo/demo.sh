#!/usr/bin/env bash
# Tries Vireo-Updater without a package server of your own: publishes the sample collection beside
# this script (sample-collection) with vireo-publish, serves it with nginx on 127.0.0.1, and starts
# the program on it with a throw-away home folder, settings and X-Plane folder. Your own settings
# and files are never read or written. Everything is removed again when the program is closed.
#
#   tools/demo/demo.sh BUILD_DIR [program arguments...]
#
# BUILD_DIR is a configured and built CMake build folder (./vireo.sh demo makes one and calls
# this). Set VIREO_DEMO_KEEP=1 to keep the throw-away folder for a look afterwards.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [program arguments...]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
build="$(cd "$1" && pwd)" || usage
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
samples="$here/sample-collection"
publish="$build/tools/publish/vireo-publish"
updater="$build/vireo-updater"

fail() {
    echo "demo: $*" >&2
    exit 1
}

[ -x "$publish" ] || fail "no $publish: build the project first (cmake --build $build)"
[ -x "$updater" ] || fail "no $updater: build the project first (cmake --build $build)"
[ -d "$samples" ] || fail "no sample collection at $samples"
# /usr/sbin is often not on a user's PATH.
nginx="$(PATH="$PATH:/usr/sbin:/usr/local/sbin" command -v nginx || true)"
[ -n "$nginx" ] || fail "nginx is not installed (Debian: apt-get install nginx-light)"

work="$(mktemp -d "${TMPDIR:-/tmp}/vireo-demo.XXXXXX")"
nginx_pid=""
updater_pid=""

stop_nginx() {
    [ -n "$nginx_pid" ] || return 0
    if kill -0 "$nginx_pid" 2>/dev/null; then
        # TERM is nginx's fast shutdown: the master stops its worker, then itself.
        kill -TERM "$nginx_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$nginx_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$nginx_pid" 2>/dev/null || true
    fi
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=""
}

# shellcheck disable=SC2317 # run by the trap
clean_up() {
    if [ -n "$updater_pid" ] && kill -0 "$updater_pid" 2>/dev/null; then
        kill -TERM "$updater_pid" 2>/dev/null || true
        wait "$updater_pid" 2>/dev/null || true
    fi
    stop_nginx
    if [ "${VIREO_DEMO_KEEP:-0}" = 1 ]; then
        echo "demo: kept $work"
    else
        rm -rf "$work"
    fi
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# nginx's workers may run as another user than the one who started it: every folder on the way
# to the served files must be readable for everyone.
chmod 755 "$work"
served="$work/server/package"
home="$work/home"
config="$home/.config"
xplane="$work/X-Plane 12"
target="$xplane/Resources/plugins/X-IvAp Resources/CSL"
mkdir -p "$served" "$work/nginx/temp" "$config" "$home/.local/share" "$home/.cache" "$target"

echo "demo: publishing the sample collection into $served"
cp -R "$samples/." "$served/"
"$publish" --quiet "$served"
chmod -R a+rX "$work/server"

# A head start, so that the table shows every state: one package installed as published, one with
# a file that differs from the server's copy; the rest are not installed yet.
installed="Vireo Ground"
outdated="Vireo Boeing 737"
for package in "$installed" "$outdated"; do
    cp -R "$served/$package" "$target/"
    rm -f "$target/$package/vireo-info.info" "$target/$package/vireo-package.ini"
done
echo "# changed by hand" >>"$target/$outdated/B738/b738_vireo.obj"
# And a file of the user's own, which no index names: the update leaves it alone.
echo "My own notes about these models." >"$target/My notes.txt"

free_port() {
    if command -v python3 >/dev/null; then
        python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
        return
    fi
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 40000))
        # A refused connection means nobody listens there.
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    return 1
}

# A double-quoted string, as both nginx's configuration and Qt's INI files read it, for paths
# that may hold blanks, commas or quotes.
quoted() {
    local text="${1//\\/\\\\}"
    printf '"%s"' "${text//\"/\\\"}"
}

write_nginx_config() {
    local port="$1" prefix="$work/nginx" user=""
    # Started by root, nginx's workers would drop to an unprivileged user.
    [ "$(id -u)" -eq 0 ] && user="user root;"
    cat >"$prefix/nginx.conf" <<EOF
$user
worker_processes 1;
pid $(quoted "$prefix/nginx.pid");
lock_file $(quoted "$prefix/nginx.lock");
error_log $(quoted "$prefix/error.log") notice;
events { worker_connections 64; }
http {
    access_log $(quoted "$prefix/access.log");
    client_body_temp_path $(quoted "$prefix/temp/body");
    proxy_temp_path $(quoted "$prefix/temp/proxy");
    fastcgi_temp_path $(quoted "$prefix/temp/fastcgi");
    uwsgi_temp_path $(quoted "$prefix/temp/uwsgi");
    scgi_temp_path $(quoted "$prefix/temp/scgi");
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        server_name localhost;
        location /package/ { alias $(quoted "$served/"); }
        location / { return 404; }
    }
}
EOF
}

answers() {
    local port="$1"
    if command -v curl >/dev/null; then
        curl -sf -o /dev/null "http://127.0.0.1:$port/package/vireo-indexes.idx"
    else
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
    fi
}

# Starts nginx on a free port; tries another port when the chosen one was taken meanwhile.
start_nginx() {
    local attempt port launcher=()
    # Should this script be killed without its clean-up, nginx stops with it all the same.
    command -v setpriv >/dev/null && setpriv --help 2>&1 | grep -q -- --pdeathsig \
        && launcher=(setpriv --pdeathsig TERM --)
    for attempt in 1 2 3 4 5; do
        port="$(free_port)" || fail "found no free port on 127.0.0.1"
        write_nginx_config "$port"
        "${launcher[@]}" "$nginx" -p "$work/nginx/" -c "$work/nginx/nginx.conf" -g 'daemon off;' \
            2>"$work/nginx/stderr.log" &
        nginx_pid=$!
        for _ in $(seq 100); do
            if answers "$port"; then
                server="http://127.0.0.1:$port/package/"
                return 0
            fi
            kill -0 "$nginx_pid" 2>/dev/null || break
            sleep 0.1
        done
        stop_nginx
        grep -q "Address already in use" "$work/nginx/stderr.log" "$work/nginx/error.log" 2>/dev/null \
            && continue
        cat "$work/nginx/stderr.log" "$work/nginx/error.log" >&2 2>/dev/null || true
        fail "nginx did not start (attempt $attempt)"
    done
    fail "every port tried was taken"
}

start_nginx
echo "demo: serving it at $server"

# The program's settings store: Qt's native format on Linux, an INI file named after the
# organisation and the application.
settings_folder="$config/VA Korvel Team && Halvane Team"
mkdir -p "$settings_folder"
cat >"$settings_folder/Vireo-Updater.conf" <<EOF
[General]
serverActive=2
Server2=$(quoted "$server")
FolderName=$(quoted "$target")
EOF

cat <<EOF
demo: target folder (the plugin's CSL folder of a throw-away X-Plane):
        $target
demo: press "Index", then "Select All" (or pick packages) and "Update"; right-click a package
      for "Info". Close the window to end the demo; everything is removed then.
EOF

# Qt wants a private runtime folder; a desktop session has one, a bare X server often not.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$home/.runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# X needs its authority file, which is found through HOME unless XAUTHORITY names it.
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
fi
# In the background, so that a TERM or INT for this script is handled at once, not only once
# the window is closed.
HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    "$updater" "$@" &
updater_pid=$!
status=0
wait "$updater_pid" || status=$?
updater_pid=""
exit "$status"
