#!/usr/bin/env bash
# Builds the libFuzzer targets of the parsers (clang 14, -DORBIT_FUZZ=ON, in build/fuzz) and runs
# each for SECONDS on a working copy of its seed corpus (bench/fuzz/corpus/<target>), then prints
# one line per target: executions, coverage, corpus size and crashes. Exits non-zero on a crash,
# leaving the crashing input in build/fuzz/findings/<target>/.
#
#   bench/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:?usage: bench/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(request_body level_record player_record signed_answer http_head)
build=${ORBIT_FUZZ_BUILD:-build/fuzz}
jobs=${ORBIT_FUZZ_JOBS:-4}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_FUZZ=ON -DORBIT_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
cmake --build "$build" --target orbit_fuzz_all -j "$jobs" >/dev/null

status=0
printf '%-14s %12s %8s %8s %8s %s\n' target executions exec/s coverage corpus crashes
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  cp -n bench/fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  log="$build/$target.log"
  set +e
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/bench/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$log" 2>&1
  code=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(find "$work" -type f | wc -l)
  crashes=$(find "$findings" -type f | wc -l)
  printf '%-14s %12s %8s %8s %8s %s\n' "$target" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$corpus" "$crashes"
  if [ "$code" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    echo "fuzz: $target failed (exit $code); see $log and $findings" >&2
    status=1
  fi
done
exit $status
