#!/usr/bin/env bash
# Makes Sorvel's three release files in dist/, with the version of project() in CMakeLists.txt:
#   sorvel_<version>_amd64.deb           Debian 12, Ubuntu, Deepin, UOS (cpack's DEB generator)
#   Sorvel-<version>-setup.exe           the Windows installer, per user (NSIS)
#   Sorvel-<version>-windows-x64.zip     the portable Windows program with a read-me
#   SHA256SUMS                           the three files' SHA-256 sums, for sha256sum -c
# Each holds the licence (COPYING, in the .deb Debian's own copy named by its copyright file),
# the third-party notices and the user guide (使用说明.html).
# Installs what is missing (Debian 12), builds only the two programs in the usual build folders
# (build/ and build-windows/, so that after the test suites nothing is built again), and checks
# the .deb's files: the AppStream entry, the desktop entry and lintian (errors fail).
# The last line on standard output is the dist/ folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist="$root/dist"
bash "$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/packages-package.txt"

# The same configuration as the test scripts', so that their builds are reused as they are.
export SORVEL_WERROR=${SORVEL_WERROR:-ON}
build=$(SORVEL_TARGETS="sorvel sorvel_icons sorvel_package_docs sorvel_user_guide" \
  bash "$root/scripts/build.sh" | tail -n 1)
SORVEL_WINDOWS_TARGETS="sorvel_win_app sorvel_user_guide" bash "$root/scripts/build-windows.sh" \
  >/dev/null
windows_build="$root/build-windows"
# Named, not searched for: the stripped copy made below is a Sorvel.exe too.
exe_dir="$windows_build/src/win"
[ -f "$exe_dir/Sorvel.exe" ] || { echo "package.sh: no $exe_dir/Sorvel.exe" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package.sh: no project version in $build" >&2; exit 1; }

mkdir -p "$dist"
rm -f "$dist"/sorvel_*.deb "$dist"/Sorvel-*-setup.exe "$dist"/Sorvel-*-windows-x64.zip \
  "$dist/SHA256SUMS"

echo "== the .deb" >&2
rm -rf "$build/cpack"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" >&2
deb="$dist/sorvel_${version}_amd64.deb"
cp "$build/cpack/sorvel_${version}_amd64.deb" "$deb"
staged="$build/cpack/contents"
mkdir -p "$staged"
dpkg-deb -x "$deb" "$staged"
appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml >&2
desktop-file-validate "$staged/usr/share/applications/sorvel.desktop" >&2
# lintian fails on errors; its warnings are shown with their explanation.
lintian --info --fail-on error "$deb" >&2

echo "== the Windows installer" >&2
# The static C++ runtime brings debug sections along; users get the program without them.
x86_64-w64-mingw32-strip -o "$windows_build/packaging/Sorvel.exe" "$exe_dir/Sorvel.exe"
# What goes beside it: the guide, and the licence and notices with Windows line breaks.
cp "$exe_dir/使用说明.html" "$windows_build/packaging/"
sed 's/$/\r/' "$root/COPYING" >"$windows_build/packaging/COPYING.txt"
sed 's/$/\r/' "$root/THIRD-PARTY-NOTICES.txt" >"$windows_build/packaging/THIRD-PARTY-NOTICES.txt"
setup="$dist/Sorvel-${version}-setup.exe"
makensis -V2 -WX -INPUTCHARSET UTF8 "$windows_build/packaging/sorvel.nsi" >&2
cp "$windows_build/packaging/Sorvel-${version}-setup.exe" "$setup"

echo "== the portable zip" >&2
zip="$dist/Sorvel-${version}-windows-x64.zip"
# Written by Python's zipfile, which marks names as UTF-8 (the zip flag Windows reads), so that
# 使用说明.html unpacks under its own name on every Windows.
python3 - "$zip" "Sorvel-${version}" "$windows_build/packaging" <<'PY'
import sys, zipfile
from pathlib import Path
target, folder, source = sys.argv[1], sys.argv[2], Path(sys.argv[3])
names = ["Sorvel.exe", "使用说明.html", "README.txt", "COPYING.txt", "THIRD-PARTY-NOTICES.txt"]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in names:
        archive.write(source / name, f"{folder}/{name}")
PY

echo "== SHA256SUMS" >&2
(cd "$dist" && sha256sum "$(basename "$deb")" "$(basename "$setup")" "$(basename "$zip")" \
  >SHA256SUMS)
cat "$dist/SHA256SUMS" >&2
ls -l "$dist" >&2
echo "$dist"
