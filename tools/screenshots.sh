#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures with the headless runner, so they show the game
# as it is: each scene is played from keys in a scratch folder that holds the
# shipped solution files, and its shot is copied to docs/images/.
#   bash tools/screenshots.sh [BUILD]   (default build/, which must hold tessra-headless)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runner="$build/tessra-headless"
[ -x "$runner" ] || { echo "screenshots: no $runner (build it first: bash setup.sh test, or cmake --build build --target tessra-headless)" >&2; exit 2; }
images="$root/docs/images"
mkdir -p "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# scene NAME KEYS: plays KEYS from the start of the program, ending on <shot:NAME>.
scene() {
  local name=$1 keys=$2 dir="$work/$1"
  mkdir -p "$dir"
  cp "$root"/data/*.SOL "$dir/"
  (cd "$dir" && printf '%s <shot:%s>\n' "$keys" "$name" | "$runner" - --minute 0)
  cp "$dir/$name.png" "$images/$name.png"
  echo "screenshots: $images/$name.png"
}

# The first solution, four pieces taken back, piece #10 taken and turned.
scene main '<Alt+A> X X X X 0 <Right> <Right> <Right> D'
# Continuous mode at Half speed, stopped by a key with nine pieces down: the
# near-miss counters under the strip.
scene search '<F12> <Alt+W> <Alt+A> <poll:3500> <Space>'
# One player; the six dealt pieces put where the first solution has them, so
# the search keeps all six.
scene tenacians '<F4> A N N <Enter> <Enter> N
  1 <Up> <Left> <Left>
  6 F D <Down> <Left>
  7 S <Left> <Left> <Left>
  9 F D <Down> <Left> <Left> <Left>
  0 D D <Down> <Down> <Down> <Right> <Right> <Right>
  = F <Up> <Right> <Right> <Right>
  <Alt+A>'
# Two players, six pieces kept in turn; Bob is on turn with piece #7 in hand.
wedgora_turns='<F3> A N N <Enter> B O B <Enter>
  1 <Left> <Left> K
  2 <Up> <Up> K
  4 <Right> <Right> <Right> <Down> K
  9 <Down> <Down> <Left> <Left> <Left> K
  5 D <Up> <Right> <Right> <Right> <Right> <Right> <Right> K
  7 <Down> <Down> <Right>'
scene wedgora "$wedgora_turns"
# The same round ended: Bob keeps piece #7, Ann concedes, and the review
# stands at Ann's fifth move, which gave the win away, the win beside it.
scene review "$wedgora_turns K N <Alt+R> <End> <Left> <Left>"
