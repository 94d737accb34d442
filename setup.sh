#!/usr/bin/env bash
# Installs what is missing (Debian), builds, then starts the game or runs the tests.
#   bash setup.sh          build and play
#   bash setup.sh test     build and run every test, then again under sanitizers
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
mode=${1:-run}

packages=(g++ make cmake pkg-config libsdl2-dev hershey-fonts-data libgtest-dev libbenchmark-dev)
if [ "$mode" = test ]; then
  packages+=(clang libclang-rt-dev)  # libFuzzer for the fuzz pass
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  elif command -v sudo >/dev/null; then
    sudo apt-get update
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages (${missing[*]}) and no sudo: install them as root first." >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j"$jobs"

case "$mode" in
  run)
    # The player's data directory, seeded with the shipped solutions it lacks.
    data="${XDG_DATA_HOME:-$HOME/.local/share}/tessra"
    mkdir -p "$data"
    for f in "$root"/data/*.SOL; do
      [ -e "$f" ] || continue
      [ -e "$data/$(basename "$f")" ] || cp "$f" "$data/"
    done
    cd "$data"
    exec "$root/build/tessra"
    ;;
  test)
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
    # Once more under AddressSanitizer and UBSan: no stray write into or out
    # of the grids, whatever the keys. The solution-file regeneration is
    # left to the first pass; it only repeats the search, slowly.
    cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_ASAN=ON
    cmake --build "$root/build-asan" -j"$jobs"
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -E 'Shipped'
    # Every fuzz harness for a short while from its seed corpus (longer runs:
    # README, "Fuzzing").
    cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$root/build-fuzz" -j"$jobs"
    bash "$root/fuzz/run.sh" "$root/build-fuzz" "${TESSRA_FUZZ_SECONDS:-10}"
    ;;
  *)
    echo "usage: bash setup.sh [run|test]" >&2
    exit 2
    ;;
esac
