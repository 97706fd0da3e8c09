#!/usr/bin/env bash
# Configures and builds one flavour: plain, or SORVEL_SANITIZE=address|thread.
# SORVEL_TARGETS limits the build to some targets (default: everything).
# Warnings are errors only when SORVEL_WERROR=ON (the test script and CI set it), so that a
# newer compiler with a new warning still builds the program for a user.
# The build log goes to standard error; the last line on standard output is the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${SORVEL_SANITIZE:-}
build="$root/build${sanitize:+-$sanitize}"
launcher=()
if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSORVEL_TEST_PCH=OFF)
fi
cmake -S "$root" -B "$build" -G Ninja -DSORVEL_WERROR="${SORVEL_WERROR:-OFF}" \
  -DSORVEL_SANITIZE="$sanitize" "${launcher[@]}" ${SORVEL_CMAKE_ARGS:-} >&2
targets=()
for t in ${SORVEL_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >&2
echo "$build"
