"""The named laws and the laws the user describes, against independent references.

The references (tests/data/ref_laws.txt and ref_law_coefficients.txt) come
from exact moments and the Chebyshev algorithm in mpmath at 60 + 4N digits
(tools/laws/gen_law_reference.py), nothing the library computes.  The
bound, stated once: nodes within NODE_ULPS ulps of the reference node, and
every weight whose reference is a normal double within WEIGHT_ULPS_PER_NODE
* n ulps of it (tools/laws/law_tables.py defines both measures).
"""

import math
import os
import sys
import unittest
from fractions import Fraction

try:
    import numpy
    from scipy import stats
except ImportError:
    numpy = None

import veltrane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "laws"))
import law_tables  # noqa: E402

NODE_ULPS = 32
WEIGHT_ULPS_PER_NODE = 8
KNOWN_FAULTS = law_tables.known_faults()


def within_bound(rule, block):
    nodes, weights = rule
    weight_ulps, _ = law_tables.weight_errors(weights, block)
    return (len(nodes) == block.size and law_tables.worst(law_tables.node_errors(nodes, block)) <= NODE_ULPS
            and law_tables.worst(weight_ulps) <= WEIGHT_ULPS_PER_NODE * block.size)


def check_reference(test, call, block):
    """call()'s rule against the reference block at the bound; a rule of the
    known faults (tests/data/ref_laws_known_faults.txt) must still fail,
    refused or beyond the bound, until its line is removed."""
    if block.header in KNOWN_FAULTS:
        try:
            rule = call()
        except ValueError:
            return
        test.assertFalse(within_bound(rule, block), "a known fault passes now, remove it from "
                         "ref_laws_known_faults.txt: " + KNOWN_FAULTS[block.header])
        return
    check_rule(test, call(), block)


def check_rule(test, rule, block):
    """The rule against the reference block, at the bound."""
    nodes, weights = rule
    test.assertEqual(len(nodes), block.size)
    node_errors = law_tables.node_errors(nodes, block)
    weight_ulps, _ = law_tables.weight_errors(weights, block)
    worst_node = max(range(len(node_errors)), key=node_errors.__getitem__)
    test.assertLessEqual(node_errors[worst_node], NODE_ULPS, "node %d: %r" % (worst_node, float(nodes[worst_node])))
    test.assertLessEqual(law_tables.worst(weight_ulps), WEIGHT_ULPS_PER_NODE * block.size)


def law_call(block):
    """The package's call for a reference block: its parameters in the row's order."""
    function = getattr(veltrane.laws, block.law)
    return function(block.size, *block.params.values(), loc=block.loc, scale=block.scale)


def reference_blocks(largest):
    """Every reference rule of at most largest nodes, and each law's
    largest rule (the t and invgamma laws' last one included)."""
    blocks = law_tables.rules()
    top = {}
    for b in blocks:
        key = b.key()[:4]
        if key not in top or b.size > top[key].size:
            top[key] = b
    return [b for b in blocks if b.size <= largest or top[b.key()[:4]] is b]


