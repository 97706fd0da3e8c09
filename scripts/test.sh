#!/usr/bin/env bash
# Installs what is missing, builds Sorvel with its tests and runs the whole suite.
# SORVEL_SANITIZE=address|thread builds and runs the same suite under a sanitizer.
# The plain run first checks that every C++ file is formatted (scripts/check-format.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if [ -z "${SORVEL_SANITIZE:-}" ]; then
  bash "$root/scripts/check-format.sh"
fi
build=$(SORVEL_WERROR=ON bash "$root/scripts/build.sh" | tail -n 1)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp}
# Most cases spend their time waiting on a fake service's socket or a time-out rather than
# computing, so three cases per core keep the processors busy; SORVEL_CTEST_JOBS overrides.
jobs=${SORVEL_CTEST_JOBS:-$(($(nproc) * 3))}
ctest --test-dir "$build" --output-on-failure -j"$jobs" ${SORVEL_CTEST_ARGS:-}
