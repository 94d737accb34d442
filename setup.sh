#!/usr/bin/env bash
# Installs what is missing (Debian), builds, then starts the game or runs the tests.
#   bash setup.sh          build and play
#   bash setup.sh test     build and run every test, then again under sanitizers
#   bash setup.sh web      build the web page and serve it at http://localhost:8000/
#   bash setup.sh package  build the .deb into build-package/ and check it
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
mode=${1:-run}

# Playing needs only the compiler, CMake, SDL2 and the title font.
packages=(g++ make cmake pkg-config libsdl2-dev hershey-fonts-data)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev)
  packages+=(clang libclang-rt-dev)  # libFuzzer for the fuzz pass
  packages+=(openmpi-bin libopenmpi-dev)  # the Wedgora solver across MPI ranks
fi

# --- web page: packages (modes web and test) ---
if [ "$mode" = web ] || [ "$mode" = test ]; then
  packages+=(emscripten chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
# --- end of the web page's packages ---

# --- package: packages (zlib everywhere; the packaging tools for package and test) ---
packages+=(zlib1g-dev)  # pictures are deflated by zlib
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=(dpkg-dev lintian appstream desktop-file-utils)
fi
# --- end of the package's packages ---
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

# Builds quietly: warnings and errors are shown, the rest goes to DIR/build.log.
build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if cmake --build "$dir" -j"$jobs" "$@" >"$dir/build.log" 2>&1; then
    grep -E 'warning:' "$dir/build.log" || true
  else
    grep -E -A5 'error|Error' "$dir/build.log" | head -n 200 >&2
    echo "Build failed in $dir: see $dir/build.log" >&2
    exit 1
  fi
}
# Runs the suite in DIR, showing only the failures with their output and the
# summary; the whole run is kept in DIR/ctest.log.
run_tests() {
  local dir=$1
  shift
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" >"$dir/ctest.log" 2>&1 || status=$?
  grep -vE '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project ' "$dir/ctest.log" || true
  return "$status"
}

case "$mode" in
  test)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSRA_TESTS=ON >/dev/null
    build "$root/build"
    ;;
  run)  # only the game
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSRA_TESTS=OFF >/dev/null
    build "$root/build" --target tessra
    ;;
esac

# --- web page: build and test (build-web/, web/) ---
# Debian's Emscripten with its prebuilt system libraries; nothing is fetched
# at build time. The page's tests drive the system's Chromium through
# playwright-core, which downloads no browser of its own.
web_build() {
  export NODE_PATH=/usr/share/nodejs  # Emscripten's own JavaScript tools live there
  cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake >/dev/null
  build "$root/build-web" "$@"
}
web_test() {
  web_build --target tessra-web
  [ -d "$root/web/node_modules/playwright-core" ] || npm ci --prefix "$root/web" --no-audit --no-fund
  TESSRA_BUILD="$root/build" TESSRA_WEB_BUILD="$root/build-web" node --test "$root/web/page.test.mjs"
}
# --- end of the web page's build and test ---

# --- package: build and check the .deb (build-package/) ---
# Built with Debian's own hardening flags, as dpkg-buildpackage would, then
# checked as Debian and a desktop see it (tests/package/check_package.sh).
package_build() {
  local dir="$root/build-package" cxxflags ldflags
  cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
  CXXFLAGS=$cxxflags LDFLAGS=$ldflags cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTESSRA_TESTS=OFF >/dev/null
  rm -f "$dir"/tessra_*.deb
  build "$dir" --target package
  bash "$root/tests/package/check_package.sh" "$dir"/tessra_*.deb
}
# --- end of the package's build and check ---

case "$mode" in
  package)
    package_build
    ;;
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
    echo "== tests"
    run_tests "$root/build"
    # Once more under AddressSanitizer and UBSan: no stray write into or out
    # of the grids, whatever the keys. The solution-file regeneration is
    # left to the first pass; it only repeats the search, slowly.
    echo "== tests under AddressSanitizer and UBSan"
    cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_ASAN=ON >/dev/null
    build "$root/build-asan"
    run_tests "$root/build-asan" -E 'Shipped'
    # Every fuzz harness for a short while from its seed corpus (longer runs:
    # README, "Fuzzing").
    echo "== fuzzing"
    cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    build "$root/build-fuzz"
    bash "$root/fuzz/run.sh" "$root/build-fuzz" "${TESSRA_FUZZ_SECONDS:-10}"
    echo "== the web page in headless Chromium"
    web_test
    echo "== the package"
    package_build
    ;;
  web)
    web_build
    exec node "$root/web/serve.mjs" "$root/build-web" 8000 localhost
    ;;
  *)
    echo "usage: bash setup.sh [run|test|web|package]" >&2
    exit 2
    ;;
esac
