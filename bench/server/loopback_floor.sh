#!/usr/bin/env bash
# The loopback floor for the read figures of server_load.sh: a bare epoll program that answers
# every request with a fixed answer of the same size as the server's, driven by the same wrk
# command (same request, connections and threads). What it serves is the most any server can
# serve on those cores over loopback; the rest of the server's CPU per request is its own work.
#
#   bench/server/loopback_floor.sh        (env: SERVER_CORES, CLIENT_CORES, CONNECTIONS, DURATION,
#                                          RUNS, ANSWER_BYTES)
#
# ANSWER_BYTES lists the answers' sizes, head included: 9761 is a 100-row getLeaderboard answer and
# 18709 the getMainPage answer (global top 100 and a country's) at 1,000,000 players.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"

server_cores=${SERVER_CORES:-0,1}
client_cores=${CLIENT_CORES:-2-7}
connections=${CONNECTIONS:-64}
duration=${DURATION:-10s}
runs=${RUNS:-3}
sizes=${ANSWER_BYTES:-"9761 18709"}
threads=$(($(taskset -c "$server_cores" nproc)))

work=$(mktemp -d /tmp/orbit-floor-XXXXXX)
floor_pid=""
cleanup() {
    [ -n "$floor_pid" ] && kill "$floor_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$root/build"
binary=$root/build/loopback_floor
"${CXX:-c++}" -O2 -std=c++20 -pthread "$here/loopback_floor.cpp" -o "$binary"

# The request the server's window runs send (any signed body of that size will do: nothing is read).
read -r body hash < <("$here/sign.py" window BenchPref1 500000 500099 | paste -sd' ')
ticks_per_second=$(getconf CLK_TCK)
for size in $sizes; do
    head=$'HTTP/1.1 200 OK\r\nServer: orbit-rush-server\r\nContent-Type: application/json; charset=utf-8\r\nhash: '
    head+=$(printf '%064d' 0)$'\r\nContent-Length: '
    # The body fills the answer up to SIZE bytes, head included.
    length=$((size - ${#head} - 4))
    length=$((size - ${#head} - ${#length} - 4))
    { printf '%s%d\r\n\r\n' "$head" "$length"; head -c "$length" /dev/zero | tr '\0' 'x'; } >"$work/answer"
    port=$(free_port)
    taskset -c "$server_cores" "$binary" "$port" "$work/answer" "$threads" &
    floor_pid=$!
    for _ in $(seq 1 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.05; done
    rates=() cpus=() p99s=()
    for _ in $(seq 1 "$runs"); do
        before=$(awk '{print $14 + $15}' "/proc/$floor_pid/stat")
        BODY=$body HASH=$hash taskset -c "$client_cores" wrk -t4 -c"$connections" -d"$duration" --latency \
            -s "$here/post.lua" "http://127.0.0.1:$port/getLeaderboard" >"$work/wrk.txt"
        after=$(awk '{print $14 + $15}' "/proc/$floor_pid/stat")
        requests=$(awk '/requests in/ {print $1}' "$work/wrk.txt")
        rates+=("$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")")
        p99s+=("$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")")
        cpus+=("$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v n="$requests" \
            'BEGIN { printf "%.1f", t / hz * 1e6 / n }')")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
    printf 'floor      %-6s byte answers %27s req/s   p99 %s   cpu %s us/request   runs: %s\n' "$size" \
        "$(median "${rates[@]}")" "${p99s[*]}" "$(median "${cpus[@]}")" "${rates[*]}"
    kill "$floor_pid"
    wait "$floor_pid" 2>/dev/null || true
    floor_pid=""
done
