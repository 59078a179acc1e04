#!/usr/bin/env bash
# Runs .ci/run from start to end on a bare Debian 12: a fresh bookworm minbase root that holds
# only git and a clone of this repository's HEAD, as a new machine would.
#   packaging/test-fresh-root.sh [ROOT_DIR]
# ROOT_DIR (default build/fresh-root, which git ignores) is made afresh with debootstrap from the
# Debian mirror apt uses here (MARKBOOK_DEBIAN_MIRROR overrides it). Needs root and debootstrap;
# takes about ten minutes on 15 cores, so it is not part of .ci/run. Only committed
# work is tested: the clone is of HEAD. It lands in /root/markbook, under the root's home folder
# (mode 700), where a clone lands by default. After the run, the clone must be as git left it and
# /tmp, /var/tmp and /root must hold nothing new. Every mount made is undone on exit, whatever
# the exit; the root is removed after a pass (MARKBOOK_KEEP_ROOT=1 keeps it) and kept after a
# failure. CMAKE_BUILD_PARALLEL_LEVEL, when set, is handed to the builds inside.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$source_dir/build/fresh-root}
suite=bookworm

# The first Debian archive (not the security one) in apt's sources, one-line or deb822 style.
configured_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
      2>/dev/null |
    grep -Eo '(^deb|^URIs:)[[:space:]]+(\[[^]]*\][[:space:]]+)?https?://[^[:space:]]+' |
    grep -Eo 'https?://[^[:space:]]+' | grep -E '/debian/?$' | grep -v security | head -n 1 || true
}
mirror=${MARKBOOK_DEBIAN_MIRROR:-$(configured_mirror)}
mirror=${mirror:-http://deb.debian.org/debian}

steps=()
step_name=
step_start=
step() { step_name=$1; step_start=$EPOCHREALTIME; echo "== $1"; }
step_done() {
  local took
  took=$(awk -v a="$step_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f s", b - a }')
  echo "== $step_name took $took"
  steps+=("$(printf '%-30s %10s' "$step_name" "$took")")
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every mount under the root, the deepest first (the package install test mounts inside it too).
unmount_all() {
  local target
  while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target" || true
  done < <(awk -v r="$root/" 'index($5, r) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
}
finish() {
  local status=$?
  unmount_all
  [ ${#steps[@]} -gt 0 ] && printf '== step times\n' && printf '   %s\n' "${steps[@]}"
  if [ "$status" -eq 0 ]; then
    echo "passed: .ci/run in a fresh $suite root"
    if [ -z "${MARKBOOK_KEEP_ROOT:-}" ] && ! awk -v r="$root/" 'index($5, r) == 1' /proc/self/mountinfo | grep -q .; then
      rm -rf --one-file-system "$root"
    fi
  else
    echo "FAILED (status $status); the root is left in $root for a look" >&2
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "mirror: $mirror"
step "debootstrap $suite minbase"
unmount_all
# Never remove through a mount: /dev is bound into the root.
! awk -v r="$root/" 'index($5, r) == 1' /proc/self/mountinfo | grep -q . ||
  fail "something is still mounted under $root"
rm -rf --one-file-system "$root"
mkdir -p "$(dirname "$root")"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap"; }
# What a machine has and a bare root lacks: name resolution for the network, and localhost.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' > "$root/etc/hosts"
chmod 1777 "$root/tmp"
step_done

step "mount proc, sys, dev, dev/pts, dev/shm"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
# A pty instance of its own: tmux's terminals in the root stay apart from this machine's.
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
step_done

step "install git"
in_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq > "$root.apt.log" 2>&1 &&
  in_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends git >> "$root.apt.log" 2>&1 ||
  { tail -n 20 "$root.apt.log" >&2; fail "apt-get install git"; }
step_done

step "clone HEAD into /root/markbook"
commit=$(git -C "$source_dir" rev-parse HEAD)
git -C "$source_dir" bundle create "$root/tmp/markbook.bundle" HEAD 2>/dev/null
in_root git -c advice.detachedHead=false clone -q /tmp/markbook.bundle /root/markbook
rm -f "$root/tmp/markbook.bundle"
[ "$(in_root git -C /root/markbook rev-parse HEAD)" = "$commit" ] || fail "the clone is not at HEAD"
echo "   $commit, in /root (mode $(stat -c %a "$root/root"))"
step_done

# What the folders a run could litter hold before it, to compare with after it.
shared_folders=(/tmp /var/tmp /root /tmp/tmux-0)
listing() {
  local folder
  for folder in "${shared_folders[@]}"; do
    if [ -d "$root$folder" ]; then
      find "$root$folder" -mindepth 1 -maxdepth 1 | sed "s|^$root||"
    fi
  done | sort
}
before=$(listing)

step ".ci/run in the root"
status=0
in_root env CI=true ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
  bash -c 'cd /root/markbook && bash .ci/run' || status=$?
step_done
[ "$status" -eq 0 ] || fail ".ci/run ended with status $status"

step "nothing left behind in the clone, /tmp, /var/tmp or /root"
# The build trees are ignored by git; anything else new is a leftover.
left=$(in_root git -C /root/markbook status --porcelain)
[ -z "$left" ] || fail "the run left changes in the clone: $left"
left=$(find "$root/root/markbook" -path "$root/root/markbook/build" -prune -o -name __pycache__ -print)
[ -z "$left" ] || fail "the run left bytecode in the clone: $left"
left=$(comm -13 <(echo "$before") <(listing))
# Installing openssh-server brings systemd, whose tmpfiles provisioning makes /root/.ssh.
if grep -qs '^d- /root/\.ssh ' "$root/usr/lib/tmpfiles.d/provision.conf"; then
  left=$(echo "$left" | grep -vx /root/.ssh || true)
fi
[ -z "$left" ] || fail "the run left behind: $left"
echo "   clean: git status, and nothing new in ${shared_folders[*]}"
step_done
