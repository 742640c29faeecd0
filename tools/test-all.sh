#!/usr/bin/env bash
# Installs what the tests need on a fresh Debian 12 machine (as root), builds
# the project and runs every test:
#   1. the whole suite, Release, warnings as errors;
#   2. the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the whole suite again at -O0 with clang, the other compiler and
#      optimisation level whose arithmetic must give the same bits, and a
#      replay of fixed requests whose result bits must equal the first build's;
#   4. the stages in tools/ci/ (plain machine, installed tree, Python package, Windows DLLs
#      under Wine, fuzzing, ThreadSanitizer soak, the R package, figures and
#      manual page, ARM64/POWER/s390x builds under qemu), each of which
#      installs its own tools.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in cmake ninja-build g++ clang libgtest-dev python3 python3-numpy binutils pkg-config; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if ((${#need[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

jobs=$(nproc)
suite() {  # suite <build dir> <cmake options...>
  local dir=$1
  shift
  echo "=== suite in $dir ($*)"
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DVELTRANE_WERROR=ON "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  ninja -C "$dir" >"$dir/build.log" 2>&1 || { grep -E -B2 -A8 'error|FAILED' "$dir/build.log" | head -80; return 1; }
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

suite build-ci -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=address,undefined
suite build-clang-O0 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# The same bits from both compilers and optimisation levels: one replay of a
# fixed request list over all six computing entry points, run against each
# build's library.
echo "=== the same result bits from g++ -O3 and clang -O0"
cc -std=c11 -O2 -Iinclude -Itests/windows tests/windows/reference.c -Lbuild-ci -lveltrane -o build-ci/replay
LD_LIBRARY_PATH=build-ci build-ci/replay >build-ci/replay.txt
LD_LIBRARY_PATH=build-clang-O0 build-ci/replay >build-clang-O0/replay.txt
if cmp -s build-ci/replay.txt build-clang-O0/replay.txt; then
  echo "replay: $(wc -l <build-ci/replay.txt) results identical; 1 passed, 0 failed"
else
  echo "replay: results differ between g++ -O3 and clang -O0; 0 passed, 1 failed"
  exit 1
fi

for stage in plain install python windows fuzz tsan r figures cross docs; do
  if [[ -f tools/ci/$stage.sh ]]; then
    echo "=== stage $stage"
    bash "tools/ci/$stage.sh"
  fi
done
echo "=== all test stages passed"
