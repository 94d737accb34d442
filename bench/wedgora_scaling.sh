#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The solver's speed-up over threads: one solve per thread count, each a
# row of wall time, positions, rate, speed-up over the first row and the
# threads' CPU time, with the machine's load beside it (on a shared machine
# the CPU time says what the threads did, the wall time what they got).
#   sh bench/wedgora_scaling.sh build/tessra-wedgora-solve [THREADS...] [-- SOLVER ARGS]
# The default: the 8X8 after its winning first move on 1 2 4 8 12 15 threads.
set -eu
solve=$1
shift
counts=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do counts="$counts $1"; shift; done
[ $# -gt 0 ] && shift
[ -n "$counts" ] || counts="1 2 4 8 12 15"
[ $# -gt 0 ] || set -- 8X8 --start 'h:1:2:4'
log=$(mktemp)
cpu=$(mktemp)
trap 'rm -f "$log" "$cpu"' EXIT
timer=""
[ -x /usr/bin/time ] && timer="/usr/bin/time -f %U -o $cpu"
echo "| Threads | Wall time | Positions | Rate | Speed-up | CPU time | Load (1 min) before, after |"
echo "|---|---|---|---|---|---|---|"
first=""
for n in $counts; do
  before=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s.%N)
  echo - > "$cpu"
  $timer "$solve" "$@" --threads "$n" --every 1000 > "$log"
  end=$(date +%s.%N)
  after=$(cut -d' ' -f1 /proc/loadavg)
  positions=$(sed -n 's/^done [0-9]* s  \([0-9]*\) positions.*/\1/p' "$log")
  awk -v n="$n" -v s="$start" -v e="$end" -v p="$positions" -v f="$first" -v b="$before" -v a="$after" \
      -v c="$(tail -n 1 "$cpu")" 'BEGIN {
    w = e - s; if (f == "") f = w
    printf "| %d | %.1f s | %.3g | %.1f M/s | %.2f | %s s | %s, %s |\n", n, w, p, p / w / 1e6, f / w, c, b, a }'
  [ -n "$first" ] || first=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
  grep '^result' "$log" >&2
done
