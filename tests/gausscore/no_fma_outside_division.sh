#!/usr/bin/env bash
# The library holds fused multiply-adds only inside the division routines:
# every FMA instruction of the shared library must lie in a function whose
# (demangled) name contains "FusedDiv" (src/GAUSSCORE/arithmetic/FusedDivision.h), and
# on x86-64 there must be some there, so that the check looks at the right
# instructions. Usage: no_fma_outside_division.sh <libveltrane.so>
set -euo pipefail
lib=$1
objdump -d -C --no-show-raw-insn "$lib" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = $0; next }
  {
    # the mnemonic: the first field after the address
    if (match($0, /^ *[0-9a-f]+:\t/)) {
      insn = substr($0, RLENGTH + 1)
      split(insn, f, /[ \t]+/)
      if (f[1] ~ /^v?f(n)?m(add|sub)|^vfmaddsub|^vfmsubadd/) {
        if (index(name, "FusedDiv") > 0) { inside++ } else { outside++; if (outside <= 10) print "FMA outside the division: " name ": " insn }
      }
    }
  }
  END {
    printf "%d fused multiply-adds inside the division routines, %d outside\n", inside, outside
    if (outside > 0) exit 1
    if (ENVIRON["VELTRANE_EXPECT_FMA"] == "1" && inside == 0) { print "no fused multiply-add found in the division routines"; exit 1 }
  }'
