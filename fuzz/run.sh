#!/usr/bin/env bash
# Runs each fuzz harness built in BUILD for SECONDS, starting from its seed
# corpus in fuzz/corpus/NAME, with fuzz/NAME.dict when there is one; fails on
# the first crash, leak or sanitizer report. New inputs go to
# BUILD/corpus/NAME, failing inputs and logs to BUILD/artifacts/.
#   bash fuzz/run.sh BUILD SECONDS [NAME...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD SECONDS [NAME...]}" && pwd)
seconds=${2:?usage: fuzz/run.sh BUILD SECONDS [NAME...]}
shift 2
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$root"/fuzz/*_fuzz.cpp; do
    [ -e "$f" ] || continue
    n=$(basename "$f" .cpp)
    names+=("${n%_fuzz}")
  done
fi
mkdir -p "$build/artifacts"
# One harness per core at a time (TESSRA_FUZZ_JOBS sets how many); each
# still fuzzes for SECONDS of its own.
cores=${TESSRA_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
run_one() {
  local n=$1 bin="$build/${1}_fuzz"
  mkdir -p "$build/corpus/$n"
  local seeds=() dict=()
  [ -d "$root/fuzz/corpus/$n" ] && seeds=("$root/fuzz/corpus/$n")
  [ -f "$root/fuzz/$n.dict" ] && dict=(-dict="$root/fuzz/$n.dict")
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/artifacts/${n}-" "$build/corpus/$n" "${seeds[@]}" \
    >"$build/artifacts/$n.log" 2>&1
}
pids=()
for n in "${names[@]}"; do
  [ -x "$build/${n}_fuzz" ] || { pids+=(""); continue; }
  while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
  run_one "$n" &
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
  echo "fuzz: $n for ${seconds}s"
  if ! wait "${pids[$i]}"; then
    tail -n 60 "$build/artifacts/$n.log" >&2
    failed+=("$n")
  else
    grep -aE '^stat::number_of_executed_units|^Done' "$build/artifacts/$n.log" || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
