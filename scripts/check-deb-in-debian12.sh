#!/usr/bin/env bash
# Installs Quillan's Debian package into a clean Debian 12 root, the way a user would
# (`apt-get install ./quillan_*.deb`, recommendations included), and starts the programs
# from their installed paths: `quillan-image info` on an installed sample page, and
# `quillan` on that page under Xvfb, with a screenshot. Run by hand, as root (debootstrap,
# chroot, mount); its output goes on the packaging issue.
#
#   scripts/check-deb-in-debian12.sh [package.deb] [work folder]
#
# The package defaults to build/quillan_*.deb (`make package`), the work folder to
# /var/tmp/quillan-debian12. The first run makes a pristine root there with debootstrap
# (base/); every run copies it afresh (root/), so each install starts clean. The screenshot
# is written to <work folder>/quillan-in-debian12.png.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-}
work=${2:-/var/tmp/quillan-debian12}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
base="$work/base"
root="$work/root"
shot="$work/quillan-in-debian12.png"
sample=/usr/share/doc/quillan/samples/page-01-register.jpg

say() { printf '== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap, chroot and mount need it)"
for tool in debootstrap Xvfb import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install debootstrap xvfb imagemagick)"
done
if [ -z "$deb" ]; then
  deb=$(ls "$repo"/build/quillan_*.deb 2>/dev/null | head -n 1 || true)
  [ -n "$deb" ] || fail "no package given and none in build/ (make package)"
fi
[ -f "$deb" ] || fail "no such package: $deb"
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")

mounts=(dev proc sys tmp/.X11-unix)
quillan_pid=
xvfb_pid=
cleanup() {
  [ -n "$quillan_pid" ] && kill "$quillan_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "$root/${mounts[i]}" && umount "$root/${mounts[i]}" || true
  done
}
trap cleanup EXIT
# A run stopped by a signal still ends through the EXIT trap, so nothing stays mounted.
trap 'exit 130' INT TERM

mkdir -p "$work"
if [ ! -f "$base/etc/debian_version" ]; then
  say "making a Debian 12 root with debootstrap in $base (once; takes a while)"
  debootstrap --variant=minbase bookworm "$base" "$mirror"
fi

# A fresh copy of the pristine root; never remove a root that still has something mounted.
cleanup
if grep -q " $root/" /proc/mounts; then
  fail "something is still mounted below $root"
fi
rm -rf "$root"
cp -a "$base" "$root"
say "clean root: Debian $(cat "$root/etc/debian_version") in $root"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mkdir -p "$root/tmp/.X11-unix" /tmp/.X11-unix
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

say "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")"
in_root dpkg-query -W -f='installed: ${Package} ${Version}\nDepends: ${Depends}\nRecommends: ${Recommends}\n' quillan

say "shared libraries the programs cannot find (none expected)"
missing=$(in_root sh -c 'ldd /usr/bin/quillan /usr/bin/quillan-image | grep "not found" || true')
[ -z "$missing" ] || fail "missing libraries: $missing"
echo none

say "what the program loads or opens when present: Ghostscript's library, its guide"
in_root sh -c 'ldconfig -p | grep "libgs\.so\.10" || echo "libgs.so.10 not installed: no PDF pages"'
in_root ls -l /usr/share/quillan/manual/index.html

say "quillan-image info $sample"
in_root /usr/bin/quillan-image info "$sample"

say "quillan under Xvfb on $sample"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb_pid=$!
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$display" \
  /usr/bin/quillan -- "$sample" > "$work/quillan.log" 2>&1 &
quillan_pid=$!
sleep 15
kill -0 "$quillan_pid" 2>/dev/null || { cat "$work/quillan.log"; fail "quillan ended early"; }
import -display "$display" -window root "$shot"
say "quillan runs (pid $quillan_pid); screenshot: $shot"
in_root sh -c 'ls /root/.config/Quillan/'
cat "$work/quillan.log"
say "OK: the package installs on a clean Debian 12 and its programs run from /usr/bin"
