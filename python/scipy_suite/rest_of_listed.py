"""The checks of SciPy's listed tests that their one failing case hides.

A pytest test function stops at its first failing assertion, so a test
that tools/ci/python.sh lets fail (its tolerance fitted to SciPy's own
arithmetic) would leave every later check in it unrun.  This runs each of
those checks itself, with the drop-ins patched in as in the suite and with
SciPy's own helper (verify_gauss_quad of test_orthogonal.py), the cases
given here as data: the test's parameters, all but the listed case.
Exit status 0 when every one passes.
"""

import sys

import numpy
from numpy.testing import assert_allclose

import veltrane_dropins

veltrane_dropins.patch()

import scipy.integrate  # noqa: E402
import scipy.special as sc  # noqa: E402
from scipy.special.tests import test_orthogonal  # noqa: E402

# test_roots_gegenbauer: (alpha, n, atol); the listed case is alpha 238, n 5.
GEGENBAUER = [(-0.25, 5, 5e-14), (-0.25, 25, 1e-12), (-0.25, 100, 1e-11), (0.1, 5, 5e-14), (0.1, 25, 1e-13),
              (0.1, 100, 1e-12), (1, 5, 5e-14), (1, 25, 1e-13), (1, 100, 1e-12), (10, 5, 5e-14), (10, 25, 1e-13),
              (10, 100, 1e-12), (50, 5, 1e-13), (50, 25, 1e-12), (50, 100, 1e-11), (170, 5, 1e-13), (170, 25, 1e-12),
              (170, 100, 1e-11), (170.5, 5, 1.25e-13), (170.5, 25, 1e-12), (170.5, 100, 1e-11), (238, 25, 1e-12),
              (238, 100, 1e-11), (512.5, 5, 1e-12), (512.5, 25, 1e-11), (512.5, 100, 1e-10), (0, 5, 5e-14),
              (0, 25, 5e-14), (0, 100, 1e-12)]


def gegenbauer_rest():
    for alpha, n, atol in GEGENBAUER:
        evaluate = sc.eval_chebyt if alpha == 0 else (lambda k, x, a=alpha: sc.eval_gegenbauer(k, a, x))
        test_orthogonal.verify_gauss_quad(lambda m, mu, a=alpha: sc.roots_gegenbauer(m, a, mu), evaluate,
                                          lambda x, a=alpha: (1 - x**2)**(a - 0.5), -1., 1., n, atol=atol)
    x, w = sc.roots_gegenbauer(5, 2, False)
    y, v, m = sc.roots_gegenbauer(5, 2, True)
    assert_allclose(x, y, 1e-14, 1e-14)
    assert_allclose(w, v, 1e-14, 1e-14)
    exact, error = scipy.integrate.quad(lambda t: (1 - t**2)**1.5, -1, 1)
    assert_allclose(m, exact, rtol=error)
    for args in [(0, 2), (3.3, 2), (3, -.75)]:
        try:
            sc.roots_gegenbauer(*args)
        except ValueError:
            continue
        raise AssertionError("roots_gegenbauer%r was not refused" % (args,))
    return len(GEGENBAUER) + 3 + 3


def main():
    failures = 0
    for name, check in [("test_orthogonal.py::test_roots_gegenbauer", gegenbauer_rest)]:
        try:
            with numpy.errstate(all="ignore"):
                count = check()
            print("PASS: %s: its other %d checks" % (name, count))
        except AssertionError as error:
            failures += 1
            print("FAIL: %s: %s" % (name, str(error).strip().splitlines()[0] if str(error).strip() else "assertion"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
