#!/usr/bin/env bash
# Soak: a fixed request rate for a long time (default 10 minutes at 500 requests a second, nine
# signed leaderboard windows to one support ticket) against a server over SEEDED players; passes
# with zero errors and prints the server's resident memory every 10 s to show it stays flat.
# Not part of CI.
#
#   bench/server/soak.sh      (env: SERVER, RATE, SECONDS_TOTAL, PLAYERS, DATABASE)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"
binary=${SERVER:-$root/build/release/server/orbit-rush-server}
rate=${RATE:-500}
seconds=${SECONDS_TOTAL:-600}
players=${PLAYERS:-1000000}

work=$(mktemp -d /tmp/orbit-soak-XXXXXX)
pid=""
cleanup() { [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export ORBIT_SERVER_HASH_PREFIX=SoakPrefx1 ORBIT_SERVER_TOKEN_SECRET=soak-secret-0123456789
export ORBIT_SERVER_ACCESS_LOG=false ORBIT_SERVER_RATE_LIMIT_PER_SECOND=0
# Every client here is one loopback address: no per-address limits.
export ORBIT_SERVER_SUPPORT_TICKETS_PER_MINUTE=0 ORBIT_SERVER_SUPPORT_BYTES_PER_DAY=0
echo '{}' >"$work/empty.json"
url=${DATABASE:-sqlite:$work/soak.db}
"$binary" seed --players "$players" --countries 50 --config "$work/empty.json" --database "$url" 2>&1 |
    tr '\r' '\n' | tail -1
port=$(free_port)
"$binary" --config "$work/empty.json" --database "$url" --port "$port" >"$work/server.log" 2>&1 &
pid=$!
wait_for_server "$port"
"$here/writer.py" soak "$port" "$ORBIT_SERVER_HASH_PREFIX" "$rate" "$seconds" "$pid"
