#!/usr/bin/env bash
# One address holds 10,000 idle sockets; the server's health check must still answer quickly.
#
#   bench/server/idle_sockets.sh            (env: SERVER, SOCKETS (10000), PROBES (25))
#
# Starts the server with its default connection limits (max_connections 10,000,
# max_connections_per_address 256, operator_connections 32), opens SOCKETS idle connections from
# 127.0.0.1 and leaves them silent, then times /healthz on fresh connections from that same
# address (it gets one of the operator's slots) and from a second address, 127.0.0.2 (an ordinary
# slot), and prints min / median / max in milliseconds with the statuses seen, plus how many of
# the idle sockets the server kept and how many it closed at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"

binary=${SERVER:-$root/build/release/server/orbit-rush-server}
sockets=${SOCKETS:-10000}
probes=${PROBES:-25}

work=$(mktemp -d /tmp/orbit-idle-XXXXXX)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export ORBIT_SERVER_HASH_PREFIX=BenchPref1
export ORBIT_SERVER_TOKEN_SECRET=bench-token-secret-0123456789
export ORBIT_SERVER_ADMIN_KEY=bench-admin-key
export ORBIT_SERVER_ACCESS_LOG=false
echo '{}' >"$work/empty.json"

port=$(free_port)
"$binary" --config "$work/empty.json" --database "sqlite:$work/idle.db" --port "$port" \
    >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
wait_for_server "$port"
echo "server descriptor limit: $(awk '/Max open files/ {print $4}' "/proc/$server_pid/limits")"

python3 - "$port" "$sockets" "$probes" <<'EOF'
import errno, resource, socket, statistics, sys, time

port, count, probes = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
want = count + 200
if soft < want:
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(want, hard), hard))
    soft = min(want, hard)
if soft < want:
    sys.exit("cannot open %d sockets: descriptor limit %d" % (count, soft))

# The flood: connections from 127.0.0.1 that never send a byte.
idle = []
start = time.time()
for _ in range(count):
    s = socket.socket()
    s.setblocking(False)
    err = s.connect_ex(("127.0.0.1", port))
    if err not in (0, errno.EINPROGRESS):
        sys.exit("connect failed: %s" % errno.errorcode.get(err, err))
    idle.append(s)
print("opened %d idle sockets from 127.0.0.1 in %.2f s" % (count, time.time() - start))
# The few of them that got an operator's slot are closed after 2 s of silence; the rest of the
# flood stays, in its address's share or refused at once.
time.sleep(2.5)

def held(s):
    try:
        return s.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) != b""
    except BlockingIOError:
        return True  # open and silent
    except OSError:
        return False  # reset

def probe(source):
    t = time.perf_counter()
    data = b""
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(source, 0))
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
        s.close()
    except OSError:
        pass  # refused: counted as no answer
    status = data.split(b" ", 2)[1].decode() if data.startswith(b"HTTP/") else "none"
    return (time.perf_counter() - t) * 1000, status

for source, what in (("127.0.0.1", "the flooded address"), ("127.0.0.2", "a second address")):
    times, statuses = [], {}
    for _ in range(probes):
        ms, status = probe(source)
        times.append(ms)
        statuses[status] = statuses.get(status, 0) + 1
        time.sleep(0.02)
    print("/healthz from %-20s min %.2f ms  median %.2f ms  max %.2f ms  statuses %s" % (
        what + " (" + source + "):", min(times), statistics.median(times), max(times),
        " ".join("%s x%d" % kv for kv in sorted(statuses.items()))))

kept = sum(1 for s in idle if held(s))
print("idle sockets still held by the server: %d, closed by it at once: %d" % (kept, count - kept))
for s in idle:
    s.close()
EOF
curl -s "http://127.0.0.1:$port/metrics" | grep -E '^orbit_http_(open|refused)_connections' || true