@unittest.skipIf(numpy is None, "numpy and scipy are needed")
class NamedLaws(unittest.TestCase):
    def test_known_faults_name_reference_rules(self):
        headers = {b.header for b in law_tables.rules()}
        self.assertEqual([h for h in KNOWN_FAULTS if h not in headers], [])

    def test_references(self):
        # Up to 50 nodes for every parameter set, and each set's largest rule.
        for block in reference_blocks(50):
            with self.subTest(block=repr(block)):
                check_reference(self, lambda: law_call(block), block)

    def test_recurrence_coefficients_in_double_double(self):
        # Every coefficient's two words against the 36-digit references, in
        # exact arithmetic: within 2**-80 relative (alpha on its scale
        # |alpha_k| + sqrt(beta_(k+1)), as a symmetric law's alpha is 0).
        for block in law_tables.coefficients():
            with self.subTest(block=repr(block)):
                r = veltrane.laws.recurrence(block.law, block.size, *block.params.values(), loc=block.loc,
                                             scale=block.scale)
                for k, (a_ref, b_ref) in enumerate(block.rows):
                    a_ref, b_ref = Fraction(a_ref), Fraction(b_ref)
                    next_beta = Fraction(block.rows[k + 1][1]) if k + 1 < block.size else b_ref
                    scale = abs(a_ref) + Fraction(math.sqrt(next_beta))
                    a = Fraction(float(r.alpha[k])) + Fraction(float(r.alpha_lo[k]))
                    b = Fraction(float(r.beta[k])) + Fraction(float(r.beta_lo[k]))
                    self.assertLessEqual(abs(a - a_ref), scale * Fraction(1, 2 ** 80), "alpha_%d" % k)
                    self.assertLessEqual(abs(b - b_ref), b_ref * Fraction(1, 2 ** 80), "beta_%d" % k)
        with self.assertRaises(ValueError):
            veltrane.laws.recurrence("cauchy", 3)

    def test_array_parameters_give_the_scalar_rules(self):
        a = numpy.array([[-1.0, 0.0, 1.5]])
        b = numpy.array([[2.0], [numpy.inf]])
        rules = veltrane.laws.truncnorm(6, a, b, loc=1.0, scale=0.5)
        self.assertEqual(rules.nodes.shape, (2, 3, 6))
        for i in range(2):
            for j in range(3):
                one = veltrane.laws.truncnorm(6, float(a[0, j]), float(b[i, 0]), loc=1.0, scale=0.5)
                self.assertEqual(rules.nodes[i, j].tobytes(), one.nodes.tobytes())
                self.assertEqual(rules.weights[i, j].tobytes(), one.weights.tobytes())

    def test_moments_of_scipy_laws(self):
        # Mean and variance against scipy.stats' closed forms: the
        # parameterisation is SciPy's, for the laws without a reference.
        cases = [("gumbel_l", (), stats.gumbel_l(1.0, 2.0)), ("chi", (3.5,), stats.chi(3.5, 1.0, 2.0))]
        for name, shapes, law in cases:
            with self.subTest(law=name):
                rule = getattr(veltrane.laws, name)(4, *shapes, loc=1.0, scale=2.0)
                mean = rule.expect(lambda x: x)
                self.assertAlmostEqual(mean, law.mean(), delta=1e-13 * abs(law.mean()))
                self.assertAlmostEqual(rule.expect(lambda x: (x - mean) ** 2), law.var(), delta=1e-13 * law.var())

    def test_refusals_name_the_law_parameter_and_value(self):
        laws = veltrane.laws
        cases = [
            (lambda: laws.t(16, 30.0), ["t:", "n = 16", "(df + 1)/2", "15"]),
            (lambda: laws.invgamma(16, 30.5), ["invgamma:", "n = 16", "15"]),
            (lambda: laws.truncnorm(5, 2.0, 1.0), ["truncnorm:", "b = 1.0"]),
            (lambda: laws.lognorm(5, -0.5), ["lognorm:", "s = -0.5"]),
            (lambda: laws.weibull_min(5, 1.5, scale=0.0), ["weibull_min:", "scale = 0.0"]),
            (lambda: laws.truncbeta(5, 2.0, 3.0, 0.5, 1.5), ["truncbeta:", "upper = 1.5"]),
            (lambda: laws.truncnorm(3, [0.0, 3.0], 2.0), ["truncnorm:", "b = 2.0", "index=(1,)"]),
            (lambda: laws.logistic(-1), ["logistic", "n"]),
        ]
        for call, phrases in cases:
            with self.assertRaises(ValueError) as caught:
                call()
            for phrase in phrases:
                self.assertIn(phrase, str(caught.exception))
        with self.assertRaises(TypeError):
            laws.truncnorm(5, "a", 2.0)


def coefficients_by_law():
    return {b.key()[:4]: b for b in law_tables.coefficients()}


def double_double(rows, n, column):
    """The coefficients of a reference block as (high, low) doubles."""
    hi = numpy.array([float(r[column]) for r in rows[:n]])
    lo = numpy.array([float(Fraction(r[column]) - Fraction(h)) for r, h in zip(rows[:n], hi.tolist())])
    return hi, lo


