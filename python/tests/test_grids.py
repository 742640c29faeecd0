"""veltrane.grids: the grids bit for bit as C++ builds them, exactness on
moments, the multivariate normal, and the tolerance loop with its warning."""

import math
import os
import unittest
import warnings

try:
    import numpy
    from veltrane import grids
except ImportError:
    numpy = None

DUMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "grids", "data",
                    "grids_bits.txt")


def model_laws():
    # tests/grids/GridRequests.h: the same three laws.
    return [grids.beta(2.0, 5.0, -1.0, 4.0), grids.gamma(0.7, 0.0, 2.0), grids.norm(1.0, 2.0)]


def bit_grids():
    """The requests of GridRequests.h, in its order."""
    return [("smolyak3", grids.smolyak(model_laws(), 3)),
            ("anisotropic", grids.smolyak(model_laws(), [4, 2, 3])),
            ("product", grids.product(model_laws(), [2, 3, 2])),
            ("mvnorm", grids.mvnorm([1.0, -2.0], [[4.0, 1.2], [1.2, 2.0]], level=3))]


def read_dump():
    with open(DUMP) as f:
        lines = [line.split() for line in f if not line.startswith("#")]
    out, i = {}, 0
    while i < len(lines):
        name, d, count = lines[i][0], int(lines[i][1]), int(lines[i][2])
        rows = numpy.array([[float.fromhex(v) for v in row] for row in lines[i + 1:i + 1 + count]]).reshape(count, d + 1)
        out[name] = rows
        i += 1 + count
    return out


@unittest.skipIf(numpy is None, "numpy is needed")
class Bits(unittest.TestCase):
    def test_same_bits_as_cpp(self):
        dump = read_dump()
        for name, grid in bit_grids():
            want = dump[name]
            self.assertEqual(grid.nodes.shape, (want.shape[0], want.shape[1] - 1), name)
            self.assertEqual(grid.nodes.tobytes(), numpy.ascontiguousarray(want[:, :-1]).tobytes(), name)
            self.assertEqual(grid.weights.tobytes(), numpy.ascontiguousarray(want[:, -1]).tobytes(), name)


def moment(law, p):
    """E[Y^p] of the standard law, from its closed form (exact rationals
    where the law's parameters are)."""
    from fractions import Fraction
    m = Fraction(1)
    if law.kind == "beta":
        for j in range(p):
            m *= (Fraction(law.a) + j) / (Fraction(law.a) + Fraction(law.b) + j)
    elif law.kind == "gamma":
        for j in range(p):
            m *= Fraction(law.a) + j
    elif law.kind == "norm":
        m = 0 if p % 2 else math.prod(range(p - 1, 0, -2))
    elif law.kind == "uniform":
        m = Fraction(1, p + 1)
    return float(m)


@unittest.skipIf(numpy is None, "numpy is needed")
class Exactness(unittest.TestCase):
    def test_total_degree(self):
        # Beta of exponents 0.5 and 30, Gamma of shape 0.7, normal, uniform:
        # level 3 is exact to degree 5 and misses y1^6.
        laws = [grids.beta(1.5, 31.0), grids.gamma(0.7), grids.norm(), grids.uniform()]
        g = grids.smolyak(laws, 3)
        import itertools
        for m in itertools.product(range(6), repeat=4):
            if sum(m) > 5:
                continue
            values = numpy.prod(g.nodes ** numpy.array(m), axis=1)
            exact = math.prod(moment(law, p) for law, p in zip(laws, m))
            condition = float(numpy.abs(g.weights * values).sum())
            self.assertLessEqual(abs(g.expect(lambda x: numpy.prod(x ** numpy.array(m), axis=1)) - exact),
                                 64 * 2.0 ** -52 * condition, m)
        miss = g.expect(lambda x: x[:, 0] ** 6) - moment(laws[0], 6)
        self.assertGreater(abs(miss), 1e-9)

    def test_centre_shared(self):
        g = grids.smolyak([grids.norm(), grids.uniform(-1.0, 2.0), grids.beta(3.0, 3.0)], 3)
        centre = numpy.all(g.nodes == numpy.array([0.0, 0.0, 0.5]), axis=1)
        self.assertEqual(int(centre.sum()), 1)
        self.assertEqual(len({row.tobytes() for row in g.nodes}), len(g.nodes))


