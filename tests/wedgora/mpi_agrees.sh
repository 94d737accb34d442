#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The solver under mpirun -n 2 settles a few positions as one process does:
# the same proof, where the player to move wins and where they lose, and
# the proof holds.
set -eu
solve=$1 mpi=$2 check=$3 mpirun=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if [ "$(id -u)" = 0 ]; then
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
n=0
for start in 'b:1:0:0 l:1:2:3 g:2:3:8' 'c:3:5:5 l:1:1:4 e:1:1:1 t:4:4:5 i:4:3:0' 'b:1:0:0 l:1:2:3'; do
  n=$((n + 1))
  "$solve" 6X10 --start "$start" --threads 2 --table 20 --proof "$dir/one$n" >/dev/null
  "$mpirun" -n 2 --oversubscribe "$mpi" 6X10 --start "$start" --threads $((n % 2 + 1)) --table 20 --proof "$dir/mpi$n" >/dev/null
  cmp "$dir/one$n" "$dir/mpi$n"
  "$check" "$dir/mpi$n" >/dev/null
done
# A score's goals: the other rank must ask the goal's question too.
start='b:1:0:0 l:1:2:3 g:2:3:8'
"$solve" 6X10 --start "$start" --goal 5 --threads 2 --table 20 --proof "$dir/one-goal5" >/dev/null
"$mpirun" -n 2 --oversubscribe "$mpi" 6X10 --start "$start" --goal 5 --threads 1 --table 20 --proof "$dir/mpi-goal5" >/dev/null
cmp "$dir/one-goal5" "$dir/mpi-goal5"
"$mpirun" -n 2 --oversubscribe "$mpi" 6X10 --start "$start" --goal 6 --threads 1 --table 20 --proof "$dir/mpi-goal6" >/dev/null
grep -q '^loss' "$dir/mpi-goal6"
"$check" "$dir/mpi-goal6" >/dev/null
echo "mpirun -n 2 agrees on $n positions and on a score's two goals"
