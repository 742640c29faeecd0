"""veltrane.grids.qmc_expect: randomised quasi-Monte Carlo whose 99 %
intervals hold the true value as often as they say, reproducible bits from
a seed, and N(mean, cov) through the library's factor."""

import concurrent.futures
import math
import unittest
import warnings

try:
    import numpy
    import scipy  # noqa: F401  (the inverse CDFs)
    from veltrane import grids
except ImportError:
    numpy = None


def phi(x):
    return 0.5 * math.erfc(-x / math.sqrt(2.0))


def indicator(x):
    return (x[:, 0] + x[:, 1] > 0.0).astype(float)


@unittest.skipIf(numpy is None, "numpy and scipy are needed")
class Honesty(unittest.TestCase):
    def test_intervals_cover_a_jump(self):
        # P(X1 + X2 > 0), X1 ~ N(0.3, 1), X2 ~ N(0, 2^2): Phi(0.3 / sqrt 5),
        # a jump no grid resolves. 40 seeds: a 99 % interval misses less than
        # once; more than 3 misses has probability below 1e-3.
        laws = [grids.norm(0.3, 1.0), grids.norm(0.0, 2.0)]
        truth = phi(0.3 / math.sqrt(5.0))
        misses, worst = 0, 0.0
        for seed in range(40):
            r = grids.qmc_expect(indicator, laws, rtol=3e-3, seed=seed)
            self.assertTrue(r.converged)
            misses += abs(r.value - truth) > r.error
            worst = max(worst, abs(r.value - truth) / r.error)
        self.assertLessEqual(misses, 3)
        self.assertLess(worst, 3.0)

    def test_singular_integrand_of_gamma_and_uniform(self):
        # E[sqrt(G) e^-U] = Gamma(1.2)/Gamma(0.7) (1 - 1/e), G ~ Gamma(0.7).
        truth = math.gamma(1.2) / math.gamma(0.7) * -math.expm1(-1.0)
        r = grids.qmc_expect(lambda x: numpy.sqrt(x[:, 0]) * numpy.exp(-x[:, 1]), [grids.gamma(0.7), grids.uniform()],
                             rtol=1e-5, seed=4)
        self.assertTrue(r.converged)
        self.assertLess(abs(r.value - truth), 3 * r.error)
        self.assertLess(r.error, 1e-5 * truth)
        self.assertEqual(r.evaluations, r.points * r.randomizations)
        from scipy import stats
        self.assertEqual(r.error, float(stats.t.ppf(0.995, r.randomizations - 1)) * r.standard_error)  # 99 %

    def test_normal_through_its_factor(self):
        cases = [([1.0, 2.0], [[4.0, 1.2], [1.2, 2.0]], False, 1.2 + 2.0),
                 ([1.0, 2.0], [[1.0, 1.0], [1.0, 1.0]], True, 1.0 + 2.0)]  # rank 1
        for mean, cov, singular, truth in cases:
            r = grids.qmc_expect(lambda x: x[:, 0] * x[:, 1], mean=mean, cov=cov, allow_singular=singular,
                                 rtol=1e-3, seed=3)
            self.assertLess(abs(r.value - truth), 3 * r.error, (mean, cov))
        with self.assertRaisesRegex(ValueError, "not positive definite"):
            grids.qmc_expect(indicator, mean=[0.0, 0.0], cov=[[1.0, 1.0], [1.0, 1.0]])


@unittest.skipIf(numpy is None, "numpy and scipy are needed")
class Reproducible(unittest.TestCase):
    def test_seed_fixes_the_bits_whatever_the_executor(self):
        laws = [grids.beta(2.0, 5.0), grids.norm(), grids.uniform()]
        f = lambda x: numpy.abs(x[:, 0] - 0.3) + x[:, 1] * x[:, 2]  # noqa: E731  (a kink)
        a = grids.qmc_expect(f, laws, rtol=1e-3, seed=11)
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            b = grids.qmc_expect(f, laws, rtol=1e-3, seed=11, executor=pool, batch_size=1000)
        self.assertEqual([float(v).hex() for v in a[:3]], [float(v).hex() for v in b[:3]])
        self.assertEqual(a[3:], b[3:])
        c = grids.qmc_expect(f, laws, rtol=1e-3, seed=12)
        self.assertNotEqual(a.value, c.value)

    def test_budget_and_refusals(self):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            r = grids.qmc_expect(indicator, [grids.norm()] * 2, rtol=1e-9, max_evaluations=2 ** 14, seed=1)
        self.assertFalse(r.converged)
        self.assertLessEqual(r.evaluations, 2 ** 14)
        self.assertTrue(any(issubclass(w.category, grids.GridWarning) for w in caught))
        refused = [(dict(points=100), ValueError, "points must be a power of 2"),
                   (dict(randomizations=1), ValueError, "randomizations must be a whole number of 2 or more"),
                   (dict(rtol=-1.0), ValueError, "rtol and atol must be 0 or more"),
                   (dict(mean=[0.0, 0.0], cov=numpy.eye(2)), TypeError, "give either laws or mean and cov")]
        for kwargs, kind, text in refused:
            with self.assertRaisesRegex(kind, text):
                grids.qmc_expect(indicator, [grids.norm()] * 2, **kwargs)
        with self.assertRaisesRegex(ValueError, r"f returned nan at node \d+"):
            with numpy.errstate(invalid="ignore"):
                grids.qmc_expect(lambda x: numpy.log(x[:, 0] - 0.5), [grids.uniform()], seed=1)
