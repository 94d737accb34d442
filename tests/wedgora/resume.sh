#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A solve resumed from a checkpoint (half of its facts, as a run stopped
# midway leaves them) ends with the proof a run from scratch writes, and a
# checkpoint of another position is refused.
set -eu
solve=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
start='b:1:0:0 l:1:2:3 g:2:3:8 a:1:4:1'
"$solve" 6X10 --start "$start" --threads 2 --table 20 --checkpoint "$dir/full.ckpt" --proof "$dir/fresh" >/dev/null
lines=$(wc -l < "$dir/full.ckpt")
head -n $((lines / 2)) "$dir/full.ckpt" > "$dir/half.ckpt"
"$solve" 6X10 --start "$start" --threads 3 --table 20 --checkpoint "$dir/half.ckpt" --proof "$dir/resumed" > "$dir/log"
grep -q '^resuming' "$dir/log"
cmp "$dir/fresh" "$dir/resumed"
# Only the second first move's refutation: the first moves the run opens
# are not consecutive, and reports must still reach their own.
{ head -n 2 "$dir/full.ckpt"; grep '^refuted' "$dir/full.ckpt" | sed -n 2p; } > "$dir/gap.ckpt"
"$solve" 6X10 --start "$start" --threads 4 --table 20 --checkpoint "$dir/gap.ckpt" --proof "$dir/gapped" > "$dir/log"
cmp "$dir/fresh" "$dir/gapped"
if "$solve" 6X10 --start 'b:1:0:0' --table 20 --checkpoint "$dir/half.ckpt" >/dev/null 2>&1; then
  echo "a checkpoint of another position was taken" >&2
  exit 1
fi
echo "resumed from $((lines / 2)) of $lines checkpoint lines: the same proof"
