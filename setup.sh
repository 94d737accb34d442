#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing (Debian), builds, then starts the game or runs the tests.
#   bash setup.sh                 build and play
#   bash setup.sh test            build and run every test, then again under sanitizers
#   bash setup.sh web [--port N]  build the web page and serve it at http://localhost:8000/
#   bash setup.sh package         build the .deb through debian/ into build-package/ and check it
#   bash setup.sh dist            write the source tarball build-dist/tessra-VERSION.tar.gz
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
mode=${1:-run}
[ $# -eq 0 ] || shift

usage() {
  cat <<'EOF'
usage: bash setup.sh [MODE]
  run      (the default) install what is missing, build the game, play
  test     install what is missing, build, run every test; ends with a line
           "total: N passed, N failed, N skipped" and fails if any test did
  web [--port N]
           build the web page and serve it at http://localhost:N/ (8000)
  package  build the .deb through debian/ into build-package/ and check it
  dist     write the source tarball build-dist/tessra-VERSION.tar.gz of the
           tracked files, and its SHA-256
EOF
}
case "$mode" in
  run | test | web | package | dist) ;;
  -h | --help | help)
    usage
    exit 0
    ;;
  *)
    echo "setup.sh: no mode '$mode'" >&2
    usage >&2
    exit 2
    ;;
esac
port=8000
while [ $# -gt 0 ]; do
  case "$mode:$1" in
    web:--port=*) port=${1#--port=} ;;
    web:--port)
      port=${2:-}
      [ $# -lt 2 ] || shift
      ;;
    *)
      echo "setup.sh: $mode takes no '$1'" >&2
      usage >&2
      exit 2
      ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "setup.sh: --port wants a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))
