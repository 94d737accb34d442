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
failed=()
for n in "${names[@]}"; do
  bin="$build/${n}_fuzz"
  [ -x "$bin" ] || { echo "fuzz: no harness $bin" >&2; failed+=("$n"); continue; }
  mkdir -p "$build/corpus/$n"
  seeds=()
  [ -d "$root/fuzz/corpus/$n" ] && seeds=("$root/fuzz/corpus/$n")
  dict=()
  [ -f "$root/fuzz/$n.dict" ] && dict=(-dict="$root/fuzz/$n.dict")
  echo "fuzz: $n for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$build/artifacts/${n}-" "$build/corpus/$n" "${seeds[@]}" \
      >"$build/artifacts/$n.log" 2>&1; then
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
