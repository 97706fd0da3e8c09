#!/usr/bin/env bash
# Builds the UI benchmarks (release build, no sanitizers) and prints their figures:
# start-up and idle memory side by side with a minimal Qt program, and counting 1 MiB.
# Usage: bash bench/qt/run.sh [runs, default 15]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVEL_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target bench_qt_startup bench_qt_count -j"$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
"$build/bench/qt/bench_qt_startup" "${1:-15}"
"$build/bench/qt/bench_qt_count" --benchmark_min_time=0.5
