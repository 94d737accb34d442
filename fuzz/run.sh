#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz harnesses built in BUILD, each from its seed corpus in
# fuzz/corpus/NAME, with fuzz/NAME.dict when there is one. Failing inputs and
# the logs go to BUILD/artifacts/.
#
#   bash fuzz/run.sh BUILD [NAME...]
#     The test pass: each harness runs its seeds, then a fixed number of
#     inputs from a fixed seed, so the verdict depends on the code alone.
#     Nothing is added to the seed corpus or BUILD/corpus; the inputs it
#     finds live in BUILD/regress/NAME until the next pass.
#   bash fuzz/run.sh --long BUILD [SECONDS] [NAME...]
#     Open-ended fuzzing for SECONDS (default 3600) of each harness, from a
#     random seed; new inputs collect in BUILD/corpus/NAME. A finding does not
#     end a harness's time: it is kept in BUILD/artifacts/ and the harness
#     goes on from its grown corpus.
#
# One harness per core at a time (TESSRA_FUZZ_JOBS sets how many).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fuzz/run.sh BUILD [NAME...] | fuzz/run.sh --long BUILD [SECONDS] [NAME...]"
long=0
if [ "${1:-}" = --long ]; then
  long=1
  shift
fi
build=$(cd "${1:?$usage}" && pwd)
shift
seconds=3600
if ((long)) && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
elif ((!long)) && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  echo "fuzz: the test pass has no time limit; for SECONDS of fuzzing: $usage" >&2
  exit 2
fi
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$root"/fuzz/*_fuzz.cpp; do
    [ -e "$f" ] || continue
    n=$(basename "$f" .cpp)
    names+=("${n%_fuzz}")
  done
fi

# Inputs of each harness in the test pass after its seeds, from this seed.
# The counts keep the whole pass near a minute on two cores; a harness not
# named here gets the default.
seed=1
declare -A runs=(
  [browser]=1500
  [mainloop]=2000
  [pointer]=30000
  [roundlog]=6000
  [rugged]=2000
  [script]=5000
  [solfile]=8000
  [wedgora]=1500
)
default_runs=2000
# A ceiling on one input that no input comes near: a hang, not a slow
# input, reaches it.
timeout=60

# libFuzzer takes values the code compares, addresses among them, into its
# mutations: with the addresses moving from run to run, so would the inputs.
fixed=()
if ((!long)); then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
  else
    echo "fuzz: addresses stay randomised here, so the inputs after the seeds may differ between runs" >&2
  fi
fi

mkdir -p "$build/artifacts"
cores=${TESSRA_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}

harness_args() {
  local n=$1
  args=(-rss_limit_mb=2048 -print_final_stats=1 -timeout="$timeout" -artifact_prefix="$build/artifacts/${n}-")
  [ -f "$root/fuzz/$n.dict" ] && args+=(-dict="$root/fuzz/$n.dict")
  seeds=()
  [ -d "$root/fuzz/corpus/$n" ] && seeds=("$root/fuzz/corpus/$n")
  return 0
}

test_one() {
  local n=$1 bin="$build/${1}_fuzz" count
  harness_args "$n"
  # libFuzzer writes what it finds into the first directory: a fresh one, so
  # that every pass starts from the same corpus.
  rm -rf "$build/regress/$n"
  mkdir -p "$build/regress/$n"
  count=0
  ((${#seeds[@]})) && count=$(find "${seeds[0]}" -type f | wc -l)
  count=$((count + ${runs[$n]:-$default_runs}))
  "${fixed[@]}" "$bin" -seed="$seed" -runs="$count" -reload=0 "${args[@]}" "$build/regress/$n" "${seeds[@]}" \
    >"$build/artifacts/$n.log" 2>&1
}

long_one() {
  local n=$1 bin="$build/${1}_fuzz" end status=0 left
  harness_args "$n"
  mkdir -p "$build/corpus/$n"
  : >"$build/artifacts/$n.log"
  # The first stretch gets the whole time, not what is left of it once the
  # clock has ticked over a second.
  end=$(($(date +%s) + seconds))
  left=$seconds
  while ((left > 0)); do
    if "$bin" -max_total_time="$left" "${args[@]}" "$build/corpus/$n" "${seeds[@]}" \
      >>"$build/artifacts/$n.log" 2>&1; then
      break
    fi
    status=1
    echo "fuzz: $n: a finding after $(($(date +%s) + seconds - end))s, going on" >&2
    # A harness that fails at once would only fail again.
    if (($(date +%s) + seconds - end < 5)); then break; fi
    left=$((end - $(date +%s)))
  done
  return "$status"
}

# The figures of a long run: its runs over all its stretches and their rate
# over its time, coverage as the last status line has it, the corpus, the
# findings.
long_figures() {
  local n=$1 log="$build/artifacts/$1.log" units cov findings corpus
  units=$(awk -F': ' '/^stat::number_of_executed_units/ { s += $2 } END { print s + 0 }' "$log")
  cov=$(grep -aE '^#[0-9]+' "$log" | grep -aoE 'cov: [0-9]+ ft: [0-9]+' | tail -n 1 || true)
  findings=$(find "$build/artifacts" -maxdepth 1 -name "${n}-*" -type f | wc -l)
  corpus=$(find "$build/corpus/$n" -type f | wc -l)
  echo "fuzz: $n: runs $units, $((units / seconds)) exec/s, ${cov:-cov: ? ft: ?}, corpus $corpus, findings $findings"
}

pids=()
for n in "${names[@]}"; do
  [ -x "$build/${n}_fuzz" ] || { pids+=(""); continue; }
  while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
  if ((long)); then long_one "$n" & else test_one "$n" & fi
  pids+=($!)
done
failed=()
for i in "${!names[@]}"; do
  n=${names[$i]}
  if [ -z "${pids[$i]}" ]; then
    echo "fuzz: no harness $build/${n}_fuzz" >&2
    failed+=("$n")
    continue
  fi
  if ((long)); then
    echo "fuzz: $n for ${seconds}s"
  else
    echo "fuzz: $n, its seeds and ${runs[$n]:-$default_runs} inputs from seed $seed"
  fi
  if ! wait "${pids[$i]}"; then
    ((long)) || tail -n 60 "$build/artifacts/$n.log" >&2
    failed+=("$n")
  elif ((!long)); then
    grep -aE '^stat::number_of_executed_units|^Done' "$build/artifacts/$n.log" || true
  fi
  ((long)) && long_figures "$n"
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
