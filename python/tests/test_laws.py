"""The laws against scipy.stats: mean, variance, skewness and kurtosis.

The four need moments up to degree 4, which every rule here integrates
exactly (Gauss with 3 nodes: degree 5; Radau with 4: 6; Lobatto with 4: 5),
so they agree with SciPy's closed forms to rounding.
"""

import math
import unittest

try:
    import numpy
    from scipy import stats
except ImportError:
    stats = None

import veltrane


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


if __name__ == "__main__":
    unittest.main()
