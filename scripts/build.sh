#!/usr/bin/env bash
# Configures and builds one flavour: plain, or SORVEL_SANITIZE=address|thread.
# The build log goes to standard error; the last line on standard output is the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${SORVEL_SANITIZE:-}
build="$root/build${sanitize:+-$sanitize}"
cmake -S "$root" -B "$build" -G Ninja -DSORVEL_WERROR=ON -DSORVEL_SANITIZE="$sanitize" \
  ${SORVEL_CMAKE_ARGS:-} >&2
cmake --build "$build" -j"$(nproc)" >&2
echo "$build"
