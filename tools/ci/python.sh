#!/usr/bin/env bash
# CI stage: the Python package as a new user gets it.
#
#   1. In a fresh virtual environment and with no package index, exactly
#        python3 -m venv --system-site-packages V && V/bin/pip install --no-build-isolation ./python
#      run from the repository root; then the package is called from another
#      folder with no VELTRANE_LIBRARY: it must use the library it carries.
#   2. cmake --install with VELTRANE_INSTALL_PYTHON=ON into a prefix other
#      than the configured one; the installed package, called from another
#      folder, must load the library installed beside it.
#   3. The package's unittest suite, against the library of step 2's build,
#      the docstrings' examples included (python/tests/test_doctests.py),
#      through tools/checks/run-unittest.py --no-skips: a run with no test,
#      or with any test skipped (numpy, SciPy and mpmath are installed
#      here), fails.
#   4. SciPy's own test modules for the functions veltrane.special replaces
#      (scipy/special/tests/test_orthogonal.py and
#      scipy/integrate/tests/test_quadrature.py of Debian's python3-scipy),
#      first as shipped, then with every scipy.special.roots_* that the
#      drop-ins provide patched in before collection (the pytest plugin
#      python/scipy_suite/veltrane_dropins.py), then with a deliberately
#      wrong roots_legendre patched in, which must fail: the patch is in
#      force.  Any failure fails the stage except the tests in LISTED below,
#      whose tolerance fits SciPy's own arithmetic; the mpmath evidence for
#      each is printed (bench/python_scipy_evidence.py), and every other
#      check inside a listed test is run on its own (rest_of_listed.py).
#
# Usage, from anywhere: bash tools/ci/python.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
WORK=$ROOT/build-python
# Debian's interpreter (the one python3-numpy and python3-scipy belong to).
export PATH=/usr/bin:$PATH

# ---------------------------------------------------------------- packages
ci_packages python

rm -rf "$WORK"
mkdir -p "$WORK/elsewhere"
ELSEWHERE=$WORK/elsewhere
unset VELTRANE_LIBRARY PYTHONPATH || true
WANT='Rule(nodes=array([0.11270167, 0.5       , 0.88729833]), weights=array([0.27777778, 0.44444444, 0.27777778]))'

# ---------------------------------------------------------------- 1. pip install
V=$WORK/venv
echo "python: python3 -m venv --system-site-packages V && V/bin/pip install --no-build-isolation ./python"
if (PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 python3 -m venv --system-site-packages "$V" &&
    PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 "$V/bin/pip" install --no-build-isolation ./python) \
     >"$WORK/pip.log" 2>&1; then
  pass "pip install --no-build-isolation ./python in a fresh venv, no package index"
else
  fail "pip install:"
  tail -40 "$WORK/pip.log"
fi
if out=$(cd "$ELSEWHERE" && "$V/bin/python" -c 'import veltrane; print(veltrane.jacobi(3))' 2>&1) &&
   [[ $out == "$WANT" ]]; then
  pass "venv: veltrane.jacobi(3) from another folder: $out"
else
  fail "venv: veltrane.jacobi(3) from another folder printed: $out"
fi
if out=$(cd "$ELSEWHERE" && "$V/bin/python" - <<'PY' 2>&1
import os, sys, veltrane
from veltrane import _loader, _limits
package = os.path.dirname(veltrane.__file__)
checks = {
    "library is the package's own": _loader.library().path == os.path.join(package, "libveltrane.so.1"),
    "package outside the source tree": package.startswith(sys.prefix),
    "header copy in the package": _limits.HEADER == os.path.join(package, "veltrane.h"),
    "licence in the package": os.path.isfile(os.path.join(package, "LICENSE")),
    "laws and special import": veltrane.laws.norm(3).expect(lambda x: x * x) > 0 and veltrane.special.roots_legendre(2)[0].size == 2,
}
bad = [name for name, ok in checks.items() if not ok]
print("ok" if not bad else "failed: " + ", ".join(bad))
PY
) && [[ $out == ok ]]; then
  pass "venv: the library, header and licence are the package's own; laws and special work"
else
  fail "venv: $out"
