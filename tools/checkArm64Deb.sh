#!/usr/bin/env bash
# The arm64 package as a Raspberry Pi OS 64-bit user gets it: installed with
# apt into a bare arm64 Debian root (debootstrap's minimal one, run here
# under qemu-user-static), whose panel, with no display, must say "Window
# failed to initialize." and end with status 255, and whose link check must
# start.
#
# Usage (as root):
#   tools/checkArm64Deb.sh [--fresh] DEB [RELEASE]
#     DEB        the package, e.g. build-arm64/tallomir_1.0.0_arm64.deb
#     RELEASE    a Debian release debootstrap knows; default trixie
#   --fresh      debootstrap the root anew instead of reusing the one made
#                before (.roots/RELEASE-arm64-base); each run installs into a
#                new copy of it either way
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
fresh=""
if [ "${1:-}" = --fresh ]; then
  fresh=yes
  shift
fi
[ $# -ge 1 ] || {
  sed -n '/^# Usage/,/^set -/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}
deb=$(readlink -f -- "$1")
release=${2:-trixie}
[ -f "$deb" ] || {
  echo "checkArm64Deb: no package $1" >&2
  exit 2
}
[ "$(id -u)" -eq 0 ] || {
  echo "checkArm64Deb: needs root (debootstrap, mounts, chroot)" >&2
  exit 1
}

tag=checkArm64Deb
source "$top/tools/setupCommon.sh"

stamp() { echo "checkArm64Deb: $* ($(date -u +%H:%M:%S))"; }

base=$top/.roots/$release-arm64-base
root=$top/.roots/$release-arm64

# Only roots this script made: ones with no mounts left in them.
remove_root() { # dir
  [ -e "$1" ] || return 0
  if grep -q " $(readlink -f "$1")/" /proc/mounts; then
    echo "checkArm64Deb: $1 still has mounts; not removing it" >&2
    exit 1
  fi
  rm -rf "$1"
}

install_missing_packages debootstrap
enable_qemu_binfmt aarch64

[ -z "$fresh" ] || remove_root "$base"
if [ ! -f "$base.complete" ]; then
  remove_root "$base"
  start=$SECONDS
  stamp "debootstrap arm64 $release into $base"
  mkdir -p "$base"
  debootstrap --arch=arm64 --variant=minbase "$release" "$base" "$(archive_uri)" \
    >"$base.debootstrap.log" 2>&1 || {
    tail -n 20 "$base.debootstrap.log" >&2
    echo "checkArm64Deb: debootstrap of arm64 $release failed (log: $base.debootstrap.log)" >&2
    exit 1
  }
  touch "$base.complete"
  stamp "bare arm64 root made in $((SECONDS - start)) s"
fi

remove_root "$root"
cp -a "$base" "$root"
# This machine's archive may be a dated snapshot whose Release files are past
# their dates: the root's apt is as lenient as this machine's.
if apt-config dump | grep -q '^Acquire::Check-Valid-Until "false"'; then
  printf 'Acquire::Check-Valid-Until "false";\nAcquire::Check-Date "false";\n' \
    >"$root/etc/apt/apt.conf.d/99dated-archive"
fi
cp "$deb" "$root/root/"

start=$SECONDS
stamp "apt-get install $(basename "$deb") in arm64 $release"
status=0
unshare --mount --fork bash -euc '
  root=$1 deb=$2
  mount --make-rprivate /
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  env=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root DEBIAN_FRONTEND=noninteractive)
  chroot "$root" "${env[@]}" bash -euc "
    apt-get update -qq
    apt-get install -y -qq /root/$deb >/root/apt.log 2>&1 || { tail -n 20 /root/apt.log; exit 1; }
    dpkg -s tallomir | grep -E \"^(Status|Architecture|Version):\"
    cd /root
    # The link check starts: its usage.
    tallomir-linkcheck --help >/root/linkcheck.txt
    grep -q \"^usage: tallomir-linkcheck DEVICE\" /root/linkcheck.txt
    echo \"tallomir-linkcheck starts\"
    # No display: the panel says so and ends.
    status=0
    tallomir >/root/stdout.txt 2>/root/stderr.txt || status=\$?
    echo \"tallomir ended with status \$status\"
    sed \"s/^/tallomir: /\" /root/stdout.txt
    [ \$status -eq 255 ] && grep -qx \"Window failed to initialize.\" /root/stdout.txt
  "
' checkArm64Deb "$root" "$(basename "$deb")" || status=$?
stamp "install and start in arm64 $release ended with status $status after $((SECONDS - start)) s"
exit "$status"
