#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built tessra .deb as Debian and a desktop see it: the files it
# holds (tests/package/files.txt), its fields and dependencies, the desktop
# entry, the metainfo and the manual page against their validators, lintian,
# and the game itself from the unpacked tree. Given the source tarball it
# was built from, the source package is made from that and goes through
# lintian too.
#   bash tests/package/check_package.sh build-package/tessra_VERSION_ARCH.deb [TARBALL]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=${1:?usage: check_package.sh TESSRA.deb [TARBALL]}
tarball=${2:-}
[ -f "$deb" ] || { echo "package check: no file $deb" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "package check: $*" >&2
  failures=$((failures + 1))
}

# Exactly the files listed, and nothing outside /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/files"
if ! diff -u "$here/files.txt" "$work/files" >"$work/files.diff"; then
  fail "the files differ from tests/package/files.txt:"
  cat "$work/files.diff" >&2
fi

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
[ "$(field Package)" = tessra ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
depends=$(field Depends)
for dep in libsdl2-2.0-0 libc6 libstdc++6; do
  [[ ", $depends" == *", $dep "* ]] || fail "Depends lacks $dep: $depends"
done
# The title font is compiled in: nothing of it is needed to play.
[[ "$depends" != *hershey* ]] || fail "Depends names the font package: $depends"

dpkg-deb -x "$deb" "$work/root"
metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
desktop=$(ls "$work"/root/usr/share/applications/*.desktop)
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
  fail "appstreamcli validate:"
  cat "$work/appstream.log" >&2
}
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
if [ -s "$work/desktop.log" ]; then
  fail "desktop-file-validate:"
  cat "$work/desktop.log" >&2
fi
[ "$(basename "$desktop" .desktop)" = "$(basename "$metainfo" .metainfo.xml)" ] ||
  fail "the desktop entry and the metainfo are named apart"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$work/root/usr/share/man/man6/tessra.6.gz" >/dev/null 2>"$work/man.log" || true
if [ -s "$work/man.log" ]; then
  fail "the manual page has warnings:"
  cat "$work/man.log" >&2
fi

# lintian: no errors, no warnings (it grumbles about running as root).
if ! lintian --pedantic --fail-on error,warning "$deb" \
  >"$work/lintian.log" 2>&1; then
  fail "lintian:"
  grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
fi
# The source package as Debian would make it: the upstream tarball without
# its debian/ folder, and that folder beside it.
if [ -n "$tarball" ]; then
  upstream=${version%-*}
  mkdir -p "$work/source/tessra-$upstream"
  tar -C "$work/source/tessra-$upstream" --strip-components=1 -xzf "$tarball"
  LC_ALL=C tar -C "$work/source" --exclude="tessra-$upstream/debian" --sort=name --owner=0 --group=0 \
    --numeric-owner -cf - "tessra-$upstream" | gzip -9n >"$work/source/tessra_$upstream.orig.tar.gz"
  if ! (cd "$work/source" && dpkg-source -b "tessra-$upstream") >"$work/source.log" 2>&1; then
    fail "dpkg-source -b:"
    cat "$work/source.log" >&2
  elif ! lintian --pedantic --fail-on error,warning "$work/source/tessra_$(field Version).dsc" \
    >"$work/lintian-source.log" 2>&1; then
    fail "lintian on the source package:"
    grep -v 'running with root privileges' "$work/lintian-source.log" >&2 || true
  fi
fi

# The game from the unpacked tree: its version, and the player's folder
# seeded from the shipped files beside it, without a display.
game="$work/root/usr/games/tessra"
[ "$("$game" --version)" = "tessra ${version%-*}" ] || fail "--version says $("$game" --version)"
# With a graphics card the console's own driver could open it: Wayland has nothing.
driver=()
[ ! -e /dev/dri ] || driver=(SDL_VIDEODRIVER=wayland)
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u XDG_DATA_HOME -u SDL_VIDEODRIVER "${driver[@]}" \
  HOME="$work/home" "$game" >"$work/run.out" 2>"$work/run.err" </dev/null || status=$?
[ "$status" = 1 ] || fail "without a display the game ended with $status"
head -n 1 "$work/run.out" | grep -qx 'Graphics error: ' || fail "no graphics error: $(cat "$work/run.out")"
[ ! -s "$work/run.err" ] || fail "noise before the graphics error: $(cat "$work/run.err")"
for f in "$work"/root/usr/share/games/tessra/*.SOL; do
  cmp -s "$f" "$work/home/.local/share/tessra/$(basename "$f")" || fail "$(basename "$f") not seeded"
done

if ((failures)); then
  echo "package check: $deb: $failures failed" >&2
  exit 1
fi
echo "package check: $(basename "$deb") passed ($(wc -l <"$work/files") files; Depends: $depends)"
