#!/usr/bin/env bash
# Renders the real main window offscreen, with a sample passage and four sample results,
# into docs/screenshot.png (the README's picture). Run it again whenever the window changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DSORVEL_WERROR=ON -DSORVEL_SANITIZE= >/dev/null
cmake --build "$build" --target sorvel_screenshot -j"$(nproc)" >/dev/null
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/src/ui/sorvel_screenshot" "$root/docs/screenshot.png"
echo "$root/docs/screenshot.png"
