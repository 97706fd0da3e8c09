#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh <prefix> <program> [arguments...]
# The prefix is made on first use (once, under a lock, since ctest starts programs in
# parallel); Wine's own messages stay out of the test logs.
set -e
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask on a display.
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  flock "$prefix/.boot-lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1'
fi
exec wine "$@"
