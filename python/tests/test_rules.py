"""Whole rules through the package: closed forms, layout, moments.

Reference values are closed forms (small rules) and exact rational moments
(larger rules), never the library's own output.
"""

import math
import unittest
from fractions import Fraction

from veltrane import gauss_master, hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi

R2, R3, R6 = math.sqrt(2.0), math.sqrt(3.0), math.sqrt(6.0)

# Small rules in closed form, fixed nodes included, to CLOSED_TOLERANCE
# relative (absolute below 1).
CLOSED_TOLERANCE = 1e-14
CLOSED_FORMS = [
    # (function, arguments, nodes, weights)
    (jacobi, (0,), [], []),
    (jacobi, (2,), [(3 - R3) / 6, (3 + R3) / 6], [0.5, 0.5]),
    (jacobi, (3, 0.5, 0.5), [(2 - R2) / 4, 0.5, (2 + R2) / 4], [0.25, 0.5, 0.25]),
    # n = 0: the single fixed node 0 carries the whole mass.
    (radau_jacobi, (0, 1.5, 2.0), [0.0], [1.0]),
    (radau_jacobi, (2,), [0.0, (6 - R6) / 10, (6 + R6) / 10], [1 / 9, (16 + R6) / 36, (16 - R6) / 36]),
    # n = 0: w0 = (beta+1)/(alpha+beta+2), w1 = (alpha+1)/(alpha+beta+2).
    (lobatto_jacobi, (0, 2.0, 0.0), [0.0, 1.0], [0.25, 0.75]),
    (lobatto_jacobi, (1,), [0.0, 0.5, 1.0], [1 / 6, 2 / 3, 1 / 6]),
    (laguerre, (1, 1.5), [2.5], [1.0]),  # the mean of the Gamma(alpha+1) law
    (laguerre, (2,), [2 - R2, 2 + R2], [(2 + R2) / 4, (2 - R2) / 4]),
    (hermite, (0,), [], []),
    (hermite, (1, 3.0), [0.0], [1.0]),
    (hermite, (2, 1.0), [-1.0, 1.0], [0.5, 0.5]),  # nodes +-sqrt((alpha+1)/2)
    (hermite, (3, 0.0), [-math.sqrt(1.5), 0.0, math.sqrt(1.5)], [1 / 6, 2 / 3, 1 / 6]),
    # Jacobi mode: the Jacobi(3, 1/2, 1/2) nodes in x = t/(1-t).
    (gauss_master, (3, 0.5, 0.5, 0), [3 - 2 * R2, 1.0, 3 + 2 * R2], [0.25, 0.5, 0.25]),
    (gauss_master, (3, 0.5, 0.5, "jacobi"), [3 - 2 * R2, 1.0, 3 + 2 * R2], [0.25, 0.5, 0.25]),
    # Laguerre mode, by name or any nonzero integer; beta is not used, so an
    # out-of-range beta is harmless.
    (gauss_master, (2, 0.0, -1.5, "laguerre"), [2 - R2, 2 + R2], [(2 + R2) / 4, (2 - R2) / 4]),
    (gauss_master, (2, 0.0, 0.0, 7), [2 - R2, 2 + R2], [(2 + R2) / 4, (2 - R2) / 4]),
]


def jacobi_moments(alpha, beta, degree):
    """E[t^k] of the normalised Beta weight: prod_(j<k) (alpha+1+j)/(alpha+beta+2+j)."""
    a, b = Fraction(alpha), Fraction(beta)
    moments, m = [], Fraction(1)
    for k in range(degree + 1):
        moments.append(m)
        m *= (a + 1 + k) / (a + b + 2 + k)
    return moments


def laguerre_moments(alpha, degree):
    """E[t^k] of the normalised Gamma weight: prod_(j<k) (alpha+1+j)."""
    a = Fraction(alpha)
    moments, m = [], Fraction(1)
    for k in range(degree + 1):
        moments.append(m)
        m *= a + 1 + k
    return moments


def hermite_moments(alpha, degree):
    """E[t^k] of |t|^alpha e^(-t^2), normalised: 0 for odd k, prod_(j<k/2) ((alpha+1)/2+j) for even k."""
    h = (Fraction(alpha) + 1) / 2
    moments, m = [], Fraction(1)
    for k in range(degree + 1):
        if k % 2:
            moments.append(Fraction(0))
        else:
            moments.append(m)
            m *= h + k // 2
    return moments


# Larger rules against their exact moments up to the degree of exactness.
MOMENT_TOLERANCE = 1e-14  # relative, for sums of positive terms (about 45 ulps)
MOMENT_CASES = [
    # (function, arguments, number of nodes, degree of exactness, moments)
    (jacobi, (12, 0.5, 1.5), 12, 23, jacobi_moments(0.5, 1.5, 23)),
    (radau_jacobi, (12, -0.5, 0.25), 13, 24, jacobi_moments(-0.5, 0.25, 24)),
    (lobatto_jacobi, (12, 2.0, -0.75), 14, 25, jacobi_moments(2.0, -0.75, 25)),
    (laguerre, (12, 1.5), 12, 23, laguerre_moments(1.5, 23)),
    (hermite, (12, 1.0), 12, 23, hermite_moments(1.0, 23)),
    (hermite, (13, 0.5), 13, 25, hermite_moments(0.5, 25)),
]


