#!/usr/bin/env bash
# Long crash soak of the key-value store: kills the saving child at random moments ROUNDS times (200 by
# default) and checks after every kill that the store holds one whole generation. Prints the tally and
# exits non-zero when any kill left a damaged or mixed store.
#   bench/kv_crash_soak.sh [BUILD_DIR] [ROUNDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
rounds=${2:-200}
tests="$build/tests/engine_tests"
child="$build/tests/kv_crash_child"
for program in "$tests" "$child"; do
  if [[ ! -x $program ]]; then
    echo "missing $program: build the tree first (scripts/build $build)" >&2
    exit 2
  fi
done
output=$(ORBIT_KV_SOAK_ROUNDS=$rounds "$tests" --gtest_filter='KeyValueStoreCrashSoak.*' 2>&1)
status=$?
if [[ $status -eq 0 ]]; then
  grep "kv crash soak" <<<"$output"
else
  echo "$output"
  echo "kv crash soak FAILED" >&2
fi
exit $status
