#!/usr/bin/env bash
# Load benchmark of orbit-rush-server over SQLite and PostgreSQL, with Redis as the reference.
#
#   bench/server/server_load.sh            (env: SERVER, PLAYERS, COUNTRIES, DURATION, STORES,
#                                           SERVER_CORES, CLIENT_CORES, CONNECTIONS, RUNS, FORMS)
#
# Seeds PLAYERS (1,000,000) players in COUNTRIES (50) countries, starts the server pinned to
# SERVER_CORES (two cores) and measures with wrk on loopback: "getLeaderboard" for the 100 places
# from rank 500,000, the anonymous "getMainPage", and "matchComplete" writes. Then the same window
# read on Redis: ZREVRANGE of 100 members at rank 500,000 of a 1,000,000-member sorted set.
# STORES may also name postgres-redis-2node: two server processes, one on each of the SERVER_CORES,
# sharing one PostgreSQL and one Redis (pinned to REDIS_CORES) with rank_index "redis", and wrk
# driving both at once (the figures are the sums).
# Each figure is the median of RUNS (3) wrk runs, printed with every run's rate: the machine may
# be shared, so one run says little. Every write run uploads matches never sent before, so each
# answer is a durable write and not a recognised replay. The server runs with its default
# worker_threads. FORMS ("window mainpage writes redis") picks the measurements of a store run and
# whether the Redis reference runs: FORMS=window alone is the quick way to compare two builds'
# window reads, one after the other.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"

binary=${SERVER:-$root/build/release/server/orbit-rush-server}
players=${PLAYERS:-1000000}
countries=${COUNTRIES:-50}
duration=${DURATION:-10s}
stores=${STORES:-"sqlite postgres"}
server_cores=${SERVER_CORES:-0,1}
client_cores=${CLIENT_CORES:-2-7}
connections=${CONNECTIONS:-64}
runs=${RUNS:-3}
forms=${FORMS:-"window mainpage writes redis"}
wanted() { case " $forms " in *" $1 "*) return 0 ;; esac; return 1; }
wrk_threads=4

work=$(mktemp -d /tmp/orbit-bench-XXXXXX)
server_pid=""
redis_pid=""
node_pids=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    for pid in $node_pids; do kill "$pid" 2>/dev/null || true; done
    [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null || true
    [ -d "$work/pg/data" ] && pg_stop "$work/pg"
    [ -d "$work/pg2node/data" ] && pg_stop "$work/pg2node"
    rm -rf "$work"
}
trap cleanup EXIT

prefix=BenchPref1
export ORBIT_SERVER_HASH_PREFIX=$prefix
export ORBIT_SERVER_TOKEN_SECRET=bench-token-secret-0123456789
export ORBIT_SERVER_ADMIN_KEY=bench-admin-key
export ORBIT_SERVER_ACCESS_LOG=false
export ORBIT_SERVER_RATE_LIMIT_PER_SECOND=0
# Every client here is one loopback address: no per-address limits.
export ORBIT_SERVER_REGISTER_PER_MINUTE=0 ORBIT_SERVER_MAX_CONNECTIONS_PER_ADDRESS=10000
export ORBIT_SERVER_IO_THREADS=2
export ORBIT_SERVER_POSTGRES_POOL_SIZE=8
export ORBIT_SERVER_PASSWORD_ITERATIONS=1000
echo '{}' >"$work/empty.json"

report() { printf '%-10s %-34s %12s req/s   p99 %s\n' "$1" "$2" "$3" "$4"; }

# The middle value of the arguments (wrk's latencies come as 1.23ms or 456.78us).
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
in_ms() { awk -v t="$1" 'BEGIN { if (t ~ /us$/) printf "%.3f", t / 1000; else if (t ~ /ms$/) printf "%.3f", t + 0; else printf "%.3f", t * 1000 }'; }

# CPU time the server has used so far, in clock ticks (user + system).
server_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# run_wrk STORE LABEL PATH SCRIPT [PREPARE]: RUNS wrk runs against the server (PREPARE before
# each), one report line with the median rate and p99, every run's rate, and the server's CPU
# time per request (on a shared machine the server may not get its two cores; 2,000,000 divided
# by the CPU microseconds per request is the rate two cores of its own would give).
run_wrk() {
    local out="$work/wrk.txt" rates=() p99s=() cpus=() errors="" before requests
    for _ in $(seq 1 "$runs"); do
        [ -n "${5:-}" ] && $5
        before=$(server_ticks)
        WRK_THREADS=$wrk_threads taskset -c "$client_cores" wrk -t"$wrk_threads" -c"$connections" \
            -d"$duration" --latency -s "$4" "http://127.0.0.1:$port/$3" >"$out"
        requests=$(awk '/requests in/ {print $1}' "$out")
        rates+=("$(awk '/Requests\/sec/ {print $2}' "$out")")
        p99s+=("$(in_ms "$(awk '$1 == "99%" {print $2}' "$out")")")
        cpus+=("$(awk -v t=$(($(server_ticks) - before)) -v hz="$ticks_per_second" -v n="$requests" \
            'BEGIN { printf "%.1f", t / hz * 1e6 / (n > 0 ? n : 1) }')")
        errors+=$(awk '/Non-2xx|Socket errors/ {print}' "$out" | tr '\n' ' ')
    done
    report "$1" "$2" "$(median "${rates[@]}")" \
        "$(median "${p99s[@]}")ms   cpu $(median "${cpus[@]}") us/request   runs: ${rates[*]} ${errors}"
}

