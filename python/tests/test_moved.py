"""Moved rules (Rule.mapped): where each kind of rule goes, and the exact
symmetry of the symmetric ones about their new centre.

The references are exact rational arithmetic on the doubles involved
(fractions.Fraction): the mirror image of a node about the exact centre,
and the exactly mapped node c + h*x, never the package's own output.
"""

import math
import unittest
from fractions import Fraction

from veltrane import hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi, symmetric

from .support import bits, run_child_json

try:
    import numpy
except ImportError:
    numpy = None

COUNTS = [1, 2, 3, 4, 7, 10, 31, 64, 101]
INTERVALS = [(0.0, 1.0), (2.0, 5.0), (-3.0, 0.1), (0.1, 0.3), (1e-3, 1e-3 + 1e-9), (-7.25, -7.0), (1e10, 1e10 + 3.0),
             (-1e300, 1e300)]


def ulp(v):
    return math.ulp(v) if v != 0.0 else 5e-324


def check_mirrored(test, nodes, weights, twice_centre):
    """nodes[n-1-i] is the mirror image of nodes[i] about twice_centre/2 (a
    Fraction): exactly wherever that image is a double, otherwise within an
    ulp of it; the weights are equal in pairs bit for bit; an odd rule's
    middle node is the centre rounded once."""
    nodes, weights = list(nodes), list(weights)
    n = len(nodes)
    test.assertEqual(nodes, sorted(nodes))
    for i in range(n // 2):
        image = twice_centre - Fraction(nodes[i])
        upper = nodes[n - 1 - i]
        if Fraction(float(image)) == image:
            test.assertEqual(upper, float(image), i)
        else:
            test.assertLessEqual(abs(Fraction(upper) - image), Fraction(ulp(upper)), i)
        test.assertEqual(bits([weights[i]]), bits([weights[n - 1 - i]]))
    if n % 2:
        test.assertEqual(nodes[n // 2], float(twice_centre / 2))


class Symmetric(unittest.TestCase):
    def test_mirrored_about_the_exact_centre(self):
        for n in COUNTS:
            for a in (0.0, -0.5, 0.5, 3.7):
                x, w = symmetric(n, a)
                for lo, hi in INTERVALS:
                    with self.subTest(n=n, a=a, lo=lo, hi=hi):
                        moved = symmetric(n, a).mapped(lo, hi)
                        check_mirrored(self, moved.nodes, moved.weights, Fraction(lo) + Fraction(hi))
                        self.assertEqual(bits(moved.weights), bits(w))
                        # Each node is c + h*x to a rounding of the width
                        # (h*x rounded, c's error kept, one last rounding).
                        c, h = (Fraction(lo) + Fraction(hi)) / 2, (Fraction(hi) - Fraction(lo)) / 2
                        for v, t in zip(moved.nodes, x):
                            exact = c + h * Fraction(t)
                            self.assertLessEqual(abs(Fraction(v) - exact),
                                                 Fraction(ulp(v)) + 2 * Fraction(ulp(float(h))), (v, t))

    def test_the_interval_of_the_rule_and_its_double(self):
        # [-1, 1] is the rule itself; [-2, 2] doubles every node exactly.
        for n in COUNTS:
            x, w = symmetric(n, 0.5)
            self.assertEqual(bits(symmetric(n, 0.5).mapped(-1, 1).nodes), bits(x))
            self.assertEqual(bits(symmetric(n, 0.5).mapped(-2.0, 2.0).nodes), bits([2.0 * v for v in x]))

    @unittest.skipIf(numpy is None, "numpy is needed")
    def test_array_of_rules_row_by_row(self):
        a = numpy.array([[0.0, 0.5], [2.0, -0.25]])
        moved = symmetric(7, a).mapped(-3.0, 0.5)
        self.assertEqual(moved.nodes.shape, (2, 2, 7))
        for i in range(2):
            for j in range(2):
                one = symmetric(7, float(a[i, j])).mapped(-3.0, 0.5)
                self.assertEqual(bits(moved.nodes[i, j]), bits(one.nodes))
                self.assertEqual(bits(moved.weights[i, j]), bits(one.weights))


class Line(unittest.TestCase):
    def test_hermite_mirrored_about_loc(self):
        for n in COUNTS:
            for loc, scale in [(0.0, 1.0), (1.0, 2.0), (-3.5, 0.125), (1e8, 1e-3), (0.1, 3.0)]:
                with self.subTest(n=n, loc=loc, scale=scale):
                    x, w = hermite(n, 1.5)
                    moved = hermite(n, 1.5).mapped(loc, scale)
                    check_mirrored(self, moved.nodes, moved.weights, 2 * Fraction(loc))
                    lower = [loc + scale * t for t in x][: n - n // 2]
                    self.assertEqual(bits(list(moved.nodes)[: n - n // 2]), bits(lower))
        x, _ = hermite(6)
        self.assertEqual(bits(hermite(6).mapped().nodes), bits(x))

    def test_laguerre_by_loc_and_scale(self):
        x, w = laguerre(5, 0.5)
        moved = laguerre(5, 0.5).mapped(loc=-1.0, scale=3.0)
        self.assertEqual(bits(moved.nodes), bits([-1.0 + 3.0 * t for t in x]))
        self.assertEqual(bits(moved.weights), bits(w))


class Unit(unittest.TestCase):
    def test_jacobi_family_by_the_width(self):
        for rule in (jacobi(4, 0.5, 2.0), radau_jacobi(3, 1.0), lobatto_jacobi(2)):
            moved = rule.mapped(-2.0, 3.0)
            self.assertEqual(bits(moved.nodes), bits([-2.0 + 5.0 * t for t in rule.nodes]))
            self.assertEqual(bits(moved.weights), bits(rule.weights))


@unittest.skipIf(numpy is None, "numpy is needed")
class WithoutNumpy(unittest.TestCase):
    def test_lists_move_to_the_same_doubles(self):
        calls = [("symmetric", (7, 0.5), (2.0, 5.0)), ("symmetric", (6,), (-3.0, 0.1)), ("hermite", (5,), (1.0, 2.0)),
                 ("laguerre", (3,), (1.0, 2.0)), ("jacobi", (3, 1.0), (0.1, 0.3))]
        child = run_child_json(
            "import json, sys\nsys.modules['numpy'] = None\nimport veltrane\n"
            "out = []\nfor name, args, where in %r:\n"
            "    nodes, weights = getattr(veltrane, name)(*args).mapped(*where)\n"
            "    out.append([type(nodes).__name__, [v.hex() for v in nodes], [v.hex() for v in weights]])\n"
            "print(json.dumps(out))\n" % (calls,))
        import veltrane
        for (name, args, where), (kind, nodes, weights) in zip(calls, child):
            rule = getattr(veltrane, name)(*args).mapped(*where)
            self.assertEqual(kind, "list")
            self.assertEqual([v.hex() for v in rule.nodes.tolist()], nodes, name)
            self.assertEqual([v.hex() for v in rule.weights.tolist()], weights, name)


if __name__ == "__main__":
    unittest.main()