@unittest.skipIf(numpy is None, "numpy and scipy are needed")
class UserLaws(unittest.TestCase):
    def test_from_recurrence_references(self):
        # The exact coefficients in double-double give the reference rules
        # at the bound, up to 200 nodes: the solver alone.
        coefficients = coefficients_by_law()
        for block in law_tables.rules():
            with self.subTest(block=repr(block)):
                source = coefficients[block.key()[:4]]
                alpha, alpha_lo = double_double(source.rows, block.size, 0)
                beta, beta_lo = double_double(source.rows, block.size, 1)
                check_reference(self, lambda: veltrane.laws.from_recurrence(alpha, beta, alpha_lo=alpha_lo,
                                                                             beta_lo=beta_lo), block)

    def test_from_recurrence_refusals(self):
        laws = veltrane.laws
        cases = [
            (lambda: laws.from_recurrence([0.0, 0.0, 0.0], [1.0, 2.0, 0.0]), "beta[2] = 0.0"),
            (lambda: laws.from_recurrence([0.0, math.inf], [1.0, 1.0]), "alpha[1] = inf"),
            (lambda: laws.from_recurrence([0.0], [-1.0]), "beta[0] = -1.0"),
            (lambda: laws.from_recurrence([0.0], [1.0], n=2), "n"),
        ]
        for call, phrase in cases:
            with self.assertRaises(ValueError) as caught:
                call()
            self.assertIn(phrase, str(caught.exception))

    def test_discrete_law_moments_are_exact(self):
        # E[X^k] of the rule against the exact moments of the data, k <= 2n - 1.
        points = [0.5, 1.25, 2.0, 3.5, 3.5, 7.0, 11.0]
        probs = [1.0, 2.0, 3.0, 1.0, 1.0, 0.5, 0.25]
        total = sum(Fraction(p) for p in probs)
        for n in (1, 3, 5, 6):
            rule = veltrane.laws.discrete(points, probs, n)
            for k in range(2 * n):
                exact = sum(Fraction(p) * Fraction(x) ** k for x, p in zip(points, probs)) / total
                got = math.fsum(w * x ** k for x, w in zip(rule.nodes.tolist(), rule.weights.tolist()))
                self.assertAlmostEqual(got, float(exact), delta=1e-14 * float(exact), msg=(n, k))

    def test_discrete_rule_of_every_point_is_the_law(self):
        rule = veltrane.laws.discrete([3.0, 1.0, 2.0, 1.0], [1.0, 1.0, 1.0, 1.0])
        self.assertEqual(rule.nodes.tolist(), [1.0, 2.0, 3.0])
        numpy.testing.assert_allclose(rule.weights, [0.5, 0.25, 0.25], rtol=4e-16)

    def test_discrete_refusals(self):
        laws = veltrane.laws
        cases = [
            (lambda: laws.discrete([0.0, 1.0, 1.0], n=3), "n = 3", "(2)"),
            (lambda: laws.discrete([0.0, 1.0, 2.0], [1.0, -1.0, 1.0]), "probs[1] = -1.0", ""),
            (lambda: laws.discrete([0.0, math.nan], [1.0, 1.0]), "points[1] = nan", ""),
            (lambda: laws.discrete([0.0, 1.0], [0.0, 0.0]), "probability", ""),
        ]
        for call, phrase, more in cases:
            with self.assertRaises(ValueError) as caught:
                call()
            self.assertIn(phrase, str(caught.exception))
            self.assertIn(more, str(caught.exception))

    def test_mixture_moments_are_exact(self):
        # 0.3 N(-1, 1) + 0.7 N(2, 0.25): E[X^k] from the normal moments, k <= 2n - 1.
        parts = [veltrane.laws.norm(12, loc=-1.0), veltrane.laws.norm(12, loc=2.0, scale=0.5)]
        rule = veltrane.laws.mixture(parts, [0.3, 0.7], 6)

        def normal_moment(k, mu, sigma):
            return sum(math.comb(k, j) * mu ** (k - j) * sigma ** j * (math.prod(range(j - 1, 0, -2)) if j % 2 == 0
                                                                       else 0) for j in range(k + 1))
        for k in range(12):
            exact = 0.3 * normal_moment(k, -1.0, 1.0) + 0.7 * normal_moment(k, 2.0, 0.5)
            got = rule.expect(lambda x: x ** k)
            self.assertAlmostEqual(got, exact, delta=1e-13 * max(1.0, abs(exact)), msg=k)

    def test_mixture_refusals(self):
        laws = veltrane.laws
        with self.assertRaises(ValueError) as caught:
            laws.mixture([laws.norm(3), laws.norm(3)], [0.5, -0.5], 2)
        self.assertIn("component 1", str(caught.exception))
        with self.assertRaises(ValueError) as caught:
            laws.mixture([laws.norm(2), laws.norm(1)], [0.5, 0.5], 4)
        self.assertIn("n = 4", str(caught.exception))

    def test_from_pdf_is_as_accurate_as_the_density(self):
        # SciPy's logistic and truncated normal densities are accurate to a
        # few ulps where the rules put their nodes: the rules come within
        # a few hundred ulps of the references (a density in double, not
        # double-double).
        wanted = {("logistic", 20), ("truncnorm", 10)}
        for block in law_tables.rules():
            if (block.law, block.size) not in wanted or block.loc != 0.0:
                continue
            with self.subTest(block=repr(block)):
                law = getattr(stats, block.law)(*block.params.values(), loc=block.loc, scale=block.scale)
                rule = veltrane.laws.from_pdf(law, block.size)
                self.assertLessEqual(law_tables.worst(law_tables.node_errors(rule.nodes, block)), 512)
                _, relative = law_tables.weight_errors(rule.weights, block)
                self.assertLessEqual(law_tables.worst(relative), 1e-12)

    def test_from_pdf_of_a_function(self):
        rule = veltrane.laws.from_pdf(lambda x: math.exp(-x * x / 2), 4)
        hermite = veltrane.laws.norm(4)
        numpy.testing.assert_allclose(rule.nodes, hermite.nodes, rtol=1e-14)
        numpy.testing.assert_allclose(rule.weights, hermite.weights, rtol=1e-14)
        rule = veltrane.laws.from_pdf(lambda x: math.exp(-x), 3, support=(0.0, math.inf))
        numpy.testing.assert_allclose(rule.nodes, veltrane.laws.expon(3).nodes, rtol=1e-14)

    def test_from_pdf_passes_on_the_density_s_errors(self):
        def broken(x):
            raise ZeroDivisionError("the user's own error")
        with self.assertRaises(ZeroDivisionError):
            veltrane.laws.from_pdf(broken, 3)
        with self.assertRaises(ValueError):
            veltrane.laws.from_pdf(lambda x: -1.0, 3)


if __name__ == "__main__":
    unittest.main()
