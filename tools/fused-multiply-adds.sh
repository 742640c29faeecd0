#!/usr/bin/env bash
# Lists the fused multiply-add instructions of a binary by the routine that
# holds them, and fails if any lies outside a routine allowed one.
#
# Usage: tools/fused-multiply-adds.sh OBJDUMP FILE
#   OBJDUMP  the binutils objdump for FILE's processor (TRIPLET-objdump)
#   FILE     a shared library, program or object file
#
# A fused multiply-add rounds once where a*b+c written in C++ rounds twice,
# so it changes result bits; the library is compiled with -ffp-contract=off
# and may hold one only in a routine that provably returns the correctly
# rounded result: the exact-division routines, whose symbols contain
# "FusedDiv". Prints one line per routine with such instructions,
#   allowed <routine>: <mnemonic> x<count> ...
#   FORBIDDEN <routine>: <mnemonic> x<count> ...
# and exits 1 if there is a FORBIDDEN line (2 if the processor is unknown).
#
# The mnemonics, by processor (base, vector and matrix extensions):
#   x86          vfmadd*/vfmsub*/vfnmadd*/vfnmsub* (FMA3, FMA4, AVX-512),
#                vfmaddsub*, vfmsubadd*, v4fmadd*, v4fnmadd*, vf[c]maddc*
#   aarch64      fmadd fmsub fnmadd fnmsub; fmla fmls fmlal[2] fmlsl[2]
#                bfmlal[bt]; SVE fmad fmsb fnmad fnmsb fnmla fnmls; fcmla
#   powerpc      fmadd[s] fmsub[s] fnmadd[s] fnmsub[s] (with or without .),
#                VSX xs/xv[n]madd*, xs/xv[n]msub*, VMX vmaddfp vnmsubfp
#   s390         BFP maebr maeb madbr madb msebr mseb msdbr msdb, their HFP
#                forms (mae[r] mad[r] mse[r] msd[r] may*), vector
#                vfma vfms vfnma vfnms and [vw]f...{sb,db,xb}
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 OBJDUMP FILE" >&2
  exit 2
fi
objdump=$1
file=$2

arch=$("$objdump" -f "$file" | awk '/architecture:/ {a = $0; sub(/.*architecture: */, "", a); sub(/,.*/, "", a); print a; exit}')
case $arch in
  i386*|*x86-64*) fused='^v4?f(n?m(add|sub)|maddsub|msubadd|c?maddc)' ;;
  aarch64*) fused='^(fn?m(add|sub)|fn?ml[as]|fml[as]l(2|b|t)?|bfml[as]l[bt]?|fn?mad|fn?msb|fcmla)$' ;;
  powerpc*|rs6000*) fused='^(fn?m(add|sub)s?\.?|x[sv]n?m(add|sub)[am]?(dp|sp|qp)o?|vmaddfp|vnmsubfp)$' ;;
  s390*) fused='^(m[as][ed]b?r?|may[hl]?r?|[vw]fn?m[as]([sdx]b)?)$' ;;
  *)
    echo "$file: no list of fused multiply-add instructions for processor '$arch'" >&2
    exit 2
    ;;
esac

# objdump -d prints "ADDRESS <symbol>:" before each routine and
# "ADDRESS:<tab>MNEMONIC<space/tab>OPERANDS" for each instruction (x86 may put
# a prefix such as {vex} or notrack before the mnemonic, so the first two
# words are tried).
"$objdump" -d -C --no-show-raw-insn "$file" | awk -v fused="$fused" '
  /^[0-9a-f]+ <.*>:$/ {
    routine = $0
    sub(/^[0-9a-f]+ </, "", routine)
    sub(/>:$/, "", routine)
    next
  }
  /^ *[0-9a-f]+:\t/ {
    text = $0
    sub(/^ *[0-9a-f]+:\t/, "", text)
    split(text, word, /[ \t]+/)
    for (i = 1; i <= 2; ++i) {
      if (word[i] ~ fused) {
        key = routine SUBSEP word[i]
        if (!(key in count)) order[++n] = key
        count[key]++
        break
      }
    }
  }
  END {
    bad = 0
    for (k = 1; k <= n; ++k) {
      split(order[k], part, SUBSEP)
      r = part[1]
      if (!(r in listed)) { listed[r] = 1; routines[++m] = r }
      line[r] = line[r] " " part[2] " x" count[order[k]]
    }
    for (k = 1; k <= m; ++k) {
      r = routines[k]
      allowed = index(r, "FusedDiv") > 0
      if (!allowed) bad = 1
      printf "%s %s:%s\n", (allowed ? "allowed" : "FORBIDDEN"), r, line[r]
    }
    exit bad
  }'
