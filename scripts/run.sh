#!/usr/bin/env bash
# Installs what is missing, builds Sorvel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=$(bash "$root/scripts/build.sh" | tail -n 1)
exec "$build/src/qt/sorvel"
