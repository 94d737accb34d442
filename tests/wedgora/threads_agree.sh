#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The solver writes the same proof on 1, 2 and 6 threads, where the player
# to move wins and where they lose (the refutation of each first move is the
# first in its order, whatever the threads did), and the proof holds.
set -eu
solve=$1 check=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
n=0
for start in 'b:1:0:0 l:1:2:3 g:2:3:8' 'c:3:5:5 l:1:1:4 e:1:1:1 t:4:4:5 i:4:3:0' 'b:1:0:0 l:1:2:3 g:2:3:8 u:1:4:2'; do
  n=$((n + 1))
  for threads in 1 2 6; do
    "$solve" 6X10 --start "$start" --threads $threads --table 20 --proof "$dir/p$n-$threads" >/dev/null
  done
  cmp "$dir/p$n-1" "$dir/p$n-2"
  cmp "$dir/p$n-1" "$dir/p$n-6"
  "$check" "$dir/p$n-6" >/dev/null
done
grep -q '^win' "$dir/p1-1" || grep -q '^win' "$dir/p2-1" || grep -q '^win' "$dir/p3-1"
grep -q '^loss' "$dir/p1-1" || grep -q '^loss' "$dir/p2-1" || grep -q '^loss' "$dir/p3-1"
echo "the same proof on 1, 2 and 6 threads for $n positions"
