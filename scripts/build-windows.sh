#!/usr/bin/env bash
# Installs what is missing (Debian 12), then cross-compiles Sorvel for 64-bit Windows with
# MinGW-w64. The build log goes to standard error; the last line on standard output is the
# folder holding Sorvel.exe (and the Windows test programs).
# SORVEL_WINDOWS_TARGETS limits the build to some targets (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/scripts/packages-windows.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    "${missing[@]}" >&2
fi

# Debian's source packages of the libraries compiled into Sorvel.exe (Debian ships no MinGW
# build of them), fetched once per build folder: <package>/source names the unpacked tree.
# cmake/debian-sources-windows.cmake builds them.
sources="$build/debian-sources"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
HasSource() { apt-cache showsrc "$1" 2>/dev/null | grep -q '^Package:'; }
HasSourceLines() {
  grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
for package in sqlite3 pugixml minizip; do
  [ -d "$sources/$package/source/" ] && continue
  if ! HasSource "$package" && HasSourceLines; then
    $sudo apt-get update >&2
  fi
  if ! HasSource "$package"; then
    # The release's own source lines, beside its binary ones.
    $sudo tee /etc/apt/sources.list.d/sorvel-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update >&2
  fi
  rm -rf "${sources:?}/$package"
  mkdir -p "$sources/$package"
  # apt's download user cannot write into a folder of root's; the warning it gives is noise.
  (cd "$sources/$package" && apt-get source -q -o APT::Sandbox::User=root "$package" >&2)
  tree=$(find "$sources/$package" -mindepth 1 -maxdepth 1 -type d -name "$package-*" -print -quit)
  [ -n "$tree" ] || { echo "build-windows.sh: apt-get source $package gave no tree" >&2; exit 1; }
  ln -s "$(basename "$tree")" "$sources/$package/source"
done

launcher=()
# A compiler cache caches no file built with a precompiled header: with ccache, the tests go
# without one (tests/CMakeLists.txt).
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    -DSORVEL_TEST_PCH=OFF)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSORVEL_WERROR="${SORVEL_WERROR:-OFF}" "${launcher[@]}" \
  -DSORVEL_DEBIAN_SOURCES="$sources" \
  ${SORVEL_CMAKE_ARGS:-} >&2
targets=()
for t in ${SORVEL_WINDOWS_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >&2

# The folder of Sorvel.exe; when SORVEL_WINDOWS_TARGETS left the program out, the build folder.
exe=$(find "$build" -name Sorvel.exe -not -path '*/CMakeFiles/*' -print -quit)
if [ -n "$exe" ]; then
  dirname "$exe"
else
  echo "$build"
fi
