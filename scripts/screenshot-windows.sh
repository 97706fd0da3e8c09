#!/usr/bin/env bash
# Shows the Windows program under Wine on a virtual display, with the sample passage and its
# four rewordings, and saves it as docs/screenshot-windows.png, its settings window with
# sample settings as docs/screenshot-settings-windows.png and its 历史 list over sample presses
# as docs/screenshot-history-windows.png (beside the Qt windows' pictures in the README). Run it
# again whenever a window changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(SORVEL_WINDOWS_TARGETS=sorvel_win_screenshot bash "$root/scripts/build-windows.sh" | tail -n 1)
while [ ! -f "$build/CMakeCache.txt" ] && [ "$build" != / ]; do build=$(dirname "$build"); done
trap 'WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true' EXIT
mkdir -p "$root/docs"
# Wine takes the output path as a Windows path: its Z: drive is the Linux root.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  sh "$root/cmake/wine-run.sh" "$build/wineprefix" \
  "$build/tools/win/sorvel_win_screenshot.exe" "Z:$root/docs/screenshot-windows.png" \
  "Z:$root/docs/screenshot-settings-windows.png" "Z:$root/docs/screenshot-history-windows.png"
echo "$root/docs/screenshot-windows.png"
echo "$root/docs/screenshot-settings-windows.png"
echo "$root/docs/screenshot-history-windows.png"
