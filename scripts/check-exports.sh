#!/usr/bin/env bash
# Compares the names a built library exports with the committed list abi/exports.txt, so that
# every change of the boundary is a reviewed change. Usage: check-exports.sh LIBRARY [--update].
# The list is written in the Linux spelling; the DLL's names are read from its export table and
# brought to that spelling (size_t is unsigned long long there, WideChar is wchar_t), so both
# legs are held to the one list.
set -euo pipefail
library=$1
list=$(dirname "$0")/../abi/exports.txt

exports() {
  case "$library" in
    *.dll)
      objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
      "$objdump" -p "$library" |
        sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/{/Table/d; s/^.*\] *//p}' | c++filt |
        sed -e 's/unsigned long long/unsigned long/g' -e 's/wchar_t/char16_t/g' ;;
    *)
      nm -D --defined-only "$library" | awk '{print $3}' | c++filt ;;
  esac
}

if [ "${2:-}" = --update ]; then
  exports | LC_ALL=C sort >"$list"
  exit 0
fi
if ! diff -u "$list" <(exports | LC_ALL=C sort); then
  echo "The exported names differ from abi/exports.txt (lines with + are new, - are gone)." >&2
  echo "If the change is meant, review it and run: scripts/check-exports.sh $library --update" >&2
  exit 1
fi
echo "$(wc -l <"$list") exported names, as abi/exports.txt lists them"
