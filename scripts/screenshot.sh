#!/usr/bin/env bash
# Renders the real main window offscreen, with a sample passage and four sample results,
# into docs/screenshot.png, the settings window with sample settings into
# docs/screenshot-settings.png, the 历史 list into docs/screenshot-history.png and a chapter
# open with its progress bar into docs/screenshot-chapter.png (the README's pictures). Run it again whenever a window changes.
# Builds only what it needs, in a folder of its own (build-screenshot).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build-screenshot"
cmake -S "$root" -B "$build" -G Ninja -DSORVEL_BUILD_UI=ON -DSORVEL_BUILD_TESTS=OFF \
  -DSORVEL_BUILD_BENCH=OFF -DSORVEL_SANITIZE= >/dev/null
cmake --build "$build" --target sorvel_screenshot -j"$(nproc)" >/dev/null
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/tools/sorvel_screenshot" "$root/docs/screenshot.png" \
  "$root/docs/screenshot-settings.png" "$root/docs/screenshot-history.png" \
  "$root/docs/screenshot-chapter.png"
echo "$root/docs/screenshot.png"
echo "$root/docs/screenshot-settings.png"
echo "$root/docs/screenshot-history.png"
echo "$root/docs/screenshot-chapter.png"
