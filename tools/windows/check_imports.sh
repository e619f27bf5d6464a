#!/bin/sh
# The import table of a cross-built kestrel.exe: it may import from
# KERNEL32.dll and msvcrt.dll only (everything else is linked in), and only
# functions that Windows XP has (tools/windows/xp_imports.txt), the 32-bit
# and the 64-bit build alike; and it must carry no symbols.
#
#   sh tools/windows/check_imports.sh ARCH KESTREL.EXE     ARCH i686 or x86_64
set -eu
arch=$1
exe=$2
list=$(dirname "$0")/xp_imports.txt
imports=$(mktemp)
trap 'rm -f "$imports"' EXIT

# "DLL Name: X" opens a DLL's block; its lines "vma hint name" follow.
"$arch-w64-mingw32-objdump" -p "$exe" | awk '
  /^\tDLL Name: / { dll = toupper($3); next }
  dll != "" && /^\t[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ { print dll, $3; next }
  dll != "" && /^$/ { dll = "" }' | LC_ALL=C sort -u >"$imports"

status=0
if [ ! -s "$imports" ]; then
  echo "check_imports: no import table read from $exe" >&2
  exit 1
fi
dlls=$(cut -d' ' -f1 "$imports" | LC_ALL=C sort -u | tr '\n' ' ')
for dll in $dlls; do
  case $dll in
    KERNEL32.DLL | MSVCRT.DLL) ;;
    *) echo "check_imports: $exe imports from $dll" >&2; status=1 ;;
  esac
done
newer=$(grep -v '^#' "$list" | LC_ALL=C sort -u | LC_ALL=C comm -23 "$imports" -)
if [ -n "$newer" ]; then
  echo "check_imports: $exe ($arch) imports functions not known to be in Windows XP:" >&2
  echo "$newer" | sed 's/^/  /' >&2
  status=1
fi
# A stripped program has no symbol table.
if "$arch-w64-mingw32-objdump" -t "$exe" | grep -q '^\[ *[0-9]'; then
  echo "check_imports: $exe carries its symbols (not stripped)" >&2
  status=1
fi
count=$(wc -l <"$imports")
if [ $status -eq 0 ]; then
  echo "check_imports: $exe: $count functions from $dlls- all allowed"
fi
exit $status
