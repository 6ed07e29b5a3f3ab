#!/usr/bin/env bash
# Builds the release packages and uses them as a user would.
# Linux: the Debian packages are built the distribution's way, `dpkg-buildpackage -us -uc -b` in
# a clean copy of the checkout inside a temporary folder (the .debs land beside it), with a
# changelog entry of the checkout's own version when that is not the release. lintian --pedantic
# must find nothing; the packages are installed with apt-get (as root, or through sudo), used by
# examples/link-check built with no prefix given and by pkg-config, kiv --version and man kiv are
# asked, gdb must show source lines of the library and the tool from the -dbgsym packages; then
# they are purged, leaving nothing behind.
# Windows: the SDK .zip and its debug .zip (workflow preset windows-package, whose build tree keeps
# them) are unpacked in a temporary folder, examples/link-check is built against the SDK with
# MinGW-w64 and run under Wine with only the SDK's DLLs beside it, and gdb must show source lines
# of the DLL from the debug files.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
version=$(cmake -P cmake/KivVersion.cmake)
work=$(mktemp -d)
packages=(liblumo-kiv-core1 liblumo-kiv-core-dev liblumo-kiv-core-doc kiv-tools
          liblumo-kiv-core1-dbgsym kiv-tools-dbgsym)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "install ok installed"; }
