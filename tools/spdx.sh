#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every tracked source file that
# lacks it, in the file's own comment form: after a shebang, an XML
# declaration or a doctype, which must stay first. Run again, it changes
# nothing.
#   bash tools/spdx.sh [ROOT]           add the line where it is missing
#   bash tools/spdx.sh --check [ROOT]   name the files that lack it; 1 if any
# Source files: C++ (.cpp .h), JavaScript (.js .mjs), shell (.sh and any
# file that starts with #!), CMake (CMakeLists.txt, .cmake), Python (.py),
# debian/rules, the desktop entry, HTML, SVG and XML (.html .svg .xml.in),
# and the manual page (.6.in). Not: documentation, data, test inputs, JSON
# (which has no comments) and Debian's control files.
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
id='SPDX-License-Identifier: GPL-3.0-or-later'

# The tracked files (every file bar the build's, in an unpacked tarball).
files() {
  if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    git -C "$root" ls-files -z
  else
    (cd "$root" && find . \( -path './build*' -o -path ./out -o -path ./web/node_modules -o -path ./.git \) \
      -prune -o -type f -printf '%P\0')
  fi
}

# The comment that carries the line in FILE whose first line is FIRST, or
# nothing for a file that is not source.
comment_of() {
  case $1 in
    *.cpp | *.h | *.js | *.mjs) comment="// $id" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | debian/rules | *.desktop.in) comment="# $id" ;;
    *.html | *.svg | *.xml.in) comment="<!-- $id -->" ;;
    *.6.in) comment='.\" '"$id" ;;
    *) if [[ $2 == '#!'* ]]; then comment="# $id"; else comment=; fi ;;
  esac
}

missing=0
while IFS= read -r -d '' f; do
  [ -f "$root/$f" ] && [ ! -L "$root/$f" ] || continue
  l1= l2= l3=
  { IFS= read -r l1; IFS= read -r l2; IFS= read -r l3; } <"$root/$f" 2>/dev/null || true
  comment_of "$f" "$l1"
  [ -n "$comment" ] || continue
  [[ $l1$'\n'$l2$'\n'$l3 == *"$id"* ]] && continue
  if ((check)); then
    echo "$f"
    missing=$((missing + 1))
    continue
  fi
  # A first line that must stay first: the line goes under it.
  after=0
  case $l1 in
    '#!'* | '<?xml'* | '<!doctype'* | '<!DOCTYPE'*) after=1 ;;
  esac
  tmp=$(mktemp)
  if [ ! -s "$root/$f" ]; then
    printf '%s\n' "$comment" >"$tmp"
  else
    # (through the environment: awk would read the roff comment's backslash as an escape)
    LINE=$comment awk -v after="$after" \
      'NR == 1 && after == 1 { print; print ENVIRON["LINE"]; next } NR == 1 { print ENVIRON["LINE"] } { print }' \
      "$root/$f" >"$tmp"
  fi
  cat "$tmp" >"$root/$f"  # the file keeps its mode
  rm -f "$tmp"
done < <(files)
if ((check && missing)); then
  echo "spdx: $missing source files lack the line \"$id\" (bash tools/spdx.sh adds it)" >&2
  exit 1
fi