version=$(sed -nE 's/^project\(tessra VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")

# --- Debian packages, by the modes that need them: append to these lists ---
# Playing needs only the compiler, CMake, SDL2 and the title font.
run_packages=(g++ make cmake pkg-config libsdl2-dev hershey-fonts-data)
# Testing: GoogleTest, clang with libFuzzer for the fuzz pass, and the web page's.
test_packages=(libgtest-dev clang libclang-rt-dev)
# The Wedgora solver across MPI ranks (the game itself never needs MPI).
test_packages+=(openmpi-bin libopenmpi-dev)
# The web page: Debian's Emscripten (its node serves the page); the page's
# tests also drive Chromium (npm below).
web_packages=(emscripten)
test_packages+=(chromium)
# Every mode: pictures are deflated by zlib.
run_packages+=(zlib1g-dev)
# The package: Debian's packaging tools (dpkg-buildpackage refuses to start
# without build-essential), what debian/control builds with beyond the above,
# and the validators its check runs.
package_packages=(build-essential dpkg-dev debhelper pkgconf lintian appstream desktop-file-utils)
# --- end of the package lists ---

packages=("${run_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
if [ "$mode" = web ] || [ "$mode" = test ]; then
  packages+=("${web_packages[@]}")
fi
if [ "$mode" = test ]; then
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=("${package_packages[@]}")
fi
# The tarball is made from what is there: nothing to install.
[ "$mode" != dist ] || packages=()
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "Missing packages (${missing[*]}) and no sudo: install them as root first." >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  # What this script installed, for taking it back (README, "Undoing").
  printf '%s\n' "${missing[@]}" >>"$root/setup-installed.txt"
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
    return 1
  fi
}

# The test passes' counts, summed into the closing line of `test`.
passed=0 failed=0 skipped=0
count() {  # PASSES FAILURES SKIPS
  passed=$((passed + $1)) failed=$((failed + $2)) skipped=$((skipped + $3))
}

# Runs the suite in DIR, showing only the failures with their output, the
# summary and why any test was skipped; the whole run is kept in DIR/ctest.log.
run_tests() {
  local dir=$1
  shift
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" >"$dir/ctest.log" 2>&1 || status=$?
  grep -vE '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project ' "$dir/ctest.log" || true
  # A skipped test says why in its own output, which ctest keeps in LastTest.log.
  awk '/^\[ RUN      \] / { name = $4 }
       /: Skipped$/ { getline why; print "skipped: " name ": " why }' \
    "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
  local total fails skips
  total=$(sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$dir/ctest.log" | tail -n 1)
  fails=$(sed -nE 's/.*, ([0-9]+) tests failed out of [0-9]+$/\1/p' "$dir/ctest.log" | tail -n 1)
  skips=$(grep -cE '^[[:space:]]+[0-9]+ - .* \((Skipped|Disabled)\)$' "$dir/ctest.log" || true)
  if [ -z "$total" ]; then
    echo "ctest in $dir gave no summary" >&2
    count 0 1 0
    return 1
  fi
  count $((total - fails - skips)) "$fails" "$skips"
  return "$status"
}

if [ "$mode" = run ]; then  # only the game
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSRA_TESTS=OFF >/dev/null
  build "$root/build" --target tessra || exit 1
fi

# --- web page: build and test (build-web/, web/) ---
# Debian's Emscripten with its prebuilt system libraries; nothing is fetched
# at build time. The page's tests drive the system's Chromium through
# playwright-core, which downloads no browser of its own.
web_build() {
  export NODE_PATH=/usr/share/nodejs  # Emscripten's own JavaScript tools live there
  cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake >/dev/null &&
    build "$root/build-web" "$@"
}
web_test() {
  web_build --target tessra-web || { count 0 1 0; return 1; }
  # Installed again whenever web/package.json pins another version.
  local want have
  want=$(sed -nE 's/.*"playwright-core": "([^"]+)".*/\1/p' "$root/web/package.json")
  have=$(sed -nE 's/^  "version": "([^"]+)".*/\1/p' "$root/web/node_modules/playwright-core/package.json" 2>/dev/null)
  if [ "$want" != "$have" ]; then
    npm ci --prefix "$root/web" --no-audit --no-fund || { count 0 1 0; return 1; }
  fi
  # The spec reporter for reading, a TAP copy for the counts.
  local tap="$root/build-web/page-tests.tap" status=0
  rm -f "$tap"
  TESSRA_BUILD="$root/build" TESSRA_WEB_BUILD="$root/build-web" node --test \
    --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=tap --test-reporter-destination="$tap" \
    "$root/web/page.test.mjs" "$root/web/phone.test.mjs" "$root/web/serving.test.mjs" \
    "$root/web/server.test.mjs" "$root/web/access.test.mjs" || status=$?
  local pass fail skip
  pass=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$tap" 2>/dev/null | tail -n 1)
  fail=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$tap" 2>/dev/null | tail -n 1)
  skip=$(sed -nE 's/^# skipped ([0-9]+)$/\1/p' "$tap" 2>/dev/null | tail -n 1)
  pass=${pass:-0} fail=${fail:-0} skip=${skip:-0}
  # A run that fails before any test (no browser, no module) is one failure.
  if ((status != 0 && fail == 0)); then fail=1; fi
  count "$pass" "$fail" "$skip"
  return "$status"
}
# --- end of the web page's build and test ---

# --- the source tarball (build-dist/) and the package (build-package/) ---
# The tarball holds the tracked files as they are in the working tree (all
# files, bar the build folders, in an unpacked tarball), in a fixed order,
# owner and time: the time of the last commit, which is also the package's
# SOURCE_DATE_EPOCH.
# A checkout of its own (not an unpacked tarball inside some other one).
in_git() {
  [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]
}
source_files() {
  if in_git; then
    git -C "$root" ls-files -z | while IFS= read -r -d '' f; do
      if [ -e "$root/$f" ] || [ -L "$root/$f" ]; then printf '%s\0' "$f"; fi
    done
  else
    (cd "$root" && find . \( -path './build*' -o -path ./.git -o -path ./out -o -path ./web/node_modules -o -path './*.SOL' \
      -o -path './web/*.SOL' -o -path ./RUGGED.TEN -o -path ./WEDGORA.LOG -o -path ./setup-installed.txt -o -name '*.SOL.tmp' \) -prune \
      -o \( -type f -o -type l \) -printf '%P\0')
  fi
}
source_epoch() {
  if in_git; then git -C "$root" log -1 --format=%ct; else stat -c %Y "$root/CMakeLists.txt"; fi
}
dist() {  # OUT EPOCH: OUT/tessra-VERSION.tar.gz and its .sha256
  local out=$1 epoch=$2 name="tessra-$version"
  mkdir -p "$out"
  rm -f "$out/$name.tar.gz" "$out/$name.tar.gz.sha256"
  source_files | LC_ALL=C tar -C "$root" --null -T - --transform "s|^|$name/|S" --sort=name \
    --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u+rw,go-w,go+r --format=gnu -cf - |
    gzip -9n >"$out/$name.tar.gz"
  (cd "$out" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
}
# Unpacks the tarball into DIR/tessra-VERSION and builds the binary package
# there with dpkg-buildpackage, as a Debian builder would, dated EPOCH; the
# .deb lands in DIR.
deb_build() {  # TARBALL EPOCH DIR [NAME]
  local tarball=$1 epoch=$2 dir=$3 name=${4:-tessra-$version}
  rm -rf "$dir" && mkdir -p "$dir/$name"
  tar -C "$dir/$name" --strip-components=1 -xzf "$tarball"
  (cd "$dir/$name" && SOURCE_DATE_EPOCH=$epoch dpkg-buildpackage -us -uc -b -j"$jobs") \
    >"$dir/build.log" 2>&1 || {
    grep -E -B2 -A5 'error|Error' "$dir/build.log" | head -n 200 >&2
    echo "Package build failed in $dir: see $dir/build.log" >&2
    return 1
  }
}
# The package built once (twice for the test command, from two folders of
# other names, which must give the same bytes), then checked as Debian and a
# desktop see it (tests/package/check_package.sh), the source package too.
package_build() {
  local dir="$root/build-package" again=${1:-}
  local tarball="$root/build-dist/tessra-$version.tar.gz" epoch
  epoch=$(source_epoch)  # once: a commit made meanwhile changes nothing here
  dist "$root/build-dist" "$epoch" || return 1
  # The tarball holds the tracked files, each once, and nothing else.
  if ! diff <(tar -tzf "$tarball" | sed -n "s|^tessra-$version/||p" | LC_ALL=C sort) \
    <(source_files | tr '\0' '\n' | LC_ALL=C sort) >"$root/build-dist/files.diff"; then
    echo "$tarball does not hold the tracked files: see build-dist/files.diff" >&2
    return 1
  fi
  deb_build "$tarball" "$epoch" "$dir/a" "tessra" || return 1
  if [ -n "$again" ]; then
    deb_build "$tarball" "$epoch" "$dir/b" &&
      bash "$root/tests/package/check_reproducible.sh" "$dir/a" "$dir/b" || return 1
  fi
  rm -f "$dir"/*.deb && cp "$dir"/a/*.deb "$dir/" &&
    bash "$root/tests/package/check_package.sh" "$dir/tessra_${version}-"*_*.deb "$tarball"
}
# --- end of the tarball's and the package's build and check ---

# Every pass of `test` runs even when one before it failed; a build that
# fails counts as one failure, and the last line sums up all of them.
test_all() {
  echo "== tests"
  if cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSRA_TESTS=ON >/dev/null &&
    build "$root/build"; then
    run_tests "$root/build" || true
  else
    count 0 1 0
  fi
  # Once more under AddressSanitizer and UBSan: no stray write into or out
  # of the grids, whatever the keys. The solution-file regeneration is
  # left to the first pass; it only repeats the search, slowly.
  echo "== tests under AddressSanitizer and UBSan"
  if cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_ASAN=ON >/dev/null &&
    build "$root/build-asan"; then
    run_tests "$root/build-asan" -E 'Shipped' || true
  else
    count 0 1 0
  fi
  # Every fuzz harness on its seed corpus and a fixed count of inputs from a
  # fixed seed, the same on every run (open-ended fuzzing: docs/fuzzing.md);
  # each harness is one test here.
  echo "== fuzzing"
  if cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DTESSRA_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null && build "$root/build-fuzz"; then
    local log="$root/build-fuzz/fuzz.log" runs bad status=0
    bash "$root/fuzz/run.sh" "$root/build-fuzz" >"$log" 2>&1 || status=$?
    cat "$log"
    runs=$(find "$root/fuzz" -maxdepth 1 -name '*_fuzz.cpp' | wc -l)
    bad=$(sed -nE 's/^fuzz: failed: (.*) \(inputs in .*$/\1/p' "$log" | wc -w)
    if ((status != 0 && bad == 0)); then bad=1; fi
    count $((runs - bad)) "$bad" 0
  else
    count 0 1 0
  fi
  echo "== the web page in headless Chromium"
  web_test || true
  echo "== the package"
  if package_build twice; then count 1 0 0; else count 0 1 0; fi
  echo
  echo "total: $passed passed, $failed failed, $skipped skipped"
  ((failed == 0))
}

case "$mode" in
  package)
    package_build
    ;;
  dist)
    dist "$root/build-dist" "$(source_epoch)"
    echo "build-dist/tessra-$version.tar.gz: $(cut -d' ' -f1 "$root/build-dist/tessra-$version.tar.gz.sha256")"
    ;;
  run)
    # The player's folder, as the installed game makes it: a relative
    # XDG_DATA_HOME is ignored, and what is made is the player's alone.
    case ${XDG_DATA_HOME:-} in
      /*) data=$XDG_DATA_HOME/tessra ;;
      *) data=$HOME/.local/share/tessra ;;
    esac
    (umask 077 && mkdir -p "$data")
    # Seeded with the shipped solutions it lacks.
    for f in "$root"/data/*.SOL; do
      [ -e "$f" ] || continue
      [ -e "$data/$(basename "$f")" ] || cp "$f" "$data/"
    done
    cd "$data"
    exec "$root/build/tessra"
    ;;
  test)
    test_all
    ;;
  web)
    web_build || exit 1
    exec node "$root/web/serve.mjs" "$root/build-web" "$port"
    ;;
esac
