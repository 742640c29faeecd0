#!/usr/bin/env bash
# The library holds fused multiply-adds only inside the exact-division
# routines (tools/fused-multiply-adds.sh lists them by routine, for every
# processor it knows), and where those routines are built with the FMA
# extension (x86-64: VELTRANE_EXPECT_FMA=1) there must be some there, so that
# the check is seen to read the right instructions. A missing objdump, or a
# processor the listing does not know, fails the test: it never passes
# without having looked.
#   no_fma_outside_division.sh <GNU objdump for the library's processor> <libveltrane.so>
set -euo pipefail
objdump=$1
lib=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if ! command -v "$objdump" >/dev/null 2>&1; then
  echo "FAIL: no objdump ('$objdump'): the library's instructions cannot be read (Debian: binutils)"
  exit 1
fi
status=0
out=$("$root/tools/fused-multiply-adds.sh" "$objdump" "$lib" 2>&1) || status=$?
[[ -z $out ]] || printf '%s\n' "$out"
allowed=$(grep -c '^allowed ' <<<"$out" || true)
if ((status != 0)); then
  echo "FAIL: fused multiply-adds outside the division routines, or an unknown processor (status $status)"
  exit 1
fi
if [[ ${VELTRANE_EXPECT_FMA:-} == 1 ]] && ((allowed == 0)); then
  echo "FAIL: no fused multiply-add found in the division routines"
  exit 1
fi
echo "no fused multiply-add outside the division routines ($allowed routines with one)"