@unittest.skipIf(numpy is None, "numpy is needed")
class Nested(unittest.TestCase):
    def test_levels_nest_and_integrate_their_degree(self):
        # Genz-Keister and Gauss-Patterson: degree 2L - 1 at least, and level
        # L's rows contain level L - 1's bit for bit.
        laws = [grids.norm(1.0, 2.0), grids.uniform(-1.0, 2.0)]
        previous = None
        for level in range(1, 5):
            g = grids.smolyak(laws, level, rule="nested")
            rows = {row.tobytes() for row in g.nodes}
            if previous is not None:
                self.assertTrue(previous <= rows, level)
                self.assertGreater(len(rows), len(previous))
            previous = rows
            for p in range(2 * level):
                for q in range(2 * level - p):
                    got = g.expect(lambda x: ((x[:, 0] - 1.0) / 2.0) ** p * ((x[:, 1] + 1.0) / 2.0) ** q)
                    exact = moment(grids.norm(), p) * moment(grids.uniform(), q)
                    self.assertAlmostEqual(got, exact, delta=1e-13 * max(1.0, abs(exact)), msg=(level, p, q))
        # Gauss is the default; the nested grid of ten normals at level 3.
        self.assertEqual(len(grids.smolyak([grids.norm()] * 10, 3).weights), 221)
        self.assertEqual(len(grids.smolyak([grids.norm()] * 10, 3, rule="nested").weights), 261)
        self.assertEqual(grids.size([grids.norm()] * 10, 3, kind="nested").rows, 261)

    def test_refusals(self):
        with self.assertRaisesRegex(ValueError, "rule must be"):
            grids.smolyak([grids.norm()], 2, rule="patterson")
        with self.assertRaisesRegex(ValueError, "nested level"):
            grids.smolyak([grids.norm()], 6, rule="nested")
        with self.assertRaisesRegex(ValueError, "nested level"):
            grids.smolyak([grids.gamma(2.0)], 9, rule="nested")