# ---- postgres-redis-2node: two nodes on one PostgreSQL and one Redis ----
# run_wrk_pair LABEL PATH SCRIPT [BODIES_A BODIES_B]: wrk on each node at once, half the
# connections each; one report line with the summed rate and the larger p99.
run_wrk_pair() {
    local half=$((connections / 2)) threads=$((wrk_threads / 2)) i
    local ports=("$node_port_a" "$node_port_b") bodies=("${4:-}" "${5:-}") pids=()
    for i in 0 1; do
        BODIES_FILE=${bodies[$i]} WRK_THREADS=$threads taskset -c "$client_cores" wrk -t"$threads" \
            -c"$half" -d"$duration" --latency -s "$3" "http://127.0.0.1:${ports[$i]}/$2" >"$work/wrk$i.txt" &
        pids+=($!)
    done
    wait "${pids[@]}"
    local rps p99 errors
    rps=$(awk '/Requests\/sec/ {s += $2} END {printf "%.2f", s}' "$work/wrk0.txt" "$work/wrk1.txt")
    p99=$(awk '$1 == "99%" {v = $2; ms = v + 0; if (v ~ /us$/) ms /= 1000; else if (v ~ /[^m]s$/) ms *= 1000;
                 if (ms > max) {max = ms; text = v}} END {print text}' "$work/wrk0.txt" "$work/wrk1.txt")
    errors=$(awk '/Non-2xx|Socket errors/ {print}' "$work/wrk0.txt" "$work/wrk1.txt" | tr '\n' ' ')
    report "2node" "$1" "$rps" "$p99 ${errors}"
}

