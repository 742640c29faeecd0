#!/usr/bin/env bash
# Speed and accuracy of Veltrane against GSL on the same rules.
#
# Installs GSL (Debian's libgsl-dev) if it is missing, builds the library and
# the benchmarks in build-bench/ with Release flags, then prints
#   - the table of GSL / Veltrane time ratios for n = 10, 100, 1000
#     (alternating samples, medians), and
#   - the worst node and weight errors of both libraries, in ulps, against
#     the high-precision references in bench/data/.
# Usage: bash tools/bench.sh [samples per side, default 41]
set -euo pipefail
cd "$(dirname "$0")/.."

if ! dpkg -s libgsl-dev >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends -qq libgsl-dev >/dev/null 2>&1; then
    apt-get update -qq
    apt-get install -y --no-install-recommends -qq libgsl-dev >/dev/null
  fi
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_BENCH=ON \
      -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_CLI=OFF >/dev/null
ninja -C build-bench veltrane_bench_gsl veltrane_bench_accuracy >/dev/null

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores"
echo "Kernel: $(./build-bench/bench/veltrane_bench_accuracy --lane-set)"
echo
./build-bench/bench/veltrane_bench_gsl "${1:-41}"
echo
./build-bench/bench/veltrane_bench_accuracy