@unittest.skipIf(numpy is None, "numpy is needed")
class MvNorm(unittest.TestCase):
    def test_covariance_reproduced(self):
        mean, cov = numpy.array([1.0, -2.0, 0.5]), numpy.array([[4.0, 1.2, -0.6], [1.2, 2.0, 0.3], [-0.6, 0.3, 1.0]])
        g = grids.mvnorm(mean, cov, level=2)
        centred = g.nodes - mean
        numpy.testing.assert_allclose((g.weights[:, None, None] * centred[:, :, None] * centred[:, None, :]).sum(0),
                                      cov, rtol=0, atol=1e-14)

    def test_refused_with_the_reason(self):
        cases = [([[1.0, 0.5], [0.4, 1.0]], "not symmetric"), ([[1.0, 2.0], [2.0, 1.0]], "not positive definite"),
                 ([[1.0, 1.0], [1.0, 1.0]], "not positive definite")]
        for cov, reason in cases:
            with self.assertRaisesRegex(ValueError, reason):
                grids.mvnorm([0.0, 0.0], cov, level=2)
        with self.assertRaises(TypeError):
            grids.mvnorm([0.0], [[1.0]])

    EPS = 2.0 ** -52
    # (mean, cov, rank) of singular covariances, and two on either side of
    # the rank tolerance 2 * eps * max(diag) of diag(1, t).
    # (mean, cov, rank, refused without allow_singular)
    SINGULAR = [([1.0, -2.0], [[1.0, 2.0], [2.0, 4.0]], 1, True),
                ([0.5, 3.0, -1.0], [[1.0, 1.0, 2.0], [1.0, 2.0, 1.0], [2.0, 1.0, 5.0]], 2, True),
                ([1.0, 7.0, -3.0], [[2.0, 0.0, 0.5], [0.0, 0.0, 0.0], [0.5, 0.0, 1.0]], 2, True),
                ([4.0, -1.0], [[0.0, 0.0], [0.0, 0.0]], 0, True),
                ([0.0, 1.0], [[1.0, 0.0], [0.0, 2 * 2.0 ** -52]], 1, False),
                ([0.0, 1.0], [[1.0, 0.0], [0.0, 3e-16]], 2, False),
                ([0.0, 1.0], [[1.0, 0.0], [0.0, -2 * 2.0 ** -52]], 1, True)]

    def test_singular_moments(self):
        # level 2 and n=2 are exact to degree 3: E[X] = mean, Cov[X] = cov
        # within the rank tolerance.
        for mean, cov, rank, _ in self.SINGULAR:
            mean, cov = numpy.array(mean), numpy.array(cov)
            d = mean.size
            tol = d * self.EPS * max(cov.diagonal().max(), 0.0)
            for g in (grids.mvnorm(mean, cov, level=2, allow_singular=True),
                      grids.mvnorm(mean, cov, n=2, allow_singular=True)):
                self.assertEqual(g.nodes.shape, (len(g.weights), d))
                numpy.testing.assert_allclose(g.weights @ g.nodes, mean, rtol=0, atol=1e-14)
                centred = g.nodes - mean
                second = (g.weights[:, None, None] * centred[:, :, None] * centred[:, None, :]).sum(0)
                numpy.testing.assert_allclose(second, cov, rtol=0, atol=tol + 1e-14)

    def test_singular_refused_without_the_option(self):
        for mean, cov, _, refused in self.SINGULAR:
            if refused:
                with self.assertRaisesRegex(ValueError, "not positive definite"):
                    grids.mvnorm(mean, cov, level=2)
            else:
                grids.mvnorm(mean, cov, level=2)

    def test_singular_refusals(self):
        beyond = numpy.nextafter(2 * self.EPS, 1.0)
        for cov in ([[1.0, 0.0], [0.0, -beyond]], [[0.0, 1.0], [1.0, 0.0]], [[1.0, 2.0], [2.0, 1.0]]):
            with self.assertRaisesRegex(ValueError, "not positive definite"):
                grids.mvnorm([0.0, 0.0], cov, level=2, allow_singular=True)
        with self.assertRaisesRegex(ValueError, "not symmetric"):
            grids.mvnorm([0.0, 0.0], [[1.0, 0.5], [0.4, 1.0]], level=2, allow_singular=True)
        with self.assertRaises(TypeError):
            grids.mvnorm([0.0, 0.0], [[1.0, 2.0], [2.0, 4.0]], level=[2, 2], allow_singular=True)

    def test_singular_rows_on_the_support(self):
        g = grids.mvnorm([1.0, -2.0], [[1.0, 2.0], [2.0, 4.0]], level=4, allow_singular=True)
        self.assertEqual(len(g.weights), 4)
        numpy.testing.assert_allclose(g.nodes[:, 1] + 2.0, 2.0 * (g.nodes[:, 0] - 1.0), rtol=0, atol=4e-15)


@unittest.skipIf(numpy is None, "numpy is needed")
class Merging(unittest.TestCase):
    def test_rows_ascending_in_the_values_returned(self):
        # Nodes distinct in the rules' variable that round to one value.
        for g in (grids.smolyak([grids.beta(1e-15, 1e-15), grids.beta(100, 7.25)], 9),
                  grids.product([grids.beta(1, 1e300, loc=2), grids.expon()], [2, 1])):
            rows = [tuple(r) for r in g.nodes]
            self.assertEqual(rows, sorted(set(rows)))
        self.assertEqual(grids.product([grids.beta(1, 1e300, loc=2), grids.expon()], [2, 1]).nodes.tolist(),
                         [[2.0, 1.0]])