run_two_node_redis() {
    local url rport core_a core_b
    core_a=${server_cores%%[,-]*}
    core_b=${server_cores##*[,-]}
    url=$(pg_start "$work/pg2node")
    echo "== postgres-redis-2node: seeding $players players in $countries countries" >&2
    "$binary" seed --players "$players" --countries "$countries" --config "$work/empty.json" \
        --database "$url" 2>&1 | tr '\r' '\n' | tail -1 >&2
    rport=$(free_port)
    taskset -c "${REDIS_CORES:-8}" redis-server --port "$rport" --bind 127.0.0.1 --save '' --appendonly no \
        >"$work/redis-2node.log" 2>&1 &
    node_pids="$node_pids $!"
    for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done

    # One core each, NODE_IO_THREADS on it (a thread waiting for Redis leaves the core to the
    # others); both start at once (one builds the boards, the other waits for them).
    node_port_a=$(free_port)
    node_port_b=$(free_port)
    local start
    start=$(date +%s.%N)
    for node in a b; do
        local core=$core_a port_var=node_port_a
        [ "$node" = b ] && core=$core_b port_var=node_port_b
        ORBIT_SERVER_IO_THREADS=${NODE_IO_THREADS:-4} ORBIT_SERVER_RANK_INDEX=redis ORBIT_SERVER_REDIS_ADDRESS="127.0.0.1:$rport" \
            taskset -c "$core" "$binary" --config "$work/empty.json" --database "$url" --port "${!port_var}" \
            >"$work/node-$node.out" 2>"$work/node-$node.err" &
        node_pids="$node_pids $!"
    done
    wait_for_server "$node_port_a"
    wait_for_server "$node_port_b"
    echo "both nodes up, boards on Redis, in $(echo "$(date +%s.%N) - $start" | bc) s" >&2
    grep -h "rank index" "$work/node-a.err" "$work/node-b.err" >&2 || true

    # The window in the middle of the board (500,000..500,099 at a million players).
    local mid=$((players / 2))
    read -r body hash < <("$here/sign.py" window "$prefix" "$mid" $((mid + 99)) | paste -sd' ')
    BODY=$body HASH=$hash run_wrk_pair "getLeaderboard $mid..$((mid + 99))" getLeaderboard "$here/post.lua"
    read -r body hash < <("$here/sign.py" mainpage "$prefix" tr | paste -sd' ')
    BODY=$body HASH=$hash run_wrk_pair "getMainPage (global + tr)" getMainPage "$here/post.lua"

    # Writers: half of the accounts made through each node, each node takes its own half's uploads.
    for node_port in "$node_port_a" "$node_port_b"; do
        for _ in $(seq 1 100); do curl -s -X POST "http://127.0.0.1:$node_port/register"; echo; done |
            python3 -c 'import json,sys; [print(json.loads(l)["id"]) for l in sys.stdin if l.strip()]' \
                >"$work/ids-$node_port.txt"
        "$here/sign.py" matches "$prefix" "$ORBIT_SERVER_TOKEN_SECRET" "$work/ids-$node_port.txt" 150000 \
            >"$work/matches-$node_port.txt"
    done
    run_wrk_pair "matchComplete (writes)" matchComplete "$here/matches.lua" \
        "$work/matches-$node_port_a.txt" "$work/matches-$node_port_b.txt"

    # Both nodes rank the same: the window of one equals the other's after the writes.
    if [ "$(curl -s -X POST -H "hash: $hash" -d "$body" "http://127.0.0.1:$node_port_a/getMainPage" |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["leaderboard"][:3])')" = \
        "$(curl -s -X POST -H "hash: $hash" -d "$body" "http://127.0.0.1:$node_port_b/getMainPage" |
            python3 -c 'import json,sys; print(json.load(sys.stdin)["leaderboard"][:3])')" ]; then
        echo "both nodes answer the same top rows" >&2
    else
        echo "the nodes answer different top rows" >&2
    fi
    for pid in $node_pids; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in $node_pids; do wait "$pid" 2>/dev/null || true; done
    node_pids=""
    pg_stop "$work/pg2node"
}

for store in $stores; do
    if [ "$store" = postgres-redis-2node ]; then
        run_two_node_redis
        continue
    fi
    if [ "$store" = sqlite ]; then
        url="sqlite:$work/bench.db"
    else
        url=$(pg_start "$work/pg")
    fi
    echo "== $store: seeding $players players in $countries countries" >&2
    /usr/bin/time -f "seed: %e s, %M KB" "$binary" seed --players "$players" --countries "$countries" \
        --config "$work/empty.json" --database "$url" 2>&1 | tr '\r' '\n' | tail -2 >&2

    port=$(free_port)
    start=$(date +%s.%N)
    taskset -c "$server_cores" "$binary" --config "$work/empty.json" --database "$url" --port "$port" \
        >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    wait_for_server "$port"
    echo "server up with $players players in $(echo "$(date +%s.%N) - $start" | bc) s" >&2

    if wanted window; then
        read -r body hash < <("$here/sign.py" window "$prefix" 500000 500099 | paste -sd' ')
        BODY=$body HASH=$hash run_wrk "$store" "getLeaderboard 500000..500099" getLeaderboard "$here/post.lua"
    fi
    if wanted mainpage; then
        read -r body hash < <("$here/sign.py" mainpage "$prefix" tr | paste -sd' ')
        BODY=$body HASH=$hash run_wrk "$store" "getMainPage (global + tr)" getMainPage "$here/post.lua"
    fi

    if wanted writes; then
        # Writers: accounts made through the API, uploads signed with tokens for them.
        for _ in $(seq 1 200); do curl -s -X POST "http://127.0.0.1:$port/register"; echo; done |
            python3 -c 'import json,sys; [print(json.loads(l)["id"]) for l in sys.stdin if l.strip()]' >"$work/ids.txt"
        # Uploads for one run, numbered after the last run's: more than the run can send.
        uploads=$((30000 * ${duration%s}))
        next_upload=0
        fresh_uploads() {
            "$here/sign.py" matches "$prefix" "$ORBIT_SERVER_TOKEN_SECRET" "$work/ids.txt" "$uploads" "$next_upload" \
                >"$work/matches.txt"
            next_upload=$((next_upload + uploads))
        }
        BODIES_FILE="$work/matches.txt" run_wrk "$store" "matchComplete (writes)" matchComplete "$here/matches.lua" \
            fresh_uploads
    fi

    rss=$(awk '/VmRSS/ {print $2, $3}' "/proc/$server_pid/status")
    echo "server resident memory after the runs: $rss" >&2
    kill -TERM "$server_pid"
    wait "$server_pid" || true
    server_pid=""
    [ "$store" = postgres ] && pg_stop "$work/pg"
done

wanted redis || exit 0
echo "== redis: ZREVRANGE on a $players-member sorted set" >&2
rport=$(free_port)
taskset -c "$server_cores" redis-server --port "$rport" --save '' --appendonly no --daemonize no \
    >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done
redis-cli -p "$rport" eval "for i = 1, tonumber(ARGV[1]) do redis.call('ZADD', 'board', math.random(0, 20000), 'player' .. i) end return redis.call('ZCARD', 'board')" 0 "$players" >/dev/null
csv=$(taskset -c "$client_cores" redis-benchmark -p "$rport" -c "$connections" -n 400000 --threads "$wrk_threads" \
    --csv zrevrange board 500000 500099 withscores | tail -1)
rps=$(echo "$csv" | awk -F'","' '{print $2}')
p99=$(echo "$csv" | awk -F'","' '{print $6}')
report redis "ZREVRANGE 500000..500099" "$rps" "${p99}ms"
