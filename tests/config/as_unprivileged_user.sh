#!/usr/bin/env bash
# Runs a test binary as the unprivileged user "nobody", so that tests about permission bits
# (which do not stop the superuser) really run when the suite runs as root. Exits 77, which
# CTest counts as skipped, when that is not possible here.
set -u
binary=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "not root: the normal run covers these tests"; exit 77; }
command -v setpriv >/dev/null || { echo "setpriv missing"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" test -x "$binary" || { echo "nobody cannot reach $binary"; exit 77; }
tmp=$(mktemp -d)
chmod 0777 "$tmp"
TMPDIR=$tmp HOME=$tmp "${as_nobody[@]}" "$binary" "$@"
status=$?
rm -rf "$tmp"
exit $status