def moment(nodes, weights, k):
    """sum w x^k, the power by repeated multiplication, so that mirrored
    nodes give exactly opposite odd powers."""
    terms = []
    for x, w in zip(nodes, weights):
        p = 1.0
        for _ in range(k):
            p *= x
        terms.append(w * p)
    return math.fsum(terms)


class ClosedForms(unittest.TestCase):
    def test_small_rules(self):
        for function, args, want_nodes, want_weights in CLOSED_FORMS:
            with self.subTest(function=function.__name__, args=args):
                nodes, weights = function(*args)
                self.assertEqual(len(nodes), len(want_nodes))
                self.assertEqual(len(weights), len(want_weights))
                for got, want in zip(list(nodes) + list(weights), want_nodes + want_weights):
                    self.assertLessEqual(abs(got - want), CLOSED_TOLERANCE * max(1.0, abs(want)), (got, want))


class Moments(unittest.TestCase):
    def test_exact_up_to_the_degree_of_exactness(self):
        for function, args, size, degree, moments in MOMENT_CASES:
            with self.subTest(function=function.__name__, args=args):
                nodes, weights = function(*args)
                self.assertEqual((len(nodes), len(weights)), (size, size))
                nodes, weights = [float(x) for x in nodes], [float(w) for w in weights]
                self.assertEqual(nodes, sorted(set(nodes)))  # strictly ascending
                for k in range(degree + 1):
                    want = float(moments[k])
                    got = moment(nodes, weights, k)
                    if want == 0.0:
                        self.assertEqual(got, 0.0, k)  # odd Hermite moments cancel exactly
                    else:
                        self.assertLessEqual(abs(got - want), MOMENT_TOLERANCE * want, (k, got, want))

    def test_fixed_nodes_and_symmetry_are_exact(self):
        x, _ = radau_jacobi(7, 0.5, 0.5)
        self.assertEqual(float(x[0]), 0.0)
        x, _ = lobatto_jacobi(7, 0.5, 0.5)
        self.assertEqual((float(x[0]), float(x[-1])), (0.0, 1.0))
        for n in (10, 11):
            x, w = hermite(n, 0.5)
            for i in range(n):
                self.assertEqual(float(x[i]), -float(x[n - 1 - i]))
                self.assertEqual(float(w[i]), float(w[n - 1 - i]))


class Expect(unittest.TestCase):
    """rule.expect(f) integrates polynomials up to the rule's degree of
    exactness, and no further: the next power is off."""

    CASES = [
        # (rule, degree of exactness, moments up to degree + 1)
        (jacobi(6, 0.5, 1.5), 11, jacobi_moments(0.5, 1.5, 12)),
        (radau_jacobi(5, -0.5, 0.25), 10, jacobi_moments(-0.5, 0.25, 11)),
        (lobatto_jacobi(4, 2.0, 0.5), 9, jacobi_moments(2.0, 0.5, 10)),
        (laguerre(6, 1.5), 11, laguerre_moments(1.5, 12)),
        (hermite(7, 1.0), 13, hermite_moments(1.0, 14)),
    ]

    def test_exact_to_the_degree_and_not_beyond(self):
        # p_d(x) = x^d + x^(d-1), of degree exactly d (its mean is not 0 for
        # the symmetric Hermite rule either).
        for rule, degree, moments in self.CASES:
            for name, poly in [("vectorised", lambda d: (lambda x: x ** d + x ** (d - 1))),
                               ("plain", lambda d: (lambda x: math.pow(float(x), d) + math.pow(float(x), d - 1)))]:
                with self.subTest(nodes=len(rule.nodes), degree=degree, f=name):
                    exact = float(moments[degree] + moments[degree - 1])
                    self.assertAlmostEqual(rule.expect(poly(degree)) / exact, 1.0, delta=1e-13)
                    beyond = float(moments[degree + 1] + moments[degree])
                    self.assertGreater(abs(rule.expect(poly(degree + 1)) - beyond), 1e-9 * beyond)

    def test_mapped_moves_a_jacobi_rule(self):
        rule = jacobi(5).mapped(-1.0, 3.0)  # uniform on [-1, 3]: E[x^4] = (3^5 + 1)/20
        self.assertAlmostEqual(rule.expect(lambda x: x ** 4), 244 / 20, delta=1e-12)
        with self.assertRaises(ValueError):  # the raw solver's nodes: x = t/(1 - t), nowhere to move from
            gauss_master(3, 0.0, 0.0, 0).mapped(0.0, 1.0)


if __name__ == "__main__":
    unittest.main()
