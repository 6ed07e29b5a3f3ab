#!/usr/bin/env bash
# Builds the release packages and uses them as a user would. Linux: the three Debian packages are
# checked by lintian, installed on this machine with apt-get (as root, or through sudo), used by
# examples/link-check built with no prefix given and by pkg-config, then purged, leaving nothing
# behind. Windows: the SDK .zip is unpacked in a temporary folder, examples/link-check is built
# against it with MinGW-w64 and run under Wine with only the SDK's DLLs beside it.
# Each is one workflow preset (configure, build, package): linux-package and windows-package, whose
# build trees under build/ keep the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${KIV_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
packages=(liblumo-kiv-core1 liblumo-kiv-core-dev kiv-tools)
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

echo "== Debian packages"
build=build/linux-package
rm -f "$build"/*.deb
# Debian's own build flags (hardening, fortified functions), as a Debian package build takes them;
# a fresh configuration, since only that reads them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake --workflow --preset linux-package --fresh
debs=()
arch=$(dpkg --print-architecture)
for p in "${packages[@]}"; do debs+=("$PWD/$build/${p}_${version}_${arch}.deb"); done
ls -l "${debs[@]}"

# lintian fails on an error; its warnings are shown, not fatal.
lintian_status=0
lintian --fail-on error "${debs[@]}" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian reports errors" >&2; exit 1; }
echo "lintian: no errors"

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
for p in "${packages[@]}"; do installed "$p" || { echo "$p is not installed" >&2; exit 1; }; done
echo "installed: ${packages[*]} $version"

cmake -S examples/link-check -B "$work/link-check" -G Ninja >/dev/null
cmake --build "$work/link-check" >/dev/null
"$work/link-check/kiv_link_check"
# pkg-config, as a Makefile user builds.
g++ -std=c++17 -DKIV_PACKAGE_VERSION="\"$(pkg-config --modversion kiv-core)\"" examples/link-check/main.cpp \
  -o "$work/link-check-pc" $(pkg-config --cflags --libs kiv-core)
"$work/link-check-pc" >/dev/null

# The packaged program, whatever else PATH may hold.
shown=$(/usr/bin/kiv --version)
echo "kiv --version: $shown"
case "$shown" in *"$version"*) ;; *) echo "kiv --version does not show $version" >&2; exit 1 ;; esac
if dpkg -L kiv-tools | grep -q '/man1/kiv\.1'; then
  echo "man -w kiv: $(man -w kiv)"
fi

purge
for p in "${packages[@]}"; do ! installed "$p" || { echo "$p is still installed" >&2; exit 1; }; done
listing | existing >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
  echo "the purge left the paths above (lines with +) behind" >&2
  exit 1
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
rm -f "$build/$sdk_name.zip"
cmake --workflow --preset windows-package
ls -l "$build/$sdk_name.zip"
cmake -E chdir "$work" cmake -E tar xf "$PWD/$build/$sdk_name.zip"
sdk=$work/$sdk_name
for f in bin/Lumo.KIV.Core.dll bin/kiv.exe bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll \
         bin/libwinpthread-1.dll lib/libLumo.KIV.Core.dll.a include/kiv/system.h \
         lib/cmake/KivCore/KivCoreConfig.cmake; do
  [ -f "$sdk/$f" ] || { echo "the SDK lacks $f" >&2; exit 1; }
done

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
case "$shown" in *"$version"*) ;; *) echo "kiv.exe --version does not show $version" >&2; exit 1 ;; esac
echo "package test passed"
