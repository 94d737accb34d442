#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a tessra .deb with apt into a Debian chroot, plays the part of a
# player there and removes the package again: the player's files must stay.
# Needs root and a chroot made by, for example,
#   debootstrap --variant=minbase bookworm /srv/bookworm http://deb.debian.org/debian
#   sudo bash tests/package/try_in_chroot.sh /srv/bookworm build-package/tessra_*.deb
set -euo pipefail
chroot_dir=${1:?usage: try_in_chroot.sh CHROOT TESSRA.deb}
deb=${2:?usage: try_in_chroot.sh CHROOT TESSRA.deb}
[ "$(id -u)" -eq 0 ] || { echo "try_in_chroot: needs root" >&2; exit 1; }
name=$(basename "$deb")
cp "$deb" "$chroot_dir/root/$name"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf" 2>/dev/null || true
mountpoint -q "$chroot_dir/proc" || { mount -t proc proc "$chroot_dir/proc"; trap 'umount "$chroot_dir/proc"' EXIT; }
in_chroot() { chroot "$chroot_dir" /bin/sh -c "$1"; }
fail() { echo "try_in_chroot: $*" >&2; exit 1; }

in_chroot "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /root/$name >/dev/null" ||
  fail "apt install failed"
in_chroot "id player >/dev/null 2>&1 || useradd -m player"
in_chroot "rm -rf /home/player/.local/share/tessra"
# A player's login shell finds the game on its PATH; without a display the
# folder is seeded and the game's own error line is all it prints.
out=$(in_chroot "su - player -c 'tessra --version; tessra 2>&1; echo status \$?'" || true)
echo "$out"
version=$(dpkg-deb -f "$deb" Version)
grep -qx "tessra ${version%-*}" <<<"$out" || fail "no version"
grep -qx 'status 1' <<<"$out" || fail "the game did not end with 1 without a display"
grep -q 'XDG_RUNTIME_DIR' <<<"$out" && fail "library noise before the graphics error"
for f in "$chroot_dir"/usr/share/games/tessra/*.SOL; do
  cmp -s "$f" "$chroot_dir/home/player/.local/share/tessra/$(basename "$f")" || fail "$(basename "$f") not seeded"
done
in_chroot "su - player -c 'printf mine > ~/.local/share/tessra/6X10.SOL'"

in_chroot "DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tessra >/dev/null" || fail "apt remove failed"
[ ! -e "$chroot_dir/usr/games/tessra" ] || fail "the game is still there"
[ ! -e "$chroot_dir/usr/share/games/tessra" ] || fail "the shipped files are still there"
[ "$(cat "$chroot_dir/home/player/.local/share/tessra/6X10.SOL")" = mine ] || fail "the player's file is gone"
echo "try_in_chroot: installed, played, removed; the player's files stay"
