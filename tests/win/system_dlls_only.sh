#!/bin/sh
# Sorvel.exe is one self-contained program: every DLL it names must be part of Windows itself,
# never a runtime or library that would have to lie beside it (libstdc++, winpthreads, zlib,
# SQLite, ...). A DLL that Windows has but this list lacks is added here knowingly.
#   sh system_dlls_only.sh <objdump> <Sorvel.exe>
set -eu
objdump=$1
exe=$2
system="advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll
imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll
uxtheme.dll version.dll winhttp.dll ws2_32.dll"
names=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$names" ] || { echo "no DLL names read from $exe" >&2; exit 1; }
status=0
for name in $names; do
  case " $(echo $system) " in
    *" $name "*) echo "system: $name" ;;
    *) echo "not part of Windows: $name" >&2; status=1 ;;
  esac
done
exit $status
