"""The drop-ins against scipy.special, and against the references where
SciPy is not accurate: the same results, types and exceptions as SciPy's,
symmetric rules mirrored exactly, weights summing to mu.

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

from .support import bits, reference, run_child

# (name, arguments)
CASES = [
    ("roots_jacobi", (12, 0.5, -0.3)), ("roots_jacobi", (30, 2.0, 7.5)), ("roots_jacobi", (5, -0.9, 0.0)),
    ("roots_legendre", (1,)), ("roots_legendre", (25,)),
    ("roots_chebyt", (9,)), ("roots_chebyu", (16,)),
    ("roots_gegenbauer", (10, 1.5)), ("roots_gegenbauer", (10, 0.0)), ("roots_gegenbauer", (6, 250.0)),
    ("roots_genlaguerre", (20, 1.5)), ("roots_genlaguerre", (10, -0.5)),
    ("roots_laguerre", (15,)), ("roots_hermite", (11,)), ("roots_hermite", (40,)), ("roots_hermitenorm", (20,)),
    ("roots_legendre", (6.0,)),  # scipy.special takes an integral float
    ("roots_chebyc", (7,)), ("roots_chebys", (8,)), ("roots_jacobi", (9, 2.5, 2.5)),
    ("roots_sh_legendre", (10,)), ("roots_sh_chebyt", (6,)), ("roots_sh_chebyu", (7,)), ("roots_sh_jacobi", (8, 3.5, 1.5)),
]
# The arguments after n of every drop-in, for the tables below.
EXPONENTS = {"roots_jacobi": (0.5, 0.25), "roots_gegenbauer": (1.5,), "roots_genlaguerre": (0.5,),
             "roots_sh_jacobi": (3.0, 0.75)}
NAMES = sorted(veltrane.special.__all__) if numpy is not None and scipy is not None else []
SYMMETRIC = [("roots_legendre", ()), ("roots_chebyt", ()), ("roots_chebyu", ()), ("roots_chebyc", ()),
             ("roots_chebys", ()), ("roots_gegenbauer", (0.0,)), ("roots_gegenbauer", (238.0,)),
             ("roots_jacobi", (-0.5, -0.5)), ("roots_jacobi", (7.25, 7.25)), ("roots_hermite", ()),
             ("roots_hermitenorm", ())]
# Values SciPy refuses (TypeError, ValueError, OverflowError) and values it
# takes, for n and for each exponent.
COUNTS = ["3", None, [3], 3 + 0j, 2.5, 0, -1, math.nan, 1e20]
EXPONENT_VALUES = ["0.5", None, [0.5], 1j, math.nan, math.inf, -math.inf, -1.5, 10**400]
TAKEN = [(2.0, None), (True, None), ("int64", None), ("0-d", None), (3, "one-element"), (3, True), (3, "float32")]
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


def outcome(call):
    """The exception type a call raises, or None with its result."""
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            return None, call()
    except (TypeError, ValueError, OverflowError) as error:
        return type(error), None


def value(token):
    return {"int64": numpy.int64(3) if numpy else None, "0-d": numpy.array(3) if numpy else None,
            "one-element": numpy.array([0.75]) if numpy else None,
            "float32": numpy.float32(0.75) if numpy else None}.get(token, token) if isinstance(token, str) else token


@unittest.skipIf(scipy is None, "numpy, scipy and mpmath are needed")
class AsScipy(unittest.TestCase):
    def test_results_have_scipys_types(self):
        for name in NAMES:
            with self.subTest(name=name):
                args = (4,) + EXPONENTS.get(name, ())
                ours, theirs = getattr(veltrane.special, name)(*args), getattr(scipy.special, name)(*args)
                self.assertEqual((type(ours), len(ours)), (tuple, 2))
                ours, theirs = getattr(veltrane.special, name)(*args, True), getattr(scipy.special, name)(*args, True)
                self.assertEqual((type(ours), len(ours), type(ours[2])), (tuple, 3, type(theirs[2])))
                for a, b in zip(ours[:2], theirs[:2]):
                    self.assertEqual((type(a), a.dtype, a.shape), (type(b), b.dtype, b.shape))

    def test_bad_arguments_raise_what_scipy_raises(self):
        # Where SciPy returns NaN instead of raising (genlaguerre at
        # alpha = -1, gegenbauer at -0.5, whose weights have no finite mass)
        # the drop-in raises ValueError.  SciPy's genlaguerre meets an
        # integer beyond the double range with a TypeError from its gamma
        # ufunc; the drop-in raises OverflowError there, as SciPy's other
        # functions do.
        cases = [(name, (n,) + EXPONENTS.get(name, ())) for name in NAMES for n in COUNTS]
        for name in NAMES:
            rest = EXPONENTS.get(name, ())
            for k in range(len(rest)):
                cases += [(name, (3,) + rest[:k] + (v,) + rest[k + 1:]) for v in EXPONENT_VALUES]
        cases += [("roots_genlaguerre", (3, -1.0)), ("roots_gegenbauer", (3, -0.5)),
                  ("roots_jacobi", (3, numpy.array([0.5, 1.0]), 0.5))]
        for name, args in cases:
            with self.subTest(name=name, args=args):
                theirs, result = outcome(lambda: getattr(scipy.special, name)(*args))
                if theirs is None:
                    self.assertFalse(numpy.all(numpy.isfinite(result[0])), "SciPy took it")
                if name == "roots_genlaguerre" and args[1] == 10**400:
                    theirs = OverflowError
                ours, _ = outcome(lambda: getattr(veltrane.special, name)(*args))
                self.assertIs(ours, theirs or ValueError)

    def test_arguments_scipy_takes(self):
        for name in NAMES:
            rest = EXPONENTS.get(name, ())
            for n, exponent in TAKEN:
                if exponent is not None and not rest:
                    continue
                args = (value(n),) + ((value(exponent),) + rest[1:] if exponent is not None else rest)
                with self.subTest(name=name, args=args):
                    x, w = getattr(veltrane.special, name)(*args)
                    want_x, want_w = getattr(scipy.special, name)(*args)
                    numpy.testing.assert_allclose(x, want_x, rtol=0, atol=1e-14 * max(1.0, numpy.abs(want_x).max()))
                    numpy.testing.assert_allclose(w, want_w, rtol=1e-12, atol=0)

    def test_symmetric_rules_mirrored_bit_for_bit(self):
        for name, rest in SYMMETRIC:
            for n in list(range(1, 41)) + [99, 100]:
                with self.subTest(name=name, rest=rest, n=n):
                    x, w = getattr(veltrane.special, name)(n, *rest)
                    m = n // 2
                    self.assertEqual(bits(x[:m]), bits(-x[::-1][:m]))
                    self.assertEqual(bits(w), bits(w[::-1]))
                    if n % 2:
                        self.assertEqual(bits([x[m]]), bits([0.0]))

    def test_weights_sum_to_mu(self):
        # SciPy's own test: w.sum() == mu within 1e-15 relative, for the
        # rules where the probability weights' rounding alone missed it.
        for args in [(5, 47.1, -0.2), (100, 47.1, -0.2), (250, 1.0, 658.0), (100, 1000.0, 500.0),
                     (25, 511.0, 512.0)]:
            with self.subTest(args=args):
                _, w, mu = veltrane.special.roots_jacobi(*args, mu=True)
                self.assertLessEqual(abs(w.sum() - mu), 1e-15 * mu)

    def test_without_numpy_one_line_says_so(self):
        status, out, err = run_child(
            "import sys\nsys.modules['numpy'] = None\nimport veltrane\nprint(veltrane.symmetric(3).weights)\n"
            "for name in ('laws', 'special'):\n"
            "    try:\n        __import__('veltrane.' + name)\n    except ImportError as error:\n"
            "        print(repr(str(error)))\n")
        lines = out.splitlines()
        self.assertEqual((status, len(lines)), (0, 3), err)
        self.assertTrue(lines[0].startswith("[0.27777777777777"))
        for line, name in zip(lines[1:], ("laws", "special")):
            self.assertIn("veltrane.%s needs numpy" % name, line)
            self.assertNotIn("\\n", line)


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

    def test_symmetric_at_500_nodes(self):
        # Weights within the library's usual bound, max(128, 8n) ulps, after
        # the scaling to sum to mu; nodes within 16 ulps in their own variable.
        mpmath.mp.dps = 40
        for name, rest, a, mass in [("roots_legendre", (), 0.0, 2), ("roots_chebyu", (), 0.5, mpmath.pi / 2),
                                    ("roots_jacobi", (238.0, 238.0), 238.0, None)]:
            for n in (500, 501):
                with self.subTest(name=name, n=n):
                    indices, nodes, weights = reference("symmetric", n, a)
                    if mass is None:
                        mass = mpmath.power(2, 2 * a + 1) * mpmath.beta(a + 1, a + 1)
                    x, w = getattr(veltrane.special, name)(n, *rest)
                    for i, node, weight in zip(indices, nodes, weights):
                        want = mpmath.mpf(weight) * mass
                        self.assertLessEqual(abs(w[i] - want), 8 * n * math.ulp(float(want)), i)
                        if float(node) != 0.0:
                            self.assertLessEqual(abs(x[i] - mpmath.mpf(node)), 16 * math.ulp(float(node)), i)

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