fi
if grep -qx 'License: MIT' "$V"/lib/python3*/site-packages/veltrane-*.dist-info/METADATA &&
   cmp -s "$ROOT/LICENSE" "$(echo "$V"/lib/python3*/site-packages/veltrane-*.dist-info/LICENSE)"; then
  pass "venv: metadata names the MIT licence and the dist-info carries LICENSE"
else
  fail "venv: licence metadata or file missing"
fi

# ---------------------------------------------------------------- 2. cmake --install
B=$WORK/cmake
echo "python: cmake --install with VELTRANE_INSTALL_PYTHON=ON"
if cmake -S "$ROOT" -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON -DVELTRANE_BUILD_TESTS=OFF \
     -DVELTRANE_INSTALL_PYTHON=ON -DCMAKE_INSTALL_PREFIX=/opt/veltrane-not-here >"$WORK/cmake.log" 2>&1 &&
   ninja -C "$B" >>"$WORK/cmake.log" 2>&1 &&
   cmake --install "$B" --prefix "$WORK/prefix" >>"$WORK/cmake.log" 2>&1; then
  pass "cmake --install with the package into $WORK/prefix"
else
  fail "cmake build or install:"
  tail -40 "$WORK/cmake.log"
fi
SITE=$(echo "$WORK"/prefix/lib/python3*/site-packages)
if out=$(cd "$ELSEWHERE" && PYTHONPATH=$SITE python3 -c '
import veltrane
from veltrane import _loader
print(veltrane.jacobi(3))
print(_loader.library().path)' 2>&1) &&
   [[ $out == "$WANT"$'\n'"$WORK/prefix/lib/libveltrane.so.1" ]]; then
  pass "installed package loads the installed library from another folder"
else
  fail "installed package: $out"
fi

# ---------------------------------------------------------------- 3. unittest suite
echo "python: the package's tests"
if VELTRANE_LIBRARY=$B/libveltrane.so PYTHONDONTWRITEBYTECODE=1 \
     python3 "$ROOT/tools/checks/run-unittest.py" --no-skips "$ROOT/python/tests" "$ROOT/python" \
     >"$WORK/unittest.log" 2>&1; then
  status=ok
else
  status=failed
fi
ran=$(sed -n 's/^Ran \([0-9]*\) tests\? in .*/\1/p' "$WORK/unittest.log")
bad=0
for k in $(sed -n 's/^FAILED (\(.*\))$/\1/p' "$WORK/unittest.log" | grep -oE '(failures|errors|unexpected successes)=[0-9]+' |
           grep -o '[0-9]\+' || true); do
  bad=$((bad + k))
done
if [[ $status == ok ]]; then
  passed=$((passed + ${ran:-0}))
  echo "PASS: unittest: ${ran:-0} tests"
else
  tail -60 "$WORK/unittest.log"
  passed=$((passed + ${ran:-0} - bad))
  failed=$((failed + (bad > 0 ? bad : 1)))
  echo "FAIL: unittest: $bad of ${ran:-?} tests failed; $(grep '^FAILED: ' "$WORK/unittest.log" || echo 'see above')"
fi

# ---------------------------------------------------------------- 4. SciPy's own tests
# Tests allowed to fail with the drop-ins, each for a tolerance fitted to
# SciPy's own arithmetic (the evidence is printed below):
#   test_orthogonal.py::test_roots_gegenbauer  alpha = 238, n = 5: the
#     orthogonality check's 1e-13 is missed by 1.1e-13 with our rule and by
#     1.13e-13 with the exactly rounded rule (mpmath), met by SciPy's rule,
#     whose weights are 1780 ulps off (ours 4.4).
LISTED=("test_orthogonal.py::test_roots_gegenbauer")
echo "python: SciPy's own tests, as shipped and with veltrane.special patched in"
SCIPY_DIR=$(python3 -c 'import os, scipy; print(os.path.dirname(scipy.__file__))')
MODULES=("$SCIPY_DIR/special/tests/test_orthogonal.py" "$SCIPY_DIR/integrate/tests/test_quadrature.py")
SUITE_PATH=$ROOT/python:$ROOT/python/scipy_suite
suite() {  # log, extra pytest arguments...: runs the two modules; prints "passed failed"
  local log=$1
  shift
  (cd "$ELSEWHERE" && VELTRANE_LIBRARY=$B/libveltrane.so PYTHONDONTWRITEBYTECODE=1 \
     python3 -m pytest -rf -p no:cacheprovider "$@" "${MODULES[@]}") >"$log" 2>&1 || true
  local tail
  tail=$(grep -E '^(=+ )?[0-9]+ (passed|failed)' "$log" | tail -1)
  echo "$(grep -o '[0-9]\+ passed' <<<"$tail" | grep -o '[0-9]\+' || echo 0)" \
       "$(grep -o '[0-9]\+ failed' <<<"$tail" | grep -o '[0-9]\+' || echo 0)"
}
read -r plain_pass plain_fail < <(suite "$WORK/scipy-plain.log")
if ((plain_pass > 0 && plain_fail == 0)); then
  pass "SciPy's tests as shipped: $plain_pass passed"
else
  fail "SciPy's tests as shipped: $plain_pass passed, $plain_fail failed"
  tail -20 "$WORK/scipy-plain.log"
fi
read -r ours_pass ours_fail < <(PYTHONPATH=$SUITE_PATH suite "$WORK/scipy-dropins.log" -p veltrane_dropins)
grep -A20 '^veltrane drop-ins patched in' "$WORK/scipy-dropins.log" | grep -E '^(veltrane|  roots_)' || true
patched=$(sed -n 's/^veltrane drop-ins patched in: \([0-9]*\) functions.*/\1/p' "$WORK/scipy-dropins.log")
unexpected=()
while read -r test; do
  [[ -z $test ]] && continue
  allowed=no
  for name in "${LISTED[@]}"; do [[ $test == *"$name" ]] && allowed=yes; done
  [[ $allowed == yes ]] && echo "  listed failure: $test" || unexpected+=("$test")
done < <(sed -n 's/^FAILED \([^ ]*\).*/\1/p' "$WORK/scipy-dropins.log")
if [[ -n $patched ]] && ((patched >= 9 && ours_pass + ours_fail == plain_pass + plain_fail && ${#unexpected[@]} == 0)); then
  pass "SciPy's tests with the drop-ins ($patched functions): $ours_pass passed, $ours_fail failed, all of them listed"
else
  fail "SciPy's tests with the drop-ins: $ours_pass passed, $ours_fail failed; unexpected: ${unexpected[*]:-none}"
  grep -E '^(E |FAILED)' "$WORK/scipy-dropins.log" | head -40
fi
read -r wrong_pass wrong_fail < <(VELTRANE_WRONG_RULE=1 PYTHONPATH=$SUITE_PATH suite "$WORK/scipy-wrong.log" -p veltrane_dropins)
if ((wrong_fail > ours_fail)); then
  pass "a wrong roots_legendre patched in fails SciPy's tests: $wrong_fail failed (the patch is in force)"
else
  fail "a wrong roots_legendre patched in did not fail SciPy's tests ($wrong_pass passed, $wrong_fail failed)"
fi
if (cd "$ELSEWHERE" && VELTRANE_LIBRARY=$B/libveltrane.so PYTHONPATH=$SUITE_PATH \
      python3 "$ROOT/python/scipy_suite/rest_of_listed.py") >"$WORK/scipy-rest.log" 2>&1; then
  pass "listed tests: $(sed -n 's/^PASS: //p' "$WORK/scipy-rest.log" | paste -sd ';')"
else
  fail "listed tests' other checks:"
  cat "$WORK/scipy-rest.log"
fi
if VELTRANE_LIBRARY=$B/libveltrane.so python3 "$ROOT/bench/python_scipy_evidence.py" --part failures \
     >"$WORK/scipy-evidence.log" 2>&1; then
  sed 's/^/  /' "$WORK/scipy-evidence.log"
  pass "mpmath evidence for the listed tests printed above"
else
  fail "evidence script:"
  cat "$WORK/scipy-evidence.log"
fi

echo "$passed passed, $failed failed"
((failed == 0))
