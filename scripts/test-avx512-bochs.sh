#!/usr/bin/env bash
# Runs the avx512 instances of the vector tests on an emulated AVX-512 processor, for machines
# that have none: Debian's Bochs (a whole-PC emulator whose Skylake-X model executes AVX-512 F, BW,
# VL, DQ and CD) boots Debian's cloud kernel with an initramfs that holds busybox and the test
# programs of a build tree, which run one after another with their output on the serial port.
#
#   scripts/test-avx512-bochs.sh [build tree] [fuzz build tree]
#                         # defaults build/linux-release and build/linux-fuzz (used when built)
#
# About six minutes for the tests below on a Zen 3 core (the emulator runs some hundred million
# instructions a second), some ten more with the fuzz targets. Not part of CI. Needs root for
# the packages it installs when they are missing, and tmux, since this Bochs build has no display
# library that runs without a terminal.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute: the work below happens in a temporary folder.
bin="$(realpath -m "${1:-$root/build/linux-release}")/bin"
fuzz="$(realpath -m "${2:-$root/build/linux-fuzz}")/bin"
programs=(kiv_simd_test kiv_search_internal_test kiv_strings_levels_test kiv_strings_oracle_test)
# The detection, the register operations and the kernel contracts whole; of the tests per level,
# those of avx512 (the others run natively).
commands=(
  "/t/kiv_simd_test"
  "/t/kiv_search_internal_test --gtest_filter=*avx512*:Kernels.*"
  "/t/kiv_strings_levels_test --gtest_filter=*avx512*"
  "/t/kiv_strings_oracle_test --gtest_filter=*avx512*"
)
paths=()
for p in "${programs[@]}"; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build the tests first" >&2; exit 2; }
  paths+=("$bin/$p")
done
# The fuzz targets that go through every level (built with the sanitizers, some thirty inputs a
# minute here), on their seed corpus and 150 inputs more.
for p in kiv_fuzz_search kiv_fuzz_unicode_string; do
  [ -x "$fuzz/$p" ] || continue
  paths+=("$fuzz/$p")
  commands+=("/t/$p -runs=150 -seed=1 /t/corpus/$p")
done

packages=(bochs bochs-term bochsbios vgabios isolinux syslinux-common xorriso busybox-static tmux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work="$(mktemp -d)"
trap 'tmux kill-session -t "kiv-bochs-$$" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

# The kernel: the package that the cloud kernel's meta package names, unpacked, not installed.
kernel_package="$(apt-cache depends linux-image-cloud-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')"
apt-get download -qq "$kernel_package" 2>/dev/null
dpkg-deb -x ./*.deb kernel

# The initramfs: busybox, the tests and the shared libraries they load, and an init that runs
# them and powers off.
mkdir -p initramfs/{bin,dev,proc,tmp,t} iso/isolinux
cp /bin/busybox initramfs/bin/
ln -s busybox initramfs/bin/sh
for path in "${paths[@]}"; do
  cp "$path" initramfs/t/
  for library in $(ldd "$path" | grep -o '/[^ ]*lib[^ ]*\.so[^ ]*'); do
    mkdir -p "initramfs$(dirname "$library")"
    cp -L "$library" "initramfs$library"
  done
  corpus="$root/tests/fuzz/corpus/$(basename "$path")"
  [ -d "$corpus" ] && mkdir -p initramfs/t/corpus && cp -r "$corpus" initramfs/t/corpus/
done
# iconv, the oracle of the strings tests, loads its converters at run time.
gconv="$(realpath "$(dirname "$(ldd "$bin/kiv_strings_oracle_test" | grep -o '/[^ ]*/libc\.so\.6')")/gconv")"
mkdir -p "initramfs$(dirname "$gconv")"
cp -r "$gconv" "initramfs$gconv"
printf '%s\n' "${commands[@]}" > initramfs/t/commands
cat > initramfs/init <<'EOF'
#!/bin/sh
# The test filters are words, not patterns of file names.
set -f
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
echo "=== cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
echo "=== avx512 flags: $(grep -m1 -o 'avx512[a-z0-9_]*' /proc/cpuinfo | tr '\n' ' ')"
while read -r command; do
  echo "=== $command"
  $command 2>&1
  echo "=== exit $?"
done < /t/commands
echo "=== done"
sleep 3
poweroff -f
EOF
chmod +x initramfs/init
(cd initramfs && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) > iso/initrd.gz
cp kernel/boot/vmlinuz-* iso/vmlinuz
cp /usr/lib/ISOLINUX/isolinux.bin /usr/lib/syslinux/modules/bios/ldlinux.c32 iso/isolinux/
# The emulated processor reports a compacted register-state size that Linux 6.1 finds
# inconsistent, and Linux then turns off XSAVE, AVX and AVX-512 alike; without the compacted
# forms it saves the standard layout, whose sizes agree.
cat > iso/isolinux/isolinux.cfg <<'EOF'
DEFAULT kiv
LABEL kiv
  KERNEL /vmlinuz
  APPEND initrd=/initrd.gz console=ttyS0,115200 quiet loglevel=3 mitigations=off clearcpuid=xsaves,xsavec
EOF
xorriso -as mkisofs -quiet -o tests.iso -b isolinux/isolinux.bin -c isolinux/boot.cat \
  -no-emul-boot -boot-load-size 4 -boot-info-table iso

cat > bochsrc <<EOF
megs: 1024
cpu: model=corei7_skylake_x, count=1, ips=200000000
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
ata0-master: type=cdrom, path=$work/tests.iso, status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev=$work/serial.txt
display_library: term
speaker: enabled=0
sound: driver=dummy
log: $work/bochs.log
panic: action=fatal
clock: sync=none, time0=local
EOF
# This build stops in its debugger before the first instruction: go on.
echo c > debugger.rc
tmux new-session -d -s "kiv-bochs-$$" -x 100 -y 40 \
  "bochs -q -f '$work/bochsrc' -rc '$work/debugger.rc' 2> '$work/bochs.err'; touch '$work/stopped'"
# The guest's last line ends the run; its power-off does not always stop the emulator.
for _ in $(seq 3600); do
  [ -e stopped ] && break
  grep -qs '^=== done' serial.txt && break
  sleep 1
done
sed 's/\x1b\[[0-9;]*m//g' serial.txt | grep -v -E '^\[ *[0-9]+\.[0-9]+\]' || true
grep -q '^=== done' serial.txt && ! grep -q '^=== exit [1-9]' serial.txt
