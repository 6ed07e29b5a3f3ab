#!/usr/bin/env bash
# Compares the names a built library exports with the committed list abi/exports.txt, so that
# every change of the boundary is a reviewed change. Usage: check-exports.sh LIBRARY [--update].
# The list is written in the Linux spelling; the DLL's names are read from its export table and
# brought to that spelling (size_t is unsigned long long there, WideChar is wchar_t), so both
# legs are held to the one list. A Linux library must also export every name in the version node
# of its ABI (KIV_<major>.0, src/exports.map.in) and nothing outside it.
#
# The Debian symbols file abi/liblumo-kiv-core<major>.symbols is written from the list: each name
# keeps the version that first had it; a name new since the release that project(VERSION) names
# gets <release>+git, which every build after that release satisfies, and becomes the next
# release's version once project(VERSION) names it. --update rewrites both files; without it, a
# symbols file that does not follow from the list fails the check as well.
set -euo pipefail
library=$1
root=$(dirname "$0")/..
list=$root/abi/exports.txt
release=$(sed -n 's/^project(.* VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
major=${release%%.*}
node=KIV_$major.0
symbols=$root/abi/liblumo-kiv-core$major.symbols

exports() {
  case "$library" in
    *.dll)
      objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
      "$objdump" -p "$library" |
        sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/{/Table/d; s/^.*\] *//p}' | c++filt |
        sed -e 's/unsigned long long/unsigned long/g' -e 's/wchar_t/char16_t/g' ;;
    *)
      # The version node itself is an absolute symbol of the dynamic table.
      nm -D --defined-only "$library" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' |
        c++filt ;;
  esac
}

# The exported names of an ELF library outside the version node, and a node of another name.
unversioned() {
  case "$library" in
    *.dll) ;;
    *) nm -D --defined-only "$library" |
         awk -v node="$node" '$2 == "A" ? $3 != node : $3 !~ ("@@" node "$")' | c++filt ;;
  esac
}

symbols_file() {
  declare -A since=()
  local line name version
  if [ -f "$symbols" ]; then
    while IFS= read -r line; do
      if [[ $line =~ ^\ \(c\+\+\)\"(.*)@[^@\"]*\"\ (.*)$ ]]; then
        since[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
      fi
    done <"$symbols"
  fi
  echo "liblumo-kiv-core.so.$major liblumo-kiv-core$major #MINVER#"
  echo "* Build-Depends-Package: liblumo-kiv-core-dev"
  echo " $node@$node $major.0.0"
  LC_ALL=C sort -u "$list" | while IFS= read -r name; do
    version=${since[$name]:-$release+git}
    [[ $version != *+git || $version == "$release+git" ]] || version=$release
    printf ' (c++)"%s@%s" %s\n' "$name" "$node" "$version"
  done
}

if [ "${2:-}" = --update ]; then
  exports | LC_ALL=C sort >"$list"
  symbols_file >"$symbols.new"
  mv "$symbols.new" "$symbols"
  exit 0
fi
status=0
if ! diff -u "$list" <(exports | LC_ALL=C sort); then
  echo "The exported names differ from abi/exports.txt (lines with + are new, - are gone)." >&2
  status=1
fi
outside=$(unversioned)
if [ -n "$outside" ]; then
  printf 'Exported outside the version node %s:\n%s\n' "$node" "$outside" >&2
  status=1
fi
if ! diff -u "$symbols" <(symbols_file); then
  echo "abi/${symbols##*/} does not follow from abi/exports.txt." >&2
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "If the change is meant, review it and run: scripts/check-exports.sh $library --update" >&2
  exit 1
fi
echo "$(wc -l <"$list") exported names in $node, as abi/exports.txt and abi/${symbols##*/} say"
