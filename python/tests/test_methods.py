"""method= and log_weights= of every rule function, on veltrane_rule_method.

Bits: below FAST_FROM the automatic method is the pinned one to the bit;
the log-weights (and the nodes and weights beside them) are the library's
own, called here directly with storage of its own.  Refusals: a method
that is not one of the three names, a log_weights that is not a bool, and
the pinned method's own count limit.
"""

import ctypes
import math
import unittest

import numpy

import veltrane

from .support import bits

# (function, its family's number, exponents)
CALLS = [
    (veltrane.jacobi, 0, (0.5, -0.25)), (veltrane.radau_jacobi, 1, (1.5, 0.5)),
    (veltrane.lobatto_jacobi, 2, (-0.5, 2.0)), (veltrane.laguerre, 3, (0.75,)),
    (veltrane.hermite, 4, (1.0,)), (veltrane.symmetric, 5, (0.5,)),
]
FIXED = {1: 1, 2: 2}


def direct(family, n, values, method, logs):
    """The library's rule_method for one request, in storage of its own."""
    lib = veltrane._loader.library()
    N = n + FIXED.get(family, 0)
    x, w, lw = (ctypes.c_double * N)(), (ctypes.c_double * N)(), (ctypes.c_double * N)()
    p = (ctypes.c_double * 2)(*(tuple(values) + (0.0,))[:2])
    status = lib.rule_method(family, n, p, method, x, w, lw if logs else None, None)
    return status, list(x), list(w), list(lw) if logs else None


class Methods(unittest.TestCase):
    def test_log_weights_are_the_librarys(self):
        for function, family, values in CALLS:
            for n, method, code in ((25, None, 0), (25, "pinned", 1), (7, "auto", 0)):
                with self.subTest(function=function.__name__, n=n, method=method):
                    got = function(n, *values, log_weights=True, method=method)
                    self.assertIsInstance(got, veltrane.LogRule)
                    x, w, lw = got  # unpacks as a triple
                    status, dx, dw, dl = direct(family, n, values, code, True)
                    self.assertEqual(status, 0)
                    self.assertEqual(bits(x.tolist()), bits(dx))
                    self.assertEqual(bits(w.tolist()), bits(dw))
                    self.assertEqual(bits(lw.tolist()), bits(dl))
                    for a, b in zip(lw.tolist(), w.tolist()):
                        self.assertAlmostEqual(a, math.log(b), delta=4e-16 * max(1.0, abs(a)))

    def test_large_rules_with_log_weights(self):
        # Above the crossover: the fast method's rule, its far weights
        # underflowed and their logarithms finite.
        for function, family, values in CALLS:
            with self.subTest(function=function.__name__):
                n = 20000
                x, w, lw = function(n, *values, log_weights=True)
                status, dx, dw, dl = direct(family, n, values, 0, True)
                self.assertEqual(status, 0)
                self.assertEqual(bits(lw.tolist()), bits(dl))
                self.assertEqual(bits(w.tolist()), bits(dw))
                self.assertTrue(bool(numpy.isfinite(lw).all()))
                self.assertAlmostEqual(math.fsum(w.tolist()), 1.0, delta=1e-13)
        w = veltrane.laguerre(20000, 0.75).weights
        self.assertGreater(int((w == 0).sum()), 15000)

    def test_automatic_is_pinned_below_the_crossover(self):
        n = min(veltrane.FAST_FROM - 1, 60)
        for function, _, values in CALLS:
            with self.subTest(function=function.__name__):
                plain = function(n, *values)
                pinned = function(n, *values, method="pinned")
                self.assertEqual(type(pinned), type(plain))
                self.assertEqual(bits(plain.nodes.tolist()), bits(pinned.nodes.tolist()))
                self.assertEqual(bits(plain.weights.tolist()), bits(pinned.weights.tolist()))

    def test_arrays_broadcast_with_log_weights(self):
        got = veltrane.jacobi(4, numpy.array([[0.5], [1.5]]), numpy.array([0.0, 2.0, 3.0]), log_weights=True)
        self.assertEqual(got.log_weights.shape, (2, 3, 4))
        one = veltrane.jacobi(4, 1.5, 3.0, log_weights=True)
        self.assertEqual(bits(got.log_weights[1, 2].tolist()), bits(one.log_weights.tolist()))

    def test_refusals(self):
        cases = [
            (lambda: veltrane.jacobi(3, method="slow"), ValueError, "method must be 'auto', 'pinned' or 'fast'"),
            (lambda: veltrane.jacobi(3, method=1), TypeError, "method must be"),
            (lambda: veltrane.laguerre(3, log_weights=1), TypeError, "log_weights must be True or False"),
            (lambda: veltrane.hermite(veltrane.MAX_COUNT + 1, method="pinned"), ValueError,
             "(%d for the pinned method)" % veltrane.MAX_COUNT),
            (lambda: veltrane.symmetric(veltrane.MAX_LARGE_COUNT + 1, log_weights=True), ValueError,
             "above the limit of %d" % veltrane.MAX_LARGE_COUNT),
            (lambda: veltrane.radau_jacobi(3, -1.0, log_weights=True), ValueError, "alpha: exponent"),
        ]
        for call, error, words in cases:
            with self.subTest(words=words):
                with self.assertRaises(error) as raised:
                    call()
                self.assertIn(words, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
