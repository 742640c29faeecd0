#!/usr/bin/env bash
# What a plain build builds: configured with the tests and benchmarks off,
# the default target holds the shared and the static library and the
# command, and none of the internal targets (the archive the tests of
# internal routines link, the measuring tools), which are built only with
# the tests or the benchmarks, or when named.
#   default-targets.sh <repository root> <cmake> <ninja>
set -euo pipefail
root=$1
cmake=$2
ninja=$3
for tool in "$cmake" "$ninja"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: '$tool' not found (Debian: cmake, ninja-build)"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cmake" -S "$root" -B "$scratch" -G Ninja -DCMAKE_MAKE_PROGRAM="$(command -v "$ninja")" -DVELTRANE_BUILD_TESTS=OFF \
  -DVELTRANE_BUILD_BENCH=OFF >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
# inputs <target>: what a phony target of the build stands for, the
# folders' own "all" targets expanded.
inputs() {
  local input
  for input in $("$ninja" -C "$scratch" -t query "$1" | awk '/^  input:/ {on = 1; next} /^  outputs:/ {on = 0} on {print $1}'); do
    if [[ $input == */all ]]; then inputs "$input"; else echo "$input"; fi
  done
}
built=$(inputs all)
failed=0
for want in libveltrane.so libveltrane.a cli/veltrane; do
  grep -qx "$want" <<<"$built" || { echo "FAIL: the default build lacks $want"; failed=$((failed + 1)); }
done
for internal in libveltrane_internal.a tools/resolution_sweep; do
  grep -qx "$internal" <<<"$built" && { echo "FAIL: the default build builds the internal $internal"; failed=$((failed + 1)); }
done
echo "default build: $(paste -sd ' ' <<<"$built")"
((failed == 0))
