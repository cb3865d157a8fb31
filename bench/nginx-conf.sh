# Sourced by the benchmark scripts: writes an nginx configuration for serving a folder on
# loopback to the benchmarks' clients, with long-lived connections and files sent by the kernel.
#   write_nginx_conf PREFIX PORT ROOT WORKERS ACCESS_LOG_LINES [TLS_PORT CERT KEY]
# PREFIX holds the configuration, pid, logs and temporary folders; ACCESS_LOG_LINES are the
# http-level logging directives ("access_log off;" for none). With TLS_PORT the same folder is
# also served over HTTPS with CERT and KEY.
write_nginx_conf() {
    local prefix=$1 port=$2 root=$3 workers=$4 logging=$5 tls=""
    [[ -n ${6:-} ]] && tls="listen 127.0.0.1:$6 ssl; ssl_certificate $7; ssl_certificate_key $8;"
    mkdir -p "$prefix"
    cat >"$prefix/nginx.conf" <<CONF
worker_processes $workers;
daemon on;
pid $prefix/nginx.pid;
error_log $prefix/error.log warn;
events { worker_connections 256; }
http {
    default_type application/octet-stream;
    $logging
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 120s;
    keepalive_requests 1000000;
    client_body_temp_path $prefix/body;
    proxy_temp_path $prefix/proxy;
    fastcgi_temp_path $prefix/fastcgi;
    uwsgi_temp_path $prefix/uwsgi;
    scgi_temp_path $prefix/scgi;
    server { listen 127.0.0.1:$port; $tls root $root; }
}
CONF
}
