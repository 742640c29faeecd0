#!/usr/bin/env bash
# Speed and accuracy of Veltrane against GSL on the same rules.
#
# Installs GSL (Debian's libgsl-dev) if it is missing, builds the library and
# the benchmarks in build-bench/ with Release flags, then prints
#   - the processor, and the lane set and division the library chose on it,
#   - the table of GSL / Veltrane time ratios for n = 5, 10, 20, 100, 1000
#     (alternating samples, medians),
#   - the latency and throughput of the divider and the FMA units
#     (bench/units.cpp, x86-64),
#   - the cost per lane and step of every recurrence kernel this processor
#     can run, and its solve times (bench/kernels.cpp), and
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
ninja -C build-bench veltrane_bench_gsl veltrane_bench_accuracy veltrane_bench_kernels >/dev/null
[[ $(uname -m) == x86_64 ]] && ninja -C build-bench veltrane_bench_units >/dev/null

field() { lscpu | sed -n "s/^$1: *//p" | head -n 1; }
features=$(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -xE 'avx2|fma|avx512f' | tr '\n' ' ')
echo "Machine: $(field 'Model name') ($(field 'Vendor ID') family $(field 'CPU family') model $(field 'Model')), $(nproc) cores, ${features:-no AVX2}"
echo "Kernel: $(./build-bench/bench/veltrane_bench_accuracy --lane-set)"
echo
./build-bench/bench/veltrane_bench_gsl "${1:-41}"
echo
if [[ -x build-bench/bench/veltrane_bench_units ]]; then
  echo "The units the kernels are held against:"
  ./build-bench/bench/veltrane_bench_units
  echo
fi
echo "Recurrence kernels on this processor:"
./build-bench/bench/veltrane_bench_kernels
echo
./build-bench/bench/veltrane_bench_accuracy
