#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan) and runs each for a while, as many at
# once as there are cores.
# Usage: bash scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
bash "$root/scripts/setup.sh"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DSORVEL_FUZZ=ON -DSORVEL_SANITIZE=address \
  -DSORVEL_BUILD_UI=OFF -DSORVEL_BUILD_TESTS=OFF -DSORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers
# A fuzzer keeps one core busy: as many run side by side as there are cores, each for the
# whole time given, so the run takes a fraction of the time one after another would.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
Fuzz() {
  local target=$1 name work status=0
  name=$(basename "$target")
  name=${name#fuzz_}
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=0 "$work" >"$results/$name.log" 2>&1 || status=$?
  rm -rf "$work"
  { echo "== fuzzed $name for ${seconds}s (status $status)"; tail -n 3 "$results/$name.log"; }
  echo "$status" >"$results/$name.status"
}
targets=("$build"/fuzz/fuzz_*)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  Fuzz "$target" &
done
wait
# Every target must have run and ended well.
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  [ "$(cat "$results/${name#fuzz_}.status" 2>/dev/null)" = 0 ] || failed=1
done
exit "$failed"
