#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, and only those
# that are missing, so a prepared machine loses no time. Needs root (or sudo) when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64 wine64
  g++-aarch64-linux-gnu qemu-user
  clang-format clang-tidy
  libeigen3-dev libnanoflann-dev libicu-dev libcli11-dev libmpfr-dev libgmp-dev libvectorscan-dev
  libspdlog-dev libgoogle-glog-dev assimp-testmodels
  clang libclang-rt-14-dev
  doxygen graphviz lintian dpkg-dev debhelper gdb file man-db
  wbulgarian wukrainian wngerman wfrench wpolish hunspell-el hunspell-ru
  time python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
