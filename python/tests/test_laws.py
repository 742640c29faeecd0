"""The laws against scipy.stats: mean, variance, skewness and kurtosis.

The four need moments up to degree 4, which every rule here integrates
exactly (Gauss with 3 nodes: degree 5; Radau with 4: 6; Lobatto with 4: 5),
so they agree with SciPy's closed forms to rounding.
"""

import math
import unittest
from fractions import Fraction

try:
    import numpy
    from scipy import stats
except ImportError:
    stats = None

import veltrane

from .support import bits, reference


def summary(rule):
    """mean, variance, skewness and excess kurtosis of the rule's law."""
    mean = rule.expect(lambda x: x)
    centred = [rule.expect(lambda x, k=k: (x - mean) ** k) for k in (2, 3, 4)]
    var = centred[0]
    return mean, var, centred[1] / var ** 1.5, centred[2] / var ** 2 - 3.0


# (law, arguments, keyword arguments, the scipy.stats law)
CASES = [
    ("beta", (3, 2.5, 0.5), {}, lambda: stats.beta(2.5, 0.5)),
    ("beta", (3, 0.5, 4.0), dict(loc=-1.0, scale=3.0), lambda: stats.beta(0.5, 4.0, loc=-1.0, scale=3.0)),
    ("beta", (4, 2.0, 3.0), dict(kind="radau"), lambda: stats.beta(2.0, 3.0)),
    ("beta", (4, 2.0, 3.0), dict(kind="radau", end="upper", loc=1.0), lambda: stats.beta(2.0, 3.0, loc=1.0)),
    ("beta", (4, 1.5, 0.7), dict(kind="lobatto", scale=2.0), lambda: stats.beta(1.5, 0.7, scale=2.0)),
    ("uniform", (3,), dict(loc=2.0, scale=5.0), lambda: stats.uniform(2.0, 5.0)),
    ("uniform", (4,), dict(kind="lobatto"), lambda: stats.uniform()),
    ("uniform", (4,), dict(kind="radau", end="upper", loc=-1.0, scale=2.0), lambda: stats.uniform(-1.0, 2.0)),
    ("gamma", (3, 0.3), {}, lambda: stats.gamma(0.3)),
    ("gamma", (3, 4.5), dict(loc=1.0, scale=0.5), lambda: stats.gamma(4.5, loc=1.0, scale=0.5)),
    ("expon", (3,), dict(scale=2.0), lambda: stats.expon(scale=2.0)),
    ("chi2", (3, 3.0), {}, lambda: stats.chi2(3.0)),
    ("chi2", (3, 0.5), dict(loc=2.0, scale=3.0), lambda: stats.chi2(0.5, loc=2.0, scale=3.0)),
    ("norm", (3,), {}, lambda: stats.norm()),
    ("norm", (3,), dict(loc=-2.0, scale=0.25), lambda: stats.norm(-2.0, 0.25)),
]


@unittest.skipIf(stats is None, "numpy and scipy are needed")
class AgainstScipy(unittest.TestCase):
    def test_moments(self):
        for name, args, kwargs, law in CASES:
            with self.subTest(law=name, args=args, kwargs=kwargs):
                rule = getattr(veltrane.laws, name)(*args, **kwargs)
                self.assertEqual(len(rule.nodes), args[0])
                self.assertAlmostEqual(math.fsum(rule.weights), 1.0, delta=1e-14)
                want = [float(v) for v in law().stats(moments="mvsk")]
                got = summary(rule)
                for label, g, w in zip("mvsk", got, want):
                    self.assertLessEqual(abs(g - w), 1e-12 * max(1.0, abs(w)), (label, g, w))

    def test_fixed_nodes_at_the_ends(self):
        low = veltrane.laws.beta(5, 2.0, 3.0, loc=1.0, scale=2.0, kind="radau")
        high = veltrane.laws.beta(5, 2.0, 3.0, loc=1.0, scale=2.0, kind="radau", end="upper")
        both = veltrane.laws.uniform(5, loc=1.0, scale=2.0, kind="lobatto")
        self.assertEqual(low.nodes[0], 1.0)
        self.assertEqual(high.nodes[-1], 3.0)
        self.assertEqual((both.nodes[0], both.nodes[-1]), (1.0, 3.0))
        for rule in (low, high, both):
            self.assertTrue(numpy.all(numpy.diff(rule.nodes) > 0))

    def test_bad_parameters(self):
        for name, args, kwargs in [("beta", (3, 0.0, 1.0), {}), ("beta", (3, 1.0, 1.0), dict(scale=-1.0)),
                                   ("beta", (3, 1e-300, 1.0), {}),  # a - 1 rounds to -1
                                   ("beta", (1, 1.0, 1.0), dict(kind="lobatto")),
                                   ("beta", (3, 1.0, 1.0), dict(kind="simpson")),
                                   ("uniform", (3,), dict(kind="radau", end="middle")),
                                   ("gamma", (3, -1.0), {}), ("chi2", (3, 0.0), {}),
                                   ("norm", (3,), dict(loc=math.inf)), ("expon", (3,), dict(scale=0.0))]:
            with self.subTest(law=name, args=args, kwargs=kwargs):
                with self.assertRaises(ValueError):
                    getattr(veltrane.laws, name)(*args, **kwargs)


