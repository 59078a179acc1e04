#!/usr/bin/env bash
# Installs the built package into a clean Debian root and runs the programs there.
#   packaging/test-install.sh [DEB] [ROOT_DIR]
# DEB defaults to the newest build/deb/markbook_*.deb; ROOT_DIR (default build/install-root,
# which git ignores) is made afresh with debootstrap from the Debian mirror apt uses here
# (MARKBOOK_DEBIAN_MIRROR overrides it). Needs root, debootstrap and tmux. Checks --version of
# the three programs and the demo class shipped in /usr/share/doc/markbook/examples (a copy of it
# lists and reports as the demo should), then starts roster in a new folder under tmux, makes it
# a class folder and quits.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$source_dir"/build/deb/markbook_*.deb 2>/dev/null | head -n 1)}
root=${2:-$source_dir/build/install-root}
suite=bookworm
[ -n "$deb" ] && [ -f "$deb" ] || { echo "no package: run packaging/build-deb.sh first" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
version=$(dpkg-deb -f "$deb" Version)
upstream_version=${version%-*}

# The first Debian archive (not the security one) in apt's sources, one-line or deb822 style.
configured_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
      2>/dev/null |
    grep -Eo '(^deb|^URIs:)[[:space:]]+(\[[^]]*\][[:space:]]+)?https?://[^[:space:]]+' |
    grep -Eo 'https?://[^[:space:]]+' | grep -E '/debian/?$' | grep -v security | head -n 1 || true
}
mirror=${MARKBOOK_DEBIAN_MIRROR:-$(configured_mirror)}
mirror=${mirror:-http://deb.debian.org/debian}

step_start=0
step() { step_start=$EPOCHREALTIME; echo "== $*"; }
step_done() { awk -v a="$step_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "   %.1f s\n", b - a }'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

tmux_socket=$root.tmux  # beside the root, not in tmux's shared folder
cleanup() {
  tmux -S "$tmux_socket" kill-server 2>/dev/null || true
  rm -f "$tmux_socket"
  mountpoint -q "$root/proc" && umount "$root/proc" || true
}
trap cleanup EXIT

step "a clean $suite root from $mirror"
cleanup
rm -rf "$root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap"; }
step_done

step "install $(basename "$deb") with its dependencies"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" > "$root.apt.log" 2>&1 ||
  { tail -n 20 "$root.apt.log" >&2; fail "apt-get install"; }
chroot "$root" dpkg-query -W -f='${Status} ${Version}\n' markbook | grep -qx "install ok installed $version" ||
  fail "markbook $version is not installed"
[ -f "$root/usr/share/markbook/markbook.slb" ] || fail "no /usr/share/markbook/markbook.slb"
step_done

step "the demo class and the README in /usr/share/doc/markbook"
examples=/usr/share/doc/markbook/examples/demo
for file in drive.bas markbook.slb records/avery_chen.scr records/henry_walsh.scr; do
  [ -f "$root$examples/$file" ] || fail "no $examples/$file"
done
cmp -s "$root$examples/markbook.slb" "$root/usr/share/markbook/markbook.slb" ||
  fail "the demo's markbook.slb is not the installed library"
ls "$root"/usr/share/doc/markbook/README.md* > /dev/null 2>&1 || fail "no README in /usr/share/doc/markbook"
# As roster(1) says: a copy of the demo is a class of one's own, made by an ordinary user.
as_teacher() { chroot --userspec=65534:65534 "$root" env -i HOME=/home/teacher LANG=C.UTF-8 PATH=/usr/bin:/bin "$@"; }
mkdir -p "$root/home/teacher"
chown 65534:65534 "$root/home/teacher"
as_teacher cp -r "$examples" /home/teacher/demo || fail "copying $examples as a user"
csv=$(as_teacher roster --csv /home/teacher/demo) || fail "roster --csv of the demo copy"
expected=$(printf '%s\n' "avery_chen,Avery Chen,83,B+" "bianca_ortiz,Bianca Ortiz,77,B-" \
  "daniel_okafor,Daniel Okafor,90,A" "emma_lindqvist,Emma Lindqvist,72,C" \
  "farid_haddad,Farid Haddad,81,B" "grace_nakamura,Grace Nakamura,," \
  "henry_walsh,Henry Walsh,69,C-")
# The columns by their heads (the demo's names hold no commas), whatever else the CSV carries.
got=$(echo "$csv" | awk -F, '
  NR == 1 {
    for (i = 1; i <= NF; i++) col[$i] = i
    if (!col["Record name"] || !col["Student name"] || !col["Final average"] || !col["Letter grade"])
      exit 2
    next
  }
  { print $col["Record name"] "," $col["Student name"] "," $col["Final average"] "," $col["Letter grade"] }
' | LC_ALL=C sort) || fail "the demo copy's CSV lacks a column: $(echo "$csv" | head -n 1)"
[ "$got" = "$expected" ] || fail "the demo copy's grades are not the demo's: $got"
echo "   $(echo "$csv" | tail -n +2 | wc -l) students graded as the demo's table says"
as_teacher sh -c 'cd /home/teacher/demo && roster --report demo-report.html' ||
  fail "roster --report in the demo copy"
grep -q "Henry Walsh" "$root/home/teacher/demo/demo-report.html" || fail "the report lacks a student"
echo "   roster --report writes the class report in the copy"
step_done

step "--version of each program"
for program in roster markbook slbtool; do
  got=$(chroot "$root" env LANG=C.UTF-8 "$program" --version)
  echo "   $got"
  [ "$got" = "$program $upstream_version" ] || fail "$program --version said '$got'"
done
step_done

step "roster in a new folder, under tmux at 80 x 25"
mkdir -p "$root/home/teacher/class"
chroot_command="chroot $root env -i TERM=tmux-256color LANG=C.UTF-8 HOME=/home/teacher"
chroot_command+=" PATH=/usr/bin:/bin sh -c 'cd /home/teacher/class && roster; echo \$? > /tmp/rc'"
rm -f "$root/tmp/rc"
tmux -S "$tmux_socket" -f /dev/null new-session -d -s install -x 80 -y 25 "sleep 600"
tmux -S "$tmux_socket" set -g status off > /dev/null
tmux -S "$tmux_socket" set -sg escape-time 10 > /dev/null
tmux -S "$tmux_socket" respawn-pane -k -t install "$chroot_command; sleep 600"
wait_for_screen() {  # TEXT: polls the pane for TEXT for up to 10 s
  for _ in $(seq 100); do
    if tmux -S "$tmux_socket" capture-pane -p -t install | grep -qF "$1"; then return 0; fi
    sleep 0.1
  done
  tmux -S "$tmux_socket" capture-pane -p -t install >&2
  fail "the screen never showed '$1'"
}
wait_for_screen "This folder is not a class folder"
echo "   first screen: the offer to make a class folder"
tmux -S "$tmux_socket" send-keys -t install y
wait_for_screen "No students yet: press N to add one."
for _ in $(seq 100); do [ -f "$root/home/teacher/class/drive.bas" ] && break; sleep 0.1; done
cmp -s "$root/home/teacher/class/markbook.slb" "$root/usr/share/markbook/markbook.slb" ||
  fail "the new class folder has no copy of the installed screen library"
[ -d "$root/home/teacher/class/records" ] || fail "the new class folder has no records/"
echo "   made a class folder with the installed screen library; the empty class list shows"
tmux -S "$tmux_socket" send-keys -t install q
for _ in $(seq 100); do [ -s "$root/tmp/rc" ] && break; sleep 0.1; done
[ "$(cat "$root/tmp/rc" 2>/dev/null)" = "0" ] || fail "roster did not end with status 0"
echo "   q ends roster with status 0"
step_done
echo "installed and ran markbook $version in a clean $suite root"
