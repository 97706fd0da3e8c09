#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh [--retry-start] <prefix> <program> [arguments...]
# The prefix is made on first use (once, under a lock, since ctest starts programs in
# parallel); Wine's own messages stay out of the test logs.
#
# With --retry-start the program is one of our test programs, which create the file named by
# SORVEL_START_MARKER before anything else (tests/support/start_marker.cpp). Now and then Wine
# fails to start a program at all: it ends at once with no output, or stalls before the
# program's first line. Such a start, and only such a start, is tried again, at most
# SORVEL_WINE_START_ATTEMPTS times in all (default 3), each allowed SORVEL_WINE_START_LIMIT
# seconds (default 90) to get going. A program that ran and failed fails at once.
set -e
retry=false
if [ "$1" = --retry-start ]; then
  retry=true
  shift
fi
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask on a display.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Windows are left unmanaged: the virtual displays run no window manager, and Wine waits up to
# two seconds for one to withdraw each closed window (most of the window tests' time). A prefix
# made before this rule is given it on its next use.
if [ ! -f "$prefix/.unmanaged-windows" ]; then
  mkdir -p "$prefix"
  flock "$prefix/.boot-lock" sh -c '
    [ -f "$WINEPREFIX/.unmanaged-windows" ] && exit 0
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1 &&
      wineserver -w && touch "$WINEPREFIX/.unmanaged-windows"'
fi
# The marker is reached through Wine's drive Z:, the whole Unix file system.
if [ "$retry" = false ] || [ ! -e "$prefix/dosdevices/z:" ]; then
  exec wine "$@"
fi

attempts=${SORVEL_WINE_START_ATTEMPTS:-3}
limit=${SORVEL_WINE_START_LIMIT:-90}
markers=$(mktemp -d)
marker="$markers/started"
pid=
# A stop from ctest (time-out) ends the program too.
trap 'rm -rf "$markers"' EXIT
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 143' TERM INT HUP
SORVEL_START_MARKER="Z:$(printf '%s' "$marker" | tr / '\\')"
export SORVEL_START_MARKER
attempt=1
while :; do
  rm -f "$marker"
  wine "$@" &
  pid=$!
  waited=0
  while [ ! -f "$marker" ] && [ "$waited" -lt "$limit" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
  done
  stalled=false
  if [ ! -f "$marker" ] && kill -0 "$pid" 2>/dev/null; then
    stalled=true
    kill "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" || status=$?
  pid=
  if [ -f "$marker" ] || { [ "$stalled" = false ] && [ "$status" -eq 0 ]; }; then
    exit "$status"
  fi
  how="ended with status $status before its first line"
  [ "$stalled" = true ] && how="did not get going within $limit s"
  if [ "$attempt" -ge "$attempts" ]; then
    echo "wine-run.sh: $(basename "$1") $how; giving up after $attempt attempts" >&2
    exit "$((status == 0 ? 1 : status))"
  fi
  echo "wine-run.sh: $(basename "$1") $how (attempt $attempt of $attempts); starting it again" >&2
  attempt=$((attempt + 1))
done
