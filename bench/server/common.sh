# Shared by the server load, soak and crash scripts: a throw-away PostgreSQL cluster on a Unix
# socket in a temporary folder, a free loopback port, and waiting for the server to answer.
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

pg_as() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

# pg_start DIR: initialises and starts a cluster whose socket lives in DIR; prints its conninfo.
pg_start() {
    local dir=$1
    [ -x "$PG_BIN/initdb" ] || { echo "PostgreSQL binaries not found under $PG_BIN" >&2; return 1; }
    mkdir -p "$dir"
    # The cluster runs as "postgres" when we are root: it must reach its folder.
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; chmod a+x "$(dirname "$dir")"; fi
    pg_as "$PG_BIN/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 >/dev/null
    pg_as "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/log" -w -s \
        -o "-k $dir -c listen_addresses= -c shared_buffers=512MB -c max_connections=50" start
    pg_as "$PG_BIN/psql" -q -h "$dir" -U postgres -d postgres -c "CREATE DATABASE orbit" >/dev/null
    echo "host=$dir port=5432 user=postgres dbname=orbit"
}

pg_stop() { pg_as "$PG_BIN/pg_ctl" -D "$1/data" -m fast -s stop 2>/dev/null || true; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

wait_for_server() {
    local port=$1
    for _ in $(seq 1 600); do
        curl -sf "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "server on port $port did not come up" >&2
    return 1
}
