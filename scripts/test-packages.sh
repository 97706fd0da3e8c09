#!/usr/bin/env bash
# Makes the release files (scripts/package.sh, reusing build/ and build-windows/), checks
# SHA256SUMS against them, and tries each as a user meets it; in each the licence, the
# third-party notices and the user guide must be where the program and the user look:
#   the .deb:  `apt-get install ./sorvel_*.deb` in a fresh, throw-away Debian 12 root made by
#              debootstrap (minbase) from Debian's mirror; its menu entry's command starts as
#              an ordinary user and its window shows on a virtual X display;
#   the installer: silent install under Wine in a fresh prefix; the Start-menu entries (the
#              program and its guide), the entry in the installed programs, the 打开方式 entries
#              for .docx and .txt, Sorvel.exe started through the Start-menu entry shows its
#              window; the silent uninstall removes everything but Config.ini and the history;
#   the zip:   unpacked, its Sorvel.exe starts and shows its window.
# Everything it makes stays in build/package-test and build-windows/package-test; the Debian
# packages downloaded for the root are kept in build/package-cache for the next run (the root
# itself is made afresh every time).
# SORVEL_DEBIAN_MIRROR replaces Debian's mirror for the throw-away root; SORVEL_PACKAGE_CHECKS
# picks some of the checks (default: "deb windows").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test-packages.sh: debootstrap and chroot need root" >&2; exit 1; }
dist=$(bash "$root/scripts/package.sh" | tail -n 1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
mirror=${SORVEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}

work="$root/build/package-test"
wine_work="$root/build-windows/package-test"
chroot_dir="$work/debian12"
cache="$root/build/package-cache"
xvfb_pid=
app_pid=
Step() { echo "== $* ($(date +%T))"; }
Fail() {
  echo "test-packages.sh: $*" >&2
  exit 1
}

Cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  # Only our own mounts go, then the root itself, never crossing into a mounted file system.
  local mount
  for mount in "$chroot_dir/tmp/.X11-unix" "$chroot_dir/proc" \
    "$chroot_dir/var/cache/apt/archives" "$chroot_dir"; do
    if mountpoint -q "$mount" 2>/dev/null; then umount -l "$mount" || true; fi
  done
  if [ -d "$chroot_dir" ] && ! findmnt -rn -o TARGET | grep -Eq "^$chroot_dir(/|\$)"; then
    rm -rf --one-file-system "$chroot_dir" || true
  fi
  if [ -d "$wine_work/prefix" ]; then WINEPREFIX="$wine_work/prefix" wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap Cleanup EXIT

# A virtual X display of our own; its number is what Xvfb picks.
Step "virtual display"
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
display=":$(cat "$display_file")"
rm -f "$display_file"
[ "$display" != ":" ] || Fail "Xvfb did not start"
export DISPLAY="$display"

# Waits (up to 90 s) for a shown top-level window whose name starts with $1 and prints its
# size; fails when none shows. Names are looked up from outside, on the X server.
WaitForWindow() {
  local prefix=$1 deadline=$((SECONDS + 90)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$prefix" | awk '{print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "window shown: $(xwininfo -id "$id" | sed -n 's/^xwininfo: Window id: //p')," \
          "$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
        return 0
      fi
    done
    sleep 1
  done
  xwininfo -root -tree >&2 || true
  return 1
}

Checking() { [[ " ${SORVEL_PACKAGE_CHECKS:-deb windows} " == *" $1 "* ]]; }

# The file a user downloads is the one whose sum SHA256SUMS gives, and it lists the three.
Step "SHA256SUMS"
(cd "$dist" && sha256sum -c --strict SHA256SUMS) || Fail "SHA256SUMS does not match the files"
listed=$(awk '{print $2}' "$dist/SHA256SUMS" | sort | tr '\n' ' ')
expected="Sorvel-${version}-setup.exe Sorvel-${version}-windows-x64.zip sorvel_${version}_amd64.deb "
[ "$listed" = "$expected" ] || Fail "SHA256SUMS lists: $listed"

guide_name="使用说明.html"
# The Windows files' licence and notices: the project's, with Windows line breaks.
windows_text() { sed 's/$/\r/' "$root/$1"; }

# ---------------------------------------------------------------------------------------------
if Checking deb; then
Step "the .deb in a fresh Debian 12 root (debootstrap minbase from $mirror)"
rm -rf "$work"
mkdir -p "$work" "$cache/debootstrap" "$cache/apt" "$chroot_dir"
# The root lives in memory: dpkg syncs every file it unpacks, which costs minutes on a busy
# disk and nothing there, and the root goes at the end anyway.
mount -t tmpfs -o size=3g,mode=755 sorvel-package-test "$chroot_dir"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$chroot_dir" "$mirror" \
  >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; Fail "debootstrap failed"; }
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
# No service starts inside the throw-away root.
printf '#!/bin/sh\nexit 101\n' >"$chroot_dir/usr/sbin/policy-rc.d"
chmod +x "$chroot_dir/usr/sbin/policy-rc.d"
mount -t proc proc "$chroot_dir/proc"
mount --bind "$cache/apt" "$chroot_dir/var/cache/apt/archives"
mkdir -p "$chroot_dir/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"
deb=$(basename "$dist"/sorvel_*.deb)
# The local store needs SQLite: dpkg-shlibdeps must have found it in the program.
dpkg-deb -f "$dist/$deb" Depends | grep -q 'libsqlite3-0' ||
  Fail "$deb does not depend on libsqlite3-0: $(dpkg-deb -f "$dist/$deb" Depends)"
cp "$dist/$deb" "$chroot_dir/var/tmp/"
# Without the packages the .deb only recommends (a CJK font) and those its dependencies
# recommend (a desktop's worth: GTK, Mesa, LLVM, 160 MB in all): a desktop has them already,
# and the program must start with what it depends on alone.
Step "apt-get install --no-install-recommends ./$deb"
chroot "$chroot_dir" sh -c "apt-get update -q && cd /var/tmp &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./$deb" \
  >"$work/apt.log" 2>&1 ||
  { tail -n 30 "$work/apt.log" >&2; Fail "apt-get install ./$deb failed"; }
grep -E '^(Setting up|Unpacking) sorvel' "$work/apt.log"
echo "$(grep -c '^Setting up' "$work/apt.log") packages set up"
[ -x "$chroot_dir/usr/bin/sorvel" ] || Fail "no /usr/bin/sorvel after the install"
for f in usr/share/applications/sorvel.desktop usr/share/icons/hicolor/48x48/apps/sorvel.png \
  usr/share/icons/hicolor/scalable/apps/sorvel.svg; do
  [ -f "$chroot_dir/$f" ] || Fail "the package did not install /$f"
done
grep -q "<release version=\"$version\"" "$chroot_dir"/usr/share/metainfo/*.metainfo.xml ||
  Fail "no AppStream release $version installed"

Step "the licence, the notices and the guide in /usr/share/doc/sorvel"
doc="$chroot_dir/usr/share/doc/sorvel"
grep -q '^License: GPL-3+$' "$doc/copyright" || Fail "the copyright file names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright" || Fail "the copyright file names no licence text"
cmp -s "$chroot_dir/usr/share/common-licenses/GPL-3" "$root/COPYING" ||
  Fail "the system's GPL-3 text is not the one in COPYING"
cmp -s "$doc/THIRD-PARTY-NOTICES.txt" "$root/THIRD-PARTY-NOTICES.txt" ||
  Fail "no third-party notices as in the project"
cmp -s "$doc/$guide_name" "$root/build/src/qt/$guide_name" || Fail "no user guide as built"
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$chroot_dir"/usr/share/metainfo/*.metainfo.xml || Fail "the AppStream entry names another licence"

Step "the menu entry's command, as an ordinary user, on $display"
chroot "$chroot_dir" useradd -m student
# Without a file: the entry's field code (%f) stands for none.
command=$(sed -n 's/^Exec=//p' "$chroot_dir/usr/share/applications/sorvel.desktop" |
  sed 's/ %[fFuU]//')
chroot --userspec=student:student "$chroot_dir" env -i HOME=/home/student USER=student \
  PATH=/usr/bin:/bin DISPLAY="$display" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  sh -c "exec $command" >"$work/sorvel.log" 2>&1 &
app_pid=$!
WaitForWindow "Sorvel" || { cat "$work/sorvel.log" >&2; Fail "the installed Sorvel showed no window"; }
kill -0 "$app_pid" 2>/dev/null || Fail "the installed Sorvel ended"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
# The program cannot write /usr/bin, so it keeps nothing beside itself.
[ ! -e "$chroot_dir/usr/bin/Config.ini" ] || Fail "Config.ini written beside /usr/bin/sorvel"
umount "$chroot_dir/tmp/.X11-unix" "$chroot_dir/proc" "$chroot_dir/var/cache/apt/archives" \
  "$chroot_dir"
rmdir "$chroot_dir"
fi

# ---------------------------------------------------------------------------------------------
if Checking windows; then
Step "the installer under Wine, silently (/S), in a fresh prefix"
rm -rf "$wine_work"
mkdir -p "$wine_work"
export WINEPREFIX="$wine_work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
setup=$(basename "$dist"/Sorvel-*-setup.exe)
[ "$setup" = "Sorvel-${version}-setup.exe" ] || Fail "unexpected installer name $setup"
wine "$dist/$setup" /S
wineserver -w
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d -not -name Public |
  head -n 1)
install_dir="$user_dir/AppData/Local/Programs/Sorvel"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sorvel.lnk"
[ -f "$install_dir/Sorvel.exe" ] || Fail "no Sorvel.exe in %LOCALAPPDATA%\\Programs\\Sorvel"
[ -f "$install_dir/Uninstall.exe" ] || Fail "no uninstaller"
[ -f "$shortcut" ] || Fail "no Start-menu entry"
guide_shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sorvel 使用说明.lnk"
[ -f "$guide_shortcut" ] || Fail "no Start-menu entry for the guide"
ls -l "$install_dir"
cmp -s "$install_dir/$guide_name" "$root/build-windows/src/win/$guide_name" ||
  Fail "no user guide as built beside the installed Sorvel.exe"
cmp -s "$install_dir/COPYING.txt" <(windows_text COPYING) || Fail "no licence in the installed folder"
cmp -s "$install_dir/THIRD-PARTY-NOTICES.txt" <(windows_text THIRD-PARTY-NOTICES.txt) ||
  Fail "no third-party notices in the installed folder"
# The file properties (version resource) carry the same version.
python3 - "$install_dir/Sorvel.exe" "$version" <<'PY' || Fail "Sorvel.exe's version is not $version"
import sys
data = open(sys.argv[1], "rb").read()
at = data.find("ProductVersion".encode("utf-16-le"))
sys.exit(0 if at >= 0 and sys.argv[2].encode("utf-16-le") in data[at:at + 80] else 1)
PY

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvel'
entry=$(wine reg query "$uninstall_key" | tr -d '\r')
echo "$entry"
for value in "DisplayName.*Sorvel" "DisplayVersion.*REG_SZ *$version\$" "Publisher.*Halden" \
  'DisplayIcon.*Sorvel\.exe' 'UninstallString.*Uninstall\.exe' 'EstimatedSize.*REG_DWORD *0x[1-9a-f]'; do
  grep -Eq "$value" <<<"$entry" || Fail "the installed programs' entry lacks $value"
done

# "打开方式" for .docx and .txt: Sorvel's ProgID, opening the installed program with the file.
classes='HKCU\Software\Classes'
open_command=$(wine reg query "$classes\Sorvel.Document\shell\open\command" /ve 2>/dev/null |
  tr -d '\r')
echo "$open_command"
grep -Eiq 'REG_SZ +"C:\\users\\[^"]*\\AppData\\Local\\Programs\\Sorvel\\Sorvel\.exe" "%1"$' \
  <<<"$open_command" || Fail "no open command for Sorvel.Document"
for extension in .docx .txt; do
  wine reg query "$classes\\$extension\\OpenWithProgids" /v Sorvel.Document >/dev/null 2>&1 ||
    Fail "Sorvel.exe is not offered for $extension"
done

# The shortcut's target (its local path, as Windows stores it) is the installed program.
target=$(python3 - "$shortcut" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
paths = re.findall(rb"[A-Za-z]:\\[\x20-\x7e]*?Sorvel\.exe", data)
paths += [m.decode("utf-16-le").encode() for m in
          re.findall(rb"(?:[\x20-\x7e]\x00)+?S\x00o\x00r\x00v\x00e\x00l\x00\.\x00e\x00x\x00e\x00", data)]
print(paths[0].decode() if paths else "")
PY
)
echo "Start-menu entry's target: $target"
[[ "$target" == *'\AppData\Local\Programs\Sorvel\Sorvel.exe' ]] ||
  Fail "the Start-menu entry does not point at the installed Sorvel.exe"

# The guide's entry: its target is the installed guide. Its name is not ASCII: Wine writes the
# full path in the prefix's ANSI code page (the name as question marks) and the name itself in
# UTF-16 among the path's items; Windows writes the full path in UTF-16 too.
guide_target=$(python3 - "$guide_shortcut" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
if "使用说明.html".encode("utf-16-le") not in data:
    sys.exit(0)  # prints nothing: no entry for the guide
for start in (0, 1):
    text = data[start:len(data) - (len(data) - start) % 2].decode("utf-16-le", "replace")
    found = re.findall(r"[A-Za-z]:\\[^\x00-\x1f\ufffd]*?使用说明\.html", text)
    if found:
        print(found[0])
        sys.exit(0)
found = re.findall(rb"[A-Za-z]:\\[\x20-\xff]*?\.html", data)
print(found[0].decode("latin-1") if found else "")
PY
)
echo "the guide's Start-menu entry's target: $guide_target"
[[ "$guide_target" == *'\AppData\Local\Programs\Sorvel\'*'.html' ]] ||
  Fail "the guide's Start-menu entry does not point at the installed guide"

Step "Sorvel.exe started through the Start-menu entry"
wine start /unix "$shortcut"
WaitForWindow "Sorvel" || Fail "the installed Sorvel.exe showed no window"
wineserver -k
wineserver -w

Step "the silent uninstall keeps only Config.ini and the history"
# What a user's settings look like once saved: the uninstaller must leave them alone.
printf '[Config]\r\nTitle=test\r\n' >"$install_dir/Config.ini"
cp "$install_dir/Config.ini" "$wine_work/Config.ini.before"
wine "$install_dir/Uninstall.exe" /S
wineserver -w
# The uninstaller finishes in a copy of itself; wait until it has removed its own file.
for _ in $(seq 60); do [ -e "$install_dir/Uninstall.exe" ] || break; sleep 1; done
left=$(cd "$install_dir" && ls -A)
# The program, started above, may have begun its history (SQLite's journal files with it).
[ "$(grep -Ev '^Sorvel\.db(-wal|-shm)?$' <<<"$left")" = "Config.ini" ] ||
  Fail "after the uninstall the folder holds: $left"
cmp -s "$install_dir/Config.ini" "$wine_work/Config.ini.before" || Fail "Config.ini was changed"
[ ! -e "$shortcut" ] || Fail "the Start-menu entry is still there"
[ ! -e "$guide_shortcut" ] || Fail "the guide's Start-menu entry is still there"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
  Fail "the installed programs' entry is still there"
fi
if wine reg query "$classes\Sorvel.Document" >/dev/null 2>&1; then
  Fail "the Sorvel.Document ProgID is still there"
fi
for extension in .docx .txt; do
  if wine reg query "$classes\\$extension\\OpenWithProgids" /v Sorvel.Document >/dev/null 2>&1; then
    Fail "Sorvel.exe is still offered for $extension"
  fi
done
echo "left in the program's folder: $left"

# ---------------------------------------------------------------------------------------------
Step "the portable zip"
zip_file=$(basename "$dist"/Sorvel-*-windows-x64.zip)
[ "$zip_file" = "Sorvel-${version}-windows-x64.zip" ] || Fail "unexpected zip name $zip_file"
unzip -q "$dist/$zip_file" -d "$wine_work/zip"
unzip -l "$dist/$zip_file"
portable="$wine_work/zip/Sorvel-${version}"
[ -f "$portable/Sorvel.exe" ] && [ -f "$portable/README.txt" ] || Fail "the zip lacks a file"
grep -q "Sorvel ${version}" "$portable/README.txt" || Fail "the read-me names no version"
cmp -s "$portable/$guide_name" "$root/build-windows/src/win/$guide_name" ||
  Fail "the zip holds no user guide as built"
cmp -s "$portable/COPYING.txt" <(windows_text COPYING) || Fail "the zip holds no licence"
cmp -s "$portable/THIRD-PARTY-NOTICES.txt" <(windows_text THIRD-PARTY-NOTICES.txt) ||
  Fail "the zip holds no third-party notices"
# Windows' own unpacking reads a name as UTF-8 only when the zip says so.
python3 - "$dist/$zip_file" <<'PY' || Fail "the zip does not mark the guide's name as UTF-8"
import sys, zipfile
entries = [e for e in zipfile.ZipFile(sys.argv[1]).infolist() if e.filename.endswith("使用说明.html")]
sys.exit(0 if entries and all(e.flag_bits & 0x800 for e in entries) else 1)
PY
(cd "$portable" && wine Sorvel.exe) &
WaitForWindow "Sorvel" || Fail "the zip's Sorvel.exe showed no window"
wineserver -k
wineserver -w
# The prefix (some 700 MB) is kept only when a check failed, for a look inside.
rm -rf "$wine_work"
fi
Step "all package checks passed"