@unittest.skipIf(numpy is None, "numpy is needed")
class Sizes(unittest.TestCase):
    def test_large_mixed_levels_refused_at_once(self):
        # Some 10^12 indices each: the count is refused without walking them.
        cases = [([grids.uniform()] * 64, [11, 12] * 32), ([grids.uniform()] * 64, list(range(2, 30)) + [1] * 36),
                 ([grids.norm()] * 40, [9, 10] * 20)]
        for laws, levels in cases:
            with self.assertRaisesRegex(ValueError, "smolyak: .*2\\^32"):
                grids.smolyak(laws, levels)
        self.assertAlmostEqual(grids.smolyak([grids.norm()] * 40, [2, 3] * 20).weights.sum(), 1.0, places=12)

    def test_size_is_the_builds_bound_and_allocation(self):
        # (laws, level or n, kind): the rows bound a build allocates, and
        # len(weights) <= it (merging only removes rows).
        cases = [(model_laws(), 3, "smolyak"), (model_laws(), [4, 2, 3], "smolyak"), (model_laws(), [2, 3, 2], "product"),
                 ([grids.norm()] * 5, 4, "smolyak"), (grids.uniform(), 7, "smolyak"), (grids.uniform(), 7, "product"),
                 ([grids.gamma(2.0), grids.norm()], [1, 6], "product")]
        for laws, level, kind in cases:
            got = grids.size(laws, level, kind=kind)
            grid = (grids.smolyak if kind == "smolyak" else grids.product)(laws, level)
            d = grid.nodes.shape[1]
            self.assertLessEqual(len(grid.weights), got.rows, (kind, level))
            self.assertEqual(got.array_bytes, got.rows * (d + 1) * 8)
            self.assertEqual(got.bytes, got.array_bytes + got.work_bytes)
            self.assertEqual(got.work_bytes % 8, 0)
            if kind == "product":
                self.assertEqual(got.rows, len(grid.weights))  # a product merges nothing
            # The build allocates exactly that: one row fewer of limit is refused.
            build = grids.smolyak if kind == "smolyak" else grids.product
            self.assertEqual(len(build(laws, level, max_nodes=got.rows).weights), len(grid.weights))
            with self.assertRaisesRegex(ValueError, "%s: the grid has up to %d rows, %.1f MB \\(nodes, weights and "
                                        "workspace\\); max_nodes is %d" % (kind, got.rows, got.bytes / 1e6,
                                                                            got.rows - 1)):
                build(laws, level, max_nodes=got.rows - 1)
        # The product's size is the product of the counts; isotropic d = 1
        # Smolyak of level L is the L-node rule.
        self.assertEqual(grids.size([grids.norm()] * 3, [2, 5, 7], kind="product").rows, 70)
        self.assertEqual(grids.size(grids.norm(), 9).rows, 9)

    def test_size_refusals(self):
        cases = [(([grids.uniform()] * 64, [11, 12] * 32), {}, "size: .*2\\^32"),
                 (([grids.uniform()] * 64, 100000), {"kind": "product"}, "size: .*2\\^32"),
                 ((model_laws(), 3), {"kind": "sparse"}, "size: kind must be"),
                 ((model_laws(), 0), {}, "size: level must be from 1"),
                 ((model_laws(), [2, 3]), {"kind": "product"}, "size: n must be one integer or 3")]
        for args, kw, message in cases:
            with self.assertRaisesRegex(ValueError, message):
                grids.size(*args, **kw)
        # A grid too large for memory is refused by the default limit before
        # anything is allocated (80 GB of nodes and weights).
        with self.assertRaisesRegex(ValueError, "product: the grid has up to 1000000000 rows, 8\\d{4}\\.\\d MB .*"
                                    "max_nodes is 268435456"):
            grids.product([grids.norm()] * 9, 10)
        for bad in (0, -1, 2.5):
            with self.assertRaises(ValueError):
                grids.smolyak(model_laws(), 2, max_nodes=bad)

    def test_expect_budget_and_workspace(self):
        # A jump: the budget runs out; a budget below the next step's nodes
        # ends the run before that step. With room for the uniform's last
        # nested level (255 nodes) the jump's tail beyond it is what no
        # budget removes: the levels end the run. The workspace is the size
        # query's.
        laws = [grids.uniform(), grids.norm()]
        jump = lambda x: (x[:, 0] > 0.5).astype(float)  # noqa: E731
        for budget, reason, says in ((50, "budget", "the budget of 50 evaluations ran out"),
                                     (2000, "levels", "the rules have no further level")):
            with self.assertWarnsRegex(grids.GridWarning, "expect: not converged: " + says):
                r = grids.expect(jump, laws, rtol=1e-12, max_evaluations=budget)
            self.assertEqual(r.reason, reason)
            self.assertLessEqual(r.evaluations, budget)
            self.assertFalse(r.converged)
        self.assertGreater(grids.expect_bytes(laws, max_evaluations=2000), grids.expect_bytes(laws, max_evaluations=50))
        for bad, kind in ((0, ValueError), (2.5, ValueError), (True, TypeError)):
            with self.assertRaises(kind):
                grids.expect(jump, laws, max_evaluations=bad)


