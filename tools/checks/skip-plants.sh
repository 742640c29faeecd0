#!/usr/bin/env bash
# A run that executes no test, and a check whose tool is missing, fail
# instead of passing: planted in scratch copies, each must be refused by
#   - tools/checks/run-unittest.py (the python_package test, the Python
#     stage): a suite of no test, a suite whose tests all skip, a failing
#     test; and with --no-skips a suite with one skip; a passing suite
#     passes;
#   - tools/checks/testthat-summary.sh (the R stage): no summary line, no
#     test passed, a skipped test, a failed test; a clean summary passes;
#   - tests/gausscore/no_fma_outside_division.sh (ctest
#     gausscore.NoFmaOutsideDivision): an objdump that is not there, and,
#     where fused multiply-adds are expected, a binary holding none.
#   skip-plants.sh <repository root> <C compiler> <its GNU objdump>
set -euo pipefail
root=$1
cc=$2
objdump=$3
source "$(dirname "${BASH_SOURCE[0]}")/plants.sh"

# ---------------------------------------------------------------- unittest
suite() {  # suite <name> <test body lines...>: a package of one test module
  local dir=$scratch/$1
  shift
  mkdir -p "$dir/tests"
  : >"$dir/tests/__init__.py"
  if (($#)); then
    { echo "import unittest"; echo "class Planted(unittest.TestCase):"; printf '    %s\n' "$@"; } >"$dir/tests/test_planted.py"
  fi
  echo "$dir"
}
run_unittest() { /usr/bin/python3 "$root/tools/checks/run-unittest.py" "$@"; }
d=$(suite empty)
expect "unittest: no test module" 1 "FAILED: no test ran" run_unittest "$d/tests" "$d"
d=$(suite skipped "@unittest.skip('planted')" "def test_a(self): pass")
expect "unittest: every test skipped" 1 "FAILED: no test ran (1 collected" run_unittest "$d/tests" "$d"
d=$(suite failing "def test_a(self): self.fail('planted')")
expect "unittest: a failing test" 1 "FAILED (failures=1)" run_unittest "$d/tests" "$d"
d=$(suite mixed "def test_a(self): pass" "@unittest.skip('planted')" "def test_b(self): pass")
expect "unittest: one test passes, one skips" 0 "unittest: 1 ran, 1 skipped" run_unittest "$d/tests" "$d"
expect "unittest --no-skips: one test skips" 1 "FAILED: 1 tests skipped" run_unittest --no-skips "$d/tests" "$d"
d=$(suite passing "def test_a(self): pass")
expect "unittest --no-skips: one test passes" 0 "unittest: 1 ran, 0 skipped" run_unittest --no-skips "$d/tests" "$d"

# ---------------------------------------------------------------- testthat
rout() { printf '%s\n' "$@" >"$scratch/testthat.Rout"; echo "$scratch/testthat.Rout"; }
summary() { bash "$root/tools/checks/testthat-summary.sh" "$@"; }
expect "testthat: no summary" 1 "no testthat summary" summary "$(rout '> test_check("veltrane")' 'Error: no tests')"
expect "testthat: nothing passed" 1 "failed tests, skipped tests or none passed" \
  summary "$(rout '[ FAIL 0 | WARN 0 | SKIP 0 | PASS 0 ]')"
expect "testthat: a skip" 1 "SKIP 6" summary "$(rout '[ FAIL 0 | WARN 0 | SKIP 6 | PASS 140 ]')"
expect "testthat: a failure" 1 "FAIL 1" summary "$(rout '[ FAIL 1 | WARN 0 | SKIP 0 | PASS 140 ]')"
expect "testthat: a clean run" 0 "testthat: 140 passed" \
  summary "$(rout '[ FAIL 0 | WARN 1 | SKIP 0 | PASS 1 ]' '[ FAIL 0 | WARN 1 | SKIP 0 | PASS 140 ]')"

# ---------------------------------------------------------------- objdump
printf 'double f(double a, double b) { return a + b; }\n' >"$scratch/plain.c"
"$cc" -O2 -c "$scratch/plain.c" -o "$scratch/plain.o"
fma=$root/tests/gausscore/no_fma_outside_division.sh
expect "no-FMA check: objdump missing" 1 "FAIL: no objdump ('$scratch/no-objdump')" \
  bash "$fma" "$scratch/no-objdump" "$scratch/plain.o"
expect "no-FMA check: objdump unset" 1 "FAIL: no objdump ('')" bash "$fma" "" "$scratch/plain.o"
if [[ -n $objdump ]] && command -v "$objdump" >/dev/null 2>&1; then
  expect "no-FMA check: a binary with none" 0 "(0 routines with one)" bash "$fma" "$objdump" "$scratch/plain.o"
  expect "no-FMA check: none where some are expected" 1 "no fused multiply-add found in the division routines" \
    env VELTRANE_EXPECT_FMA=1 bash "$fma" "$objdump" "$scratch/plain.o"
else
  failed=$((failed + 1))
  echo "FAIL: no objdump ('$objdump'; Debian: binutils)"
fi

plants_done "skip plants"
