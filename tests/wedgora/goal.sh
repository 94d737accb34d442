#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A position's score solved and checked end to end: the proof that the
# first player reaches 5 is the stored one, the proof that 6 is out of reach
# holds by the checker, and a checkpoint of another goal is refused.
set -eu
solve=$1
check=$2
data=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
start='b:1:0:0 l:1:2:3 g:2:3:8'
"$solve" 6X10 --start "$start" --goal 5 --threads 2 --table 20 --checkpoint "$dir/5.ckpt" --proof "$dir/5.proof" >/dev/null
cmp "$data/6X10-goal5.proof" "$dir/5.proof"
"$check" "$dir/5.proof" >/dev/null
"$solve" 6X10 --start "$start" --goal 6 --threads 2 --table 20 --proof "$dir/6.proof" >/dev/null
grep -q '^loss' "$dir/6.proof"
"$check" "$dir/6.proof" >/dev/null
if "$solve" 6X10 --start "$start" --goal 6 --table 20 --checkpoint "$dir/5.ckpt" >/dev/null 2>&1; then
  echo "a checkpoint of another goal was taken" >&2
  exit 1
fi
if "$solve" 6X10 --start "$start" --goal 10 --table 20 >/dev/null 2>&1; then
  echo "a goal beyond the pool was taken" >&2
  exit 1
fi
echo "6X10 after $start: at least 5, below 6, both proofs hold"
