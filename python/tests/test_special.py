"""The drop-ins against scipy.special, and against the references where
SciPy is not accurate.

Same arguments, interval, unnormalised weights and mass as scipy.special:
a table of cases at sizes where SciPy is accurate to about 1e-12.  At 200
Jacobi nodes SciPy's weights are off by up to 4e5 ulps, and from 364
Laguerre nodes on they are NaN; there the drop-ins are held against the
40-digit references of tests/data (their weights times the exact mass).
"""

import math
import unittest
import warnings

try:
    import mpmath
    import numpy
    import scipy.special
except ImportError:
    scipy = None

import veltrane

from .support import reference

# (name, arguments)
CASES = [
    ("roots_jacobi", (12, 0.5, -0.3)), ("roots_jacobi", (30, 2.0, 7.5)), ("roots_jacobi", (5, -0.9, 0.0)),
    ("roots_legendre", (1,)), ("roots_legendre", (25,)),
    ("roots_chebyt", (9,)), ("roots_chebyu", (16,)),
    ("roots_gegenbauer", (10, 1.5)), ("roots_gegenbauer", (10, 0.0)), ("roots_gegenbauer", (6, 250.0)),
    ("roots_genlaguerre", (20, 1.5)), ("roots_genlaguerre", (10, -0.5)),
    ("roots_laguerre", (15,)), ("roots_hermite", (11,)), ("roots_hermite", (40,)), ("roots_hermitenorm", (20,)),
    ("roots_legendre", (6.0,)),  # scipy.special takes an integral float
]
NODE_TOLERANCE = 4e-15  # times max(1, |x|)
WEIGHT_TOLERANCE = 1e-12  # relative: SciPy's own error at these sizes is up to 3e-13


@unittest.skipIf(scipy is None, "numpy, scipy and mpmath are needed")
class AgainstScipy(unittest.TestCase):
    def test_table(self):
        for name, args in CASES:
            with self.subTest(name=name, args=args):
                x, w, mu = getattr(veltrane.special, name)(*args, mu=True)
                want_x, want_w, want_mu = getattr(scipy.special, name)(*args, mu=True)
                self.assertEqual(x.shape, want_x.shape)
                numpy.testing.assert_array_less(numpy.abs(x - want_x), NODE_TOLERANCE * numpy.maximum(1.0, numpy.abs(want_x)))
                numpy.testing.assert_allclose(w, want_w, rtol=WEIGHT_TOLERANCE, atol=0)
                self.assertAlmostEqual(mu / want_mu, 1.0, delta=1e-13)
                nodes, weights = getattr(veltrane.special, name)(*args)  # without mu: two results
                self.assertEqual((nodes.tolist(), weights.tolist()), (x.tolist(), w.tolist()))

    def test_arguments_refused_as_scipy_refuses_them(self):
        for name, args in [("roots_legendre", (0,)), ("roots_legendre", (2.5,)), ("roots_jacobi", (3, -1.0, 0.0)),
                           ("roots_gegenbauer", (3, -0.5)), ("roots_genlaguerre", (3, -1.5))]:
            with self.subTest(name=name, args=args):
                with self.assertRaises(ValueError):
                    getattr(veltrane.special, name)(*args)
                with self.assertRaises(ValueError), warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    x, w = getattr(scipy.special, name)(*args)
                    if name == "roots_gegenbauer":  # SciPy takes -0.5, whose weight has no finite mass
                        raise ValueError


@unittest.skipIf(scipy is None, "numpy, scipy and mpmath are needed")
class AgainstReferences(unittest.TestCase):
    def check(self, got, indices, nodes, weights, node_tolerance, weight_tolerance):
        x, w = got
        for i, node, weight in zip(indices, nodes, weights):
            if weight < 1e-300:  # subnormal weights are not held to a relative bound
                continue
            self.assertLessEqual(abs(x[i] - node), node_tolerance * max(1.0, abs(node)), i)
            self.assertLessEqual(abs(w[i] - weight), weight_tolerance * weight, i)

    def test_jacobi_at_200_nodes(self):
        mpmath.mp.dps = 40
        for alpha, beta in [(0.0, 0.0), (0.5, 0.5), (7.0, 2.5), (40.0, 40.0)]:
            with self.subTest(alpha=alpha, beta=beta):
                indices, t, weights = reference("jacobi", 200, beta, alpha)  # t's exponent is beta
                mass = mpmath.power(2, alpha + beta + 1) * mpmath.beta(alpha + 1, beta + 1)
                nodes = [float(2 * mpmath.mpf(v) - 1) for v in t]
                weights = [float(mpmath.mpf(v) * mass) for v in weights]
                self.check(veltrane.special.roots_jacobi(200, alpha, beta), indices, nodes, weights, 1e-15, 1e-12)

    def test_genlaguerre_where_scipy_gives_nan(self):
        mpmath.mp.dps = 40
        for n, alpha in [(1000, 0.5), (3000, 0.0)]:
            with self.subTest(n=n, alpha=alpha):
                indices, nodes, weights = reference("laguerre", n, alpha)
                mass = mpmath.gamma(alpha + 1)
                self.check(veltrane.special.roots_genlaguerre(n, alpha), indices, [float(v) for v in nodes],
                           [float(mpmath.mpf(v) * mass) for v in weights], 1e-14, 1e-12)

    def test_large_exponents_keep_finite_weights(self):
        mpmath.mp.dps = 30
        for a, b in [(2000.0, 2000.0), (300.0, 0.5), (400.0, 300.0)]:  # SciPy's masses: 0, 4e-13, 1e-13 off
            with self.subTest(alpha=a, beta=b):
                _, w, mu = veltrane.special.roots_jacobi(6, a, b, mu=True)
                exact = float(mpmath.power(2, a + b + 1) * mpmath.beta(a + 1, b + 1))
                self.assertAlmostEqual(mu / exact, 1.0, delta=1e-13)
                self.assertAlmostEqual(math.fsum(w) / exact, 1.0, delta=1e-13)


if __name__ == "__main__":
    unittest.main()
