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
#   3. The package's unittest suite, against the library of step 2's build.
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
     python3 -m unittest discover -s "$ROOT/python/tests" -t "$ROOT/python" >"$WORK/unittest.log" 2>&1; then
  status=ok
else
  status=failed
fi
ran=$(sed -n 's/^Ran \([0-9]*\) tests\? in .*/\1/p' "$WORK/unittest.log")
bad=0
for k in $(sed -n 's/^FAILED (\(.*\))$/\1/p' "$WORK/unittest.log" | grep -o '[0-9]\+' || true); do
  bad=$((bad + k))
done
if [[ $status == ok ]]; then
  passed=$((passed + ${ran:-0}))
  echo "PASS: unittest: ${ran:-0} tests"
else
  tail -60 "$WORK/unittest.log"
  passed=$((passed + ${ran:-0} - bad))
  failed=$((failed + (bad > 0 ? bad : 1)))
  echo "FAIL: unittest: $bad of ${ran:-?} tests"
fi

echo "$passed passed, $failed failed"
((failed == 0))
