#!/usr/bin/env bash
# src/ArithmeticGuard.h stops a compile that relaxes floating-point
# arithmetic, whatever way the option came: the library's arithmetic
# options (the interface target veltrane_arithmetic, which every target that
# computes with them links) force it into each translation unit, and with
# each option the compiler announces in a macro the guard's #error fires.
# Options no macro shows (contraction; for Clang the single relaxations) are
# the flag scans' to refuse, as the header says.
#   arithmetic-guard.sh <compiler> <compiler id> <guard header> <options of veltrane_arithmetic>...
set -euo pipefail
cxx=$1
id=$2
guard=$3
shift 3
passed=0
failed=0
result() { if [[ $1 == ok ]]; then passed=$((passed + 1)); echo "PASS: $2"; else failed=$((failed + 1)); echo "FAIL: $2"; fi; }

if [[ " $* " == *"-include \"$guard\""* || " $* " == *"-include $guard "* ]]; then
  result ok "veltrane_arithmetic forces $guard into every translation unit"
else
  result bad "veltrane_arithmetic's options ($*) do not force $guard"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'double f(double a, double b, double c) { return a * b + c; }\n' >"$scratch/t.cpp"
if "$cxx" -std=c++17 -ffp-contract=off -fno-fast-math -include "$guard" -fsyntax-only "$scratch/t.cpp" 2>"$scratch/err"; then
  result ok "the library's own options pass the guard"
else
  result bad "the guard refuses the library's own options: $(head -3 "$scratch/err")"
fi

refused=(-ffast-math -Ofast -ffinite-math-only)
[[ $id == GNU ]] && refused+=(-funsafe-math-optimizations -freciprocal-math -fno-signed-zeros
                               "-fassociative-math -fno-signed-zeros -fno-trapping-math")
[[ $id == *Clang ]] && refused+=(-ffp-model=fast)
for flags in "${refused[@]}"; do
  # shellcheck disable=SC2086  # a word list
  if "$cxx" -std=c++17 -ffp-contract=off $flags -include "$guard" -fsyntax-only "$scratch/t.cpp" 2>"$scratch/err"; then
    result bad "$flags passes the guard"
  elif grep -q "#error\|error: #error\|changes Veltrane's floating-point results" "$scratch/err"; then
    result ok "$flags stops the compile at the guard's #error"
  else
    result bad "$flags fails for another reason: $(head -3 "$scratch/err")"
  fi
done
echo "arithmetic guard: $passed passed, $failed failed"
((failed == 0))
