#!/usr/bin/env bash
# Nothing acknowledged is lost: streams designer-level uploads at the server, kills it with
# SIGKILL in the middle of the stream, starts it again on the same store and compares.
#
#   bench/server/kill_restart_reconcile.sh        (env: SERVER, STORES="sqlite postgres", KILL_AFTER)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"
binary=${SERVER:-$root/build/release/server/orbit-rush-server}
stores=${STORES:-"sqlite postgres"}
kill_after=${KILL_AFTER:-2}

work=$(mktemp -d /tmp/orbit-reconcile-XXXXXX)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -d "$work/pg/data" ] && pg_stop "$work/pg"
    rm -rf "$work"
}
trap cleanup EXIT
export ORBIT_SERVER_HASH_PREFIX=Reconcile1 ORBIT_SERVER_TOKEN_SECRET=reconcile-secret-0123456789
export ORBIT_SERVER_ADMIN_KEY=reconcile-admin-key ORBIT_SERVER_ACCESS_LOG=false ORBIT_SERVER_RATE_LIMIT_PER_SECOND=0
echo '{}' >"$work/empty.json"

start_server() {
    port=$(free_port)
    "$binary" --config "$work/empty.json" --database "$url" --port "$port" >>"$work/server.log" 2>&1 &
    pid=$!
    wait_for_server "$port"
}

status=0
for store in $stores; do
    if [ "$store" = sqlite ]; then url="sqlite:$work/reconcile.db"; else url=$(pg_start "$work/pg"); fi
    : >"$work/acks.txt"
    start_server
    "$here/writer.py" stream "$port" "$ORBIT_SERVER_ADMIN_KEY" "$work/acks.txt" &
    writer=$!
    sleep "$kill_after"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    wait "$writer" || true
    start_server
    "$here/writer.py" fetch "$port" "$ORBIT_SERVER_ADMIN_KEY" | sort -n >"$work/present.txt"
    sort -n "$work/acks.txt" >"$work/acked.txt"
    acknowledged=$(wc -l <"$work/acked.txt")
    present=$(wc -l <"$work/present.txt")
    lost=$(comm -23 "$work/acked.txt" "$work/present.txt" | wc -l)
    echo "$store: acknowledged $acknowledged, present $present, lost $lost"
    # No acknowledged write means the stream never reached the server before the kill: the run
    # proved nothing, so it fails rather than passing on an empty comparison.
    if [ "$acknowledged" -eq 0 ]; then
        echo "$store: no write was acknowledged before the kill; nothing was compared" >&2
        status=1
    fi
    [ "$lost" -eq 0 ] || status=1
    kill -TERM "$pid"; wait "$pid" || true; pid=""
    [ "$store" = postgres ] && pg_stop "$work/pg"
done
exit $status
