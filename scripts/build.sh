#!/usr/bin/env bash
# Configures and builds one flavour: plain, or SORVEL_SANITIZE=address|thread.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${SORVEL_SANITIZE:-}
build="$root/build${sanitize:+-$sanitize}"
cmake -S "$root" -B "$build" -G Ninja -DSORVEL_WERROR=ON -DSORVEL_SANITIZE="$sanitize" \
  ${SORVEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "$build"