# Symmetric laws: (law, arguments after n, keyword arguments, the exponent of
# the Jacobi rule of [0, 1] whose lower half gives the nodes near loc)
SYMMETRIC = [
    ("uniform", (), {}, 0.0), ("uniform", (), dict(loc=2.0, scale=5.0), 0.0),
    ("uniform", (), dict(loc=1e-3, scale=1.0), 0.0),  # loc + scale is not a double
    ("uniform", (), dict(loc=-3.5, scale=0.1), 0.0), ("uniform", (), dict(loc=-1.0, scale=2.0), 0.0),
    ("beta", (2.5, 2.5), dict(loc=-7.0, scale=3.0), 1.5), ("beta", (0.5, 0.5), {}, -0.5),
    ("uniform", (), dict(kind="lobatto", loc=0.3, scale=2.0), 0.0), ("beta", (3.0, 3.0), dict(kind="lobatto"), 2.0),
]


def exact_mirror_ulps(upper, lower, loc, scale):
    """|upper - (2 loc + scale - lower)| in ulps of upper, in exact arithmetic."""
    mirror = 2 * Fraction(loc) + Fraction(scale) - Fraction(lower)
    return float(abs(Fraction(upper) - mirror) / Fraction(math.ulp(upper)))


@unittest.skipIf(stats is None, "numpy and scipy are needed")
class Symmetric(unittest.TestCase):
    """Weights equal in pairs bit for bit; the lower half's nodes those of
    the plain rule loc + scale*t (so the nodes near loc keep the accuracy
    of the rule of [0, 1]); the upper half's the correctly rounded mirror
    images of the lower half's about loc + scale/2, exactly the mirror
    where it is a double."""

    def test_weights_equal_and_nodes_mirrored(self):
        for name, args, kwargs, exponent in SYMMETRIC:
            for n in (1, 2, 3, 10, 51, 200):
                if kwargs.get("kind") == "lobatto" and n < 2:
                    continue
                with self.subTest(law=name, args=args, kwargs=kwargs, n=n):
                    loc, scale = kwargs.get("loc", 0.0), kwargs.get("scale", 1.0)
                    x, w = getattr(veltrane.laws, name)(n, *args, **kwargs)
                    self.assertEqual(bits(w), bits(w[::-1]))
                    m = n // 2
                    if kwargs.get("kind") == "lobatto":
                        t = veltrane.lobatto_jacobi(n - 2, exponent, exponent).nodes
                    else:
                        t = veltrane.jacobi(n, exponent, exponent).nodes
                    # Near loc (in the Gauss kind, where the symmetric rule's
                    # node is below -1/2) the plain rule's nodes, bit for bit.
                    near = [i for i in range(m) if kwargs.get("kind") == "lobatto"
                            or veltrane.symmetric(n, exponent).nodes[i] < -0.5]
                    self.assertEqual(bits(x[near]), bits(loc + scale * t[near]))
                    for i in range(m):
                        self.assertLessEqual(exact_mirror_ulps(x[n - 1 - i], x[i], loc, scale), 0.5, i)
                    if n % 2:
                        self.assertEqual(x[m], loc + scale * 0.5)
                    self.assertTrue(numpy.all(numpy.diff(x) > 0))

    def test_nodes_against_the_references(self):
        # Every node within 8 ulps of the 40-digit node (the rules hold
        # their nodes to a few ulps in their own variable, and on [-1, 1]
        # the nodes near the centre 0 keep that relative accuracy); the
        # upper quarter's within 1.5 (the mirror adds half an ulp to the
        # error of a node near loc, far below an ulp of these).
        for n in (50, 500, 501):
            _, xs, _ = reference("symmetric", n, 0.0)
            for loc, scale in [(0.0, 1.0), (1e-3, 1.0), (2.0, 5.0), (-1.0, 2.0), (-3.5, 0.1)]:
                with self.subTest(n=n, loc=loc, scale=scale):
                    x = veltrane.laws.uniform(n, loc, scale).nodes
                    for i in range(n):
                        want = Fraction(loc) + Fraction(scale) * (1 + Fraction(xs[i])) / 2
                        error = float(abs(Fraction(x[i]) - want)) / math.ulp(float(want))
                        self.assertLessEqual(error, 1.5 if Fraction(xs[i]) > 0.5 else 8.0, i)

    def test_norm_is_mirrored_about_loc(self):
        for loc, scale in [(0.0, 3.0), (10.0, 2.0), (-0.3, 1e-3)]:
            for n in (2, 9, 100):
                with self.subTest(loc=loc, scale=scale, n=n):
                    x, w = veltrane.laws.norm(n, loc, scale)
                    self.assertEqual(bits(w), bits(w[::-1]))
                    hermite = veltrane.hermite(n).nodes
                    self.assertEqual(bits(x[:n // 2]), bits(loc + scale * (math.sqrt(2.0) * hermite[:n // 2])))
                    for i in range(n // 2):
                        self.assertLessEqual(exact_mirror_ulps(x[n - 1 - i], x[i], loc, 0.0), 0.5, i)


if __name__ == "__main__":
    unittest.main()