purge() {
  local present=()
  for p in "${packages[@]}"; do installed "$p" && present+=("$p"); done
  [ ${#present[@]} -eq 0 ] || $sudo apt-get purge -y -qq "${present[@]}" >/dev/null
}
finish() {
  purge
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "$*" >&2
  exit 1
}
# gdb_line BINARY FUNCTION: the line gdb gives for FUNCTION from BINARY's debug information.
gdb_line() {
  local shown
  shown=$(gdb -nx -batch -ex "info line $2" "$1" 2>&1 |
    grep -m1 -E '^Line [0-9]+ of "[^"]+\.(cpp|h)"') ||
    fail "gdb shows no source line of $2 in $1"
  echo "gdb: $2 in ${1##*/}: ${shown%% starts*}"
}

echo "== Debian packages $version"
# The files git knows of, as they are in the work tree, and nothing of build/.
source=$work/deb/lumo-kiv-core
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -c | tar -x -C "$source"
"$source/scripts/debian-snapshot.sh" "$version" "$(git log -1 --format=%aD)"
# The tests run in CI's own steps; the package build skips them (DEB_BUILD_OPTIONS=nocheck).
if ! (cd "$source" &&
      DEB_BUILD_OPTIONS="nocheck parallel=$CMAKE_BUILD_PARALLEL_LEVEL" \
      dpkg-buildpackage -us -uc -b) >"$work/dpkg-buildpackage.log" 2>&1; then
  tail -40 "$work/dpkg-buildpackage.log" >&2
  fail "dpkg-buildpackage failed (the log's end is above)"
fi
arch=$(dpkg --print-architecture)
debs=()
for p in "${packages[@]}"; do
  deb=$work/deb/${p}_${version}-1_$arch.deb
  [ -f "$deb" ] || deb=$work/deb/${p}_${version}-1_all.deb
  [ -f "$deb" ] || fail "dpkg-buildpackage made no package $p"
  debs+=("$deb")
done
ls -l "${debs[@]}"

# Every tag counts, down to the pedantic and informational ones; an override in debian/ says why.
lintian_status=0
lintian --pedantic --info --fail-on error,warning,info,pedantic "${debs[@]}" \
  "$work"/deb/*.changes >"$work/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports the tags above"
echo "lintian --pedantic: nothing to report"

# What of the packages' paths exists before they are installed must be all that exists after
# they are purged.
listing() { for d in "${debs[@]}"; do dpkg-deb -c "$d"; done | awk '{print substr($6, 2)}' | sort -u; }
existing() {
  while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done
}
purge
listing | existing >"$work/before"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null
for p in "${packages[@]}"; do installed "$p" || fail "$p is not installed"; done
echo "installed: ${packages[*]}"

for p in liblumo-kiv-core1 liblumo-kiv-core-dev liblumo-kiv-core-doc kiv-tools; do
  for f in copyright changelog.gz changelog.Debian.gz; do
    [ -f "/usr/share/doc/$p/$f" ] || fail "$p lacks /usr/share/doc/$p/$f"
  done
done
grep -q "^License: Apache-2.0" /usr/share/doc/liblumo-kiv-core1/copyright || fail "no licence"
[ -f /usr/share/doc/liblumo-kiv-core-doc/html/index.html ] || fail "no API reference"

cmake -S examples/link-check -B "$work/link-check" -G Ninja >/dev/null
cmake --build "$work/link-check" >/dev/null
"$work/link-check/kiv_link_check"
# pkg-config, as a Makefile user builds.
g++ -std=c++17 -DKIV_PACKAGE_VERSION="\"$(pkg-config --modversion kiv-core)\"" examples/link-check/main.cpp \
  -o "$work/link-check-pc" $(pkg-config --cflags --libs kiv-core)
"$work/link-check-pc" >/dev/null
# A component the package lacks is refused, with the components it has.
mkdir "$work/no-such-component"
cat >"$work/no-such-component/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(NoSuchComponent LANGUAGES CXX)
find_package(KivCore CONFIG REQUIRED COMPONENTS Core Solver)
EOF
if cmake -S "$work/no-such-component" -B "$work/no-such-component/build" >"$work/refused" 2>&1; then
  fail "find_package(KivCore COMPONENTS Solver) was accepted"
fi
grep -q "no component Solver (its components: Core)" "$work/refused" ||
  { cat "$work/refused" >&2; fail "the refusal does not name the components"; }
echo "find_package(KivCore COMPONENTS Core) accepted, Solver refused"

# The packaged program, whatever else PATH may hold.
shown=$(/usr/bin/kiv --version)
echo "kiv --version: $shown"
[ "$shown" = "kiv $version" ] || fail "kiv --version does not show $version"
MANPAGER=cat man kiv 2>/dev/null | grep -q "kiv" || fail "man kiv shows no page"
echo "man kiv: $(man -w kiv)"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
gdb_line "/usr/lib/$multiarch/liblumo-kiv-core.so.1" KIV::AffineTransform::determinant
gdb_line /usr/bin/kiv KIV::Tool::runTool

purge
for p in "${packages[@]}"; do ! installed "$p" || fail "$p is still installed"; done
listing | existing >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
  fail "the purge left the paths above (lines with +) behind"
fi
echo "purged: nothing of the packages is left"

wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "== Windows SDK skipped: install g++-mingw-w64-x86-64 and wine64 (scripts/install-deps.sh)"
  exit 0
fi
echo "== Windows SDK"
build=build/windows-package
sdk_name=Lumo.KIV.Core-$version-windows-x86_64
rm -f "$build"/*.zip
cmake --workflow --preset windows-package
ls -l "$build/$sdk_name.zip" "$build/$sdk_name-debug.zip"
for zip in "$sdk_name" "$sdk_name-debug"; do
  cmake -E chdir "$work" cmake -E tar xf "$PWD/$build/$zip.zip"
done
sdk=$work/$sdk_name
for f in bin/Lumo.KIV.Core.dll bin/kiv.exe bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll \
         bin/libwinpthread-1.dll lib/libLumo.KIV.Core.dll.a include/kiv/system.h \
         lib/cmake/KivCore/KivCoreConfig.cmake LICENSE NOTICE README.txt CHANGELOG.md \
         doc/html/index.html bin/Lumo.KIV.Core.dll.debug bin/kiv.exe.debug; do
  [ -f "$sdk/$f" ] || fail "the SDK lacks $f"
done
grep -q "thread model *posix" "$sdk/README.txt" || fail "the SDK's readme names no thread model"
grep -q "exception model *SEH" "$sdk/README.txt" || fail "the SDK's readme names no exception model"
gdb_line "$sdk/bin/Lumo.KIV.Core.dll" KIV::AffineTransform::determinant

# A user's MinGW build: the compiler and the SDK's folder, nothing of this tree's toolchain file.
consumer=$work/consumer
cmake -S examples/link-check -B "$consumer" -G Ninja -DCMAKE_SYSTEM_NAME=Windows \
  -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_PREFIX_PATH="$sdk" >/dev/null
cmake --build "$consumer" >/dev/null
cp "$sdk"/bin/*.dll "$consumer/"
# No WINEPATH: the DLLs beside each program are all it has.
run_wine() { env -u WINEPATH WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d "$wine" "$@"; }
run_wine wineboot -i >/dev/null 2>&1 || true
run_wine "$consumer/kiv_link_check.exe" | tr -d '\r'
# pkg-config, from wherever the SDK was unpacked.
export PKG_CONFIG_PATH="$sdk/lib/pkgconfig"
x86_64-w64-mingw32-g++-posix -std=c++17 -DKIV_PACKAGE_VERSION="\"$(pkg-config --modversion kiv-core)\"" \
  examples/link-check/main.cpp -o "$consumer/link-check-pc.exe" $(pkg-config --cflags --libs kiv-core)
run_wine "$consumer/link-check-pc.exe" >/dev/null
shown=$(run_wine "$sdk/bin/kiv.exe" --version | tr -d '\r')
echo "kiv.exe --version: $shown"
[ "$shown" = "kiv $version" ] || fail "kiv.exe --version does not show $version"
echo "package test passed"
