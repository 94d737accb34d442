#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of the package from two folders of different names must give
# the same .deb files, byte for byte, and no installed file may name the
# folder it was built in.
#   bash tests/package/check_reproducible.sh BUILD_A BUILD_B
# (each folder holds the .deb files of one dpkg-buildpackage run and the
# unpacked source it was built from)
set -euo pipefail
a=$(cd "${1:?usage: check_reproducible.sh BUILD_A BUILD_B}" && pwd)
b=$(cd "${2:?usage: check_reproducible.sh BUILD_A BUILD_B}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "reproducible: $*" >&2
  failures=$((failures + 1))
}

debs=$(cd "$a" && ls -- *.deb 2>/dev/null || true)
[ -n "$debs" ] || fail "no .deb in $a"
[ "$debs" = "$(cd "$b" && ls -- *.deb 2>/dev/null || true)" ] || fail "the two builds made other packages"
for deb in $debs; do
  [ -f "$b/$deb" ] || continue
  if ! cmp -s "$a/$deb" "$b/$deb"; then
    fail "$deb differs between the two builds:"
    for side in a b; do
      mkdir -p "$work/$side"
      dpkg-deb -x "${!side}/$deb" "$work/$side/root"
      dpkg-deb -e "${!side}/$deb" "$work/$side/root/DEBIAN"
      dpkg-deb --fsys-tarfile "${!side}/$deb" | tar -tv --full-time >"$work/$side/members"
    done
    diff "$work/a/members" "$work/b/members" >&2 || true
    diff -rq --no-dereference "$work/a/root" "$work/b/root" >&2 || true
    rm -rf "$work/a" "$work/b"
  fi
  # No file of the package may hold either build's folder.
  mkdir -p "$work/x"
  dpkg-deb -x "$a/$deb" "$work/x"
  for dir in "$a" "$b"; do
    if grep -rlaF -- "$dir" "$work/x" >"$work/named" 2>/dev/null; then
      fail "$deb: files that name the build folder $dir: $(sed "s|^$work/x||" "$work/named" | tr '\n' ' ')"
    fi
  done
  rm -rf "$work/x"
done

if ((failures)); then
  echo "reproducible: $failures failed" >&2
  exit 1
fi
echo "reproducible: $(echo "$debs" | wc -w) packages the same from $(basename "$a")/ and $(basename "$b")/"