@unittest.skipIf(numpy is None, "numpy is needed")
class Expect(unittest.TestCase):
    def test_smooth_and_entire(self):
        cases = [
            # E[1/(1 + U1 + U2)] = 3 log 3 - 4 log 2
            ([grids.uniform(), grids.uniform()], lambda x: 1.0 / (1.0 + x[:, 0] + x[:, 1]),
             3 * math.log(3) - 4 * math.log(2), 1e-10),
            # E[exp(X/2 + G/4)], X ~ N(1, 4), G ~ Gamma(2): e / 0.75^2
            ([grids.norm(1.0, 2.0), grids.gamma(2.0)], lambda x: numpy.exp(0.5 * x[:, 0] + 0.25 * x[:, 1]),
             math.e / 0.5625, 1e-12),
            # one law: E[cos X] = exp(-1/2), raising n of the Gauss rule
            (grids.norm(), lambda x: numpy.cos(x[:, 0]), math.exp(-0.5), 1e-14),
        ]
        for laws, f, exact, rtol in cases:
            options = [dict(), dict(rule="gauss"), dict(rule="gauss", adaptive=False)]
            if any(law.kind == "norm" for law in ([laws] if isinstance(laws, grids.Law) else laws)):
                # The normal's nested sequence (Genz-Keister) ends at 35 nodes,
                # short of these tolerances: said so below, not converged.
                options = options[1:]
            if rtol < 1e-13:  # near the rounding the adaptive sum of surpluses can see: the Gauss levels alone
                options = options[-1:]
            for kwargs in options:
                with warnings.catch_warnings():
                    warnings.simplefilter("error")
                    r = grids.expect(f, laws, rtol=rtol, **kwargs)
                self.assertLessEqual(abs(r.value - exact), 10 * rtol * abs(exact), kwargs)
                self.assertLessEqual(r.error, rtol * abs(r.value))
                self.assertTrue(r.converged)
                self.assertEqual(r.reason, "converged")
                self.assertLessEqual(r.f_min, r.value)
                self.assertLessEqual(r.value, r.f_max)

    def test_normal_with_a_covariance(self):
        # E[X1 X2] = cov12 + m1 m2; E[exp(X1 + X2)] = exp(m1 + m2 + (1 + 1 + 2)/2)
        # for a rank-1 cov; the rank-0 cov is the point mass at mean.
        seen = []

        def f(x):
            seen.append(x.copy())
            return x[:, 0] * x[:, 1]

        r = grids.expect(f, mean=[1.0, 2.0], cov=[[4.0, 1.2], [1.2, 2.0]], rtol=1e-12)
        self.assertTrue(r.converged)
        self.assertLess(abs(r.value - 3.2), 1e-12 * 3.2)
        z = numpy.concatenate(seen)  # the library's move, the grids' bits
        grid = grids.mvnorm([1.0, 2.0], [[4.0, 1.2], [1.2, 2.0]], n=1)
        self.assertEqual(z[0].tobytes(), grid.nodes[0].tobytes())
        r = grids.expect(lambda x: numpy.exp(x[:, 0] + x[:, 1]), mean=[1.0, 2.0], cov=[[1.0, 1.0], [1.0, 1.0]],
                         allow_singular=True, rtol=1e-12, rule="gauss", adaptive=False)
        self.assertTrue(r.converged)
        self.assertLess(abs(r.value - math.exp(5.0)), 1e-11 * math.exp(5.0))
        r = grids.expect(lambda x: x[:, 0] * x[:, 1], mean=[1.0, 2.0], cov=numpy.zeros((2, 2)), allow_singular=True,
                         rule="gauss", adaptive=False)
        self.assertTrue(r.converged)
        self.assertEqual((r.f_min, r.f_max), (2.0, 2.0))
        with self.assertRaisesRegex(ValueError, "not positive definite"):
            grids.expect(f, mean=[0.0, 0.0], cov=[[1.0, 1.0], [1.0, 1.0]])
        with self.assertRaisesRegex(TypeError, "give either laws or mean and cov"):
            grids.expect(f, [grids.norm()], mean=[0.0], cov=[[1.0]])

    def test_the_end_of_the_nested_levels_is_said_so(self):
        with self.assertWarnsRegex(grids.GridWarning, "the rules have no further level"):
            r = grids.expect(lambda x: numpy.exp(0.5 * x[:, 0] + 0.25 * x[:, 1]), [grids.norm(1.0, 2.0), grids.gamma(2.0)],
                             rtol=1e-12)
        self.assertEqual((r.reason, r.converged), ("levels", False))
        self.assertGreater(r.error, abs(r.value - math.e / 0.5625))  # the estimate is honest about it

    def test_unresolved_is_said_so(self):
        # Two normals and the indicator of X1 + X2 > 0 (value 1/2): every
        # rule and refinement ends unconverged and says why.
        f = lambda x: (x[:, 0] + x[:, 1] > 0.0).astype(float)  # noqa: E731
        for rule in ("nested", "gauss"):
            for adaptive in (True, False):
                with self.assertWarnsRegex(grids.GridWarning, "expect: not converged: "):
                    r = grids.expect(f, [grids.norm()] * 2, rtol=1e-8, rule=rule, adaptive=adaptive,
                                     max_evaluations=4000)
                self.assertFalse(r.converged, (rule, adaptive))
                self.assertIn(r.reason, ("budget", "levels", "outside"))
                self.assertEqual((r.f_min, r.f_max), (0.0, 1.0))
        # The Gauss sparse grids' negative weights take the estimate out of
        # [0, 1]; the warning says so beside the budget.
        with self.assertWarnsRegex(grids.GridWarning, r"budget of 20000 evaluations ran out .*; the estimate "
                                   r"-0\.55\d* lies outside the range \[0\.0, 1\.0\] .* grids\.qmc_expect"):
            r = grids.expect(f, [grids.norm()] * 2, rule="gauss", adaptive=False, max_evaluations=20000)
        self.assertLess(r.value, 0.0)

    def test_interrupt_arrives_as_an_interrupt(self):
        # SIGINT while the library runs between two calls of f (a timer
        # started by the first call; an adaptive run in ten dimensions with
        # a cheap f spends its time in the library), and SIGINT inside f: each a KeyboardInterrupt,
        # and f not called again after it.
        import signal
        import threading
        calls = []

        def slow_library(x):
            if not calls:
                threading.Timer(0.05, os.kill, (os.getpid(), signal.SIGINT)).start()
            calls.append(x.shape[0])
            return (x[:, 0] > 0.3).astype(float)

        with self.assertRaises(KeyboardInterrupt):
            grids.expect(slow_library, [grids.norm()] * 10, rtol=0.0, max_evaluations=10 ** 6)
        self.assertLess(len(calls), 10000)  # of about 12000 calls, most of the time in the library
        after = len(calls)

        reached = []

        def interrupted(x):
            calls.append(x.shape[0])
            signal.raise_signal(signal.SIGINT)
            reached.append(True)  # a long f is interrupted where it is, not after it
            return x[:, 0]

        with self.assertRaises(KeyboardInterrupt):
            grids.expect(interrupted, [grids.norm()] * 2)
        self.assertEqual(len(calls), after + 1)
        self.assertEqual(reached, [])
        self.assertIs(signal.getsignal(signal.SIGINT), signal.default_int_handler)

    def test_errors(self):
        class Mine(Exception):
            pass
        raised = Mine("from f")

        def boom(x):
            raise raised
        with self.assertRaises(Mine) as caught:
            grids.expect(boom, grids.norm())
        self.assertIs(caught.exception, raised)
        with self.assertRaisesRegex(ValueError, "one per row"):
            grids.expect(lambda x: 1.0, grids.norm())
        with self.assertRaises(ValueError):
            grids.expect(lambda x: x[:, 0], grids.norm(), rtol=-1.0)
        with self.assertRaises(ValueError):
            grids.beta(0.0, 1.0)
        with self.assertRaises(ValueError):
            grids.norm(scale=0.0)
        with self.assertRaisesRegex(ValueError, "smolyak: level must be a whole number, got 2.5"):
            grids.smolyak([grids.norm()], 2.5)
        with self.assertRaisesRegex(TypeError, "smolyak: level must be an integer"):
            grids.smolyak([grids.norm()], "2")
        with self.assertRaises(ValueError):
            grids.smolyak([grids.norm()] * 2, [1, 2, 3])
        with self.assertRaises(ValueError):
            grids.product([grids.norm()] * 3, 5000)  # 1.25e11 nodes

    def test_laws_refused_naming_the_law_parameter_and_value(self):
        cases = [(lambda: grids.smolyak([grids.Law("foo")], 2), "smolyak: unknown law 'foo'"),
                 (lambda: grids.beta(1e-17, 1.0), "beta: a .* got 1e-17"),
                 (lambda: grids.gamma(1e-17), "gamma: a .* got 1e-17"),
                 (lambda: grids.chi2(1e-17), "chi2: df .* got 1e-17"),
                 (lambda: grids.smolyak([grids.Law("beta", 2.0, 1e-17)], 2), "beta: b .* got 1e-17"),
                 (lambda: grids.uniform(1e308, 1e308), "uniform: the upper end"),
                 (lambda: grids.product([grids.uniform(), grids.norm(0.0, 1e307)], [2, 100]),
                  r"product: law 1, norm\(loc=0.0, scale=1e\+307\), has nodes beyond the double range"),
                 (lambda: grids.mvnorm([0.0, math.nan], numpy.eye(2), level=2), r"mvnorm: mean\[1\] must be finite"),
                 (lambda: grids.expect(lambda x: (x[:, 0] > 0.3) * 1.0, [grids.norm(), grids.expon(scale=1e306)],
                                       rtol=0.0, rule="gauss", adaptive=False, max_evaluations=10 ** 6),
                  r"expect: law 1, expon\(loc=0.0, scale=1e\+306\), has nodes beyond the double range"),
                 (lambda: grids.expect(math.cos, grids.norm(), rule="newton"), "expect: rule must be"),
                 (lambda: grids.expect(math.cos, [grids.norm()] * 2, dimension_weights=[1.0, 2.0]),
                  "dimension_weights are for isotropic refinement"),
                 (lambda: grids.expect(math.cos, [grids.norm()] * 2, adaptive=False, dimension_weights=[1.0, 0.0]),
                  r"dimension_weights\[1\] must be finite and greater than 0, got 0.0")]
        for make, message in cases:
            with self.assertRaisesRegex(ValueError, message):
                make()
        self.assertEqual(grids.beta(1e-16, 1.0).a, 1e-16)  # a - 1 still above -1
        self.assertEqual(grids.smolyak([grids.norm()], 3.0).weights.shape, (3,))


if __name__ == "__main__":
    unittest.main()
