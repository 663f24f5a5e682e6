#!/usr/bin/env bash
# Instructions per read request in the server's own code, counted by callgrind: steadier than any
# wall-clock figure on a shared machine, so the way to compare two builds of the read path.
#
#   bench/server/callgrind_reads.sh [window|mainpage]    (env: SERVER, PLAYERS, DURATION, CORES)
#
# Seeds PLAYERS (100,000) players, runs the server under valgrind with one I/O thread, warms it up
# with wrk, then counts DURATION (6 s) of `wrk -t1 -c4` on "getLeaderboard" for the 100 places from
# the middle of the board (or the anonymous "getMainPage"). Prints the instructions per request in
# all and without the SHA-256 of the signed answers: valgrind runs that without the processor's
# SHA instructions, at many times its real cost. CORES (6,7): the server's core, then wrk's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"

kind=${1:-window}
binary=${SERVER:-$root/build/release/server/orbit-rush-server}
players=${PLAYERS:-100000}
duration=${DURATION:-6s}
cores=${CORES:-6,7}
server_core=${cores%%,*}
client_core=${cores##*,}

work=$(mktemp -d /tmp/orbit-callgrind-XXXXXX)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

prefix=BenchPref1
export ORBIT_SERVER_HASH_PREFIX=$prefix ORBIT_SERVER_TOKEN_SECRET=bench-token-secret-0123456789
export ORBIT_SERVER_ADMIN_KEY=bench-admin-key ORBIT_SERVER_ACCESS_LOG=false
export ORBIT_SERVER_RATE_LIMIT_PER_SECOND=0 ORBIT_SERVER_MAX_CONNECTIONS_PER_ADDRESS=10000
export ORBIT_SERVER_IO_THREADS=1 ORBIT_SERVER_WORKER_THREADS=1
echo '{}' >"$work/empty.json"
"$binary" seed --players "$players" --countries 50 --config "$work/empty.json" \
    --database "sqlite:$work/bench.db" >/dev/null 2>&1

port=$(free_port)
taskset -c "$server_core" valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out" \
    "$binary" --config "$work/empty.json" --database "sqlite:$work/bench.db" --port "$port" \
    >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
wait_for_server "$port"
if [ "$kind" = mainpage ]; then
    read -r body hash < <("$here/sign.py" mainpage "$prefix" tr | paste -sd' ')
    path=getMainPage
else
    mid=$((players / 2))
    read -r body hash < <("$here/sign.py" window "$prefix" "$mid" $((mid + 99)) | paste -sd' ')
    path=getLeaderboard
fi
drive() { BODY=$body HASH=$hash taskset -c "$client_core" wrk -t1 -c4 -d"$1" -s "$here/post.lua" "http://127.0.0.1:$port/$path"; }
drive 2s >/dev/null
callgrind_control -i on "$server_pid" >/dev/null 2>&1
requests=$(drive "$duration" | awk '/requests in/ {print $1}')
callgrind_control -i off "$server_pid" >/dev/null 2>&1
kill -TERM "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""

total=$(callgrind_annotate "$work/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ && !n++ {gsub(",", "", $1); print $1}')
answer_sha=$(callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null |
    awk '/Sha256Stream::Add/ && !n++ {gsub(",", "", $1); print $1}')
echo "$kind: $requests requests, $((total / requests)) instructions each," \
    "$(((total - ${answer_sha:-0}) / requests)) without the answer's SHA-256"
