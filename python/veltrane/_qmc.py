"""Randomised quasi-Monte Carlo for the integrands a grid cannot resolve:
jumps, kinks, an integrable singularity, a high dimension.

The method. R independent scrambled Sobol' sequences (scipy.stats.qmc.Sobol,
Owen-scrambled, one SeedSequence child each) in [0, 1)^d. Sobol' points of
b bits are multiples of 2^-b; each is moved by half a cell, u + 2^-(b+1),
into the open cube, so that no inverse CDF meets 0 or 1. Dimension k's u is
mapped to X_k by its law's inverse CDF (scipy.stats' ppf with the law's
parameters, loc and scale); for N(mean, cov) the standard normals
z = Phi^-1(u) of the factor's rank are moved by the library
(veltrane_xgrid_mvnorm, or veltrane_xgrid_mvnorm_singular), the same
x = mean + C z as the grids'.

Each stage doubles every sequence's points (2^m, then 2^m more: every
stage is a power of two, where scrambled Sobol' nets keep their balance),
so every evaluation is kept. Sequence r's estimate Q_r is the mean of its
values (math.fsum: correctly rounded, the same bits on every machine);
the result is the mean of the R estimates and its error the half-width of
the 99 % Student interval, t_(0.995, R-1) s / sqrt(R), s the estimates'
standard deviation. These R estimates are independent and unbiased, so the
interval is honest without any assumption on f beyond a finite variance;
it shrinks like n^(-1) to n^(-3/2) for smooth f and still like n^(-1/2)
for any f of finite variance. A stage whose error is at most
max(atol, rtol |Q|) ends the run; max_evaluations that would be passed
ends it unconverged, with a GridWarning.
"""

import math
import warnings
from typing import NamedTuple

from . import _modules

numpy = _modules.numpy_for(__name__)

from . import _evaluation
from ._normal import normal_move

__all__ = ["qmc_expect", "QMCExpectation"]


class QMCExpectation(NamedTuple):
    """value: the mean of the randomisations' estimates; error: the half
    width of its 99 % Student interval; standard_error: s / sqrt(R);
    points: the points of each randomisation; randomizations: R;
    evaluations: points * R; converged: error <= max(atol, rtol |value|)."""
    value: float
    error: float
    standard_error: float
    points: int
    randomizations: int
    evaluations: int
    converged: bool


def _whole(v, caller, name, low):
    if isinstance(v, bool) or not isinstance(v, (int, numpy.integer)) or v < low:
        raise ValueError("%s: %s must be a whole number of %d or more, got %r" % (caller, name, low, v))
    return int(v)


def _inverse_cdfs(laws):
    """For each Law, u -> X by scipy.stats' ppf in the law's parameters."""
    from scipy import stats
    maps = []
    for law in laws:
        if law.kind == "beta":
            maps.append(lambda u, l=law: stats.beta.ppf(u, l.a, l.b, loc=l.loc, scale=l.scale))
        elif law.kind == "gamma":
            maps.append(lambda u, l=law: stats.gamma.ppf(u, l.a, loc=l.loc, scale=l.scale))
        elif law.kind == "chi2":
            maps.append(lambda u, l=law: stats.chi2.ppf(u, l.a, loc=l.loc, scale=l.scale))
        else:
            maps.append(lambda u, l=law, s=getattr(stats, law.kind): s.ppf(u, loc=l.loc, scale=l.scale))
    return maps


def qmc_expect(f, laws=None, rtol=1e-3, atol=0.0, randomizations=16, points=256, max_evaluations=2 ** 20,
               seed=None, mean=None, cov=None, allow_singular=False, executor=None, batch_size=None, progress=False):
    """E[f(X)] by randomised quasi-Monte Carlo, with an error from
    independent randomisations: for integrands a grid cannot resolve
    (a jump, a kink, a singularity), where expect says it did not converge.

    X has the independent laws (grids.beta(...), ...), or is N(mean, cov)
    (give mean and cov instead of laws; allow_singular as in mvnorm).
    randomizations independent scrambled Sobol' sequences start with points
    points each (a power of 2) and double until the error, the half width
    of the 99 % Student interval of their mean, is at most
    max(atol, rtol |E|), or until max_evaluations would be passed (then a
    GridWarning, and converged False).  f, executor, batch_size and
    progress as in expect.  seed (an int, or None for fresh entropy) fixes
    the randomisations, and with it every bit of the result.
    Returns QMCExpectation(value, error, standard_error, points,
    randomizations, evaluations, converged)."""
    from scipy.stats import qmc, t as student
    from . import grids
    caller = "qmc_expect"
    if (laws is None) == (mean is None):
        raise TypeError("%s: give either laws or mean and cov (N(mean, cov))" % caller)
    rtol, atol = grids._real(rtol, caller, "rtol"), grids._real(atol, caller, "atol")
    if rtol < 0.0 or atol < 0.0:
        raise ValueError("%s: rtol and atol must be 0 or more, got %r and %r" % (caller, rtol, atol))
    r_count = _whole(randomizations, caller, "randomizations", 2)
    n = _whole(points, caller, "points", 1)
    if n & (n - 1):
        raise ValueError("%s: points must be a power of 2 (Sobol' nets are balanced there), got %d" % (caller, n))
    limit = _whole(max_evaluations, caller, "max_evaluations", r_count * n)
    if laws is not None:
        grids._laws(laws, caller)  # checks each law as its constructor does
        laws = [laws] if isinstance(laws, grids.Law) else list(laws)
        dims, maps, move = len(laws), _inverse_cdfs(laws), None
    else:
        from scipy.stats import norm
        dims, to_x = normal_move(mean, cov, allow_singular, caller)
        move = lambda u: to_x(norm.ppf(u[:, :dims]))  # noqa: E731
        maps = None
    evaluate = _evaluation.Evaluator(f, caller, executor, batch_size)
    report = _evaluation.Progress(progress, caller, total=None, unit="stage")
    children = numpy.random.SeedSequence(seed).spawn(r_count)
    engines = [qmc.Sobol(max(dims, 1), scramble=True, seed=numpy.random.default_rng(c)) for c in children]
    half_cell = math.ldexp(1.0, -(engines[0].bits + 1))
    sums = [[] for _ in range(r_count)]  # each sequence's partial sums, stage by stage (fsum'd at the end)
    quantile = float(student.ppf(0.995, r_count - 1))
    stage, total, new = 0, 0, n
    try:
        while True:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", UserWarning)  # the balance warning: every stage is a power of 2
                u = numpy.concatenate([e.random(new) for e in engines]) + half_cell
            if maps is not None:
                x = numpy.empty((u.shape[0], dims))
                for k, m in enumerate(maps):
                    x[:, k] = m(u[:, k])
            else:
                x = move(u)
            values = evaluate(x, offset=total * r_count)
            for r in range(r_count):
                sums[r].append(math.fsum(values[r * new:(r + 1) * new]))
            total += new
            stage += 1
            estimates = [math.fsum(s) / total for s in sums]
            value = math.fsum(estimates) / r_count
            spread = math.sqrt(math.fsum((q - value) ** 2 for q in estimates) / (r_count - 1))
            standard_error = spread / math.sqrt(r_count)
            error = quantile * standard_error
            report.step(stage, evaluate.evaluations, value, error)
            converged = error <= max(atol, rtol * abs(value))
            if converged or 2 * total * r_count > limit:
                break
            new = total
    finally:
        report.close()
    if not converged:
        warnings.warn("%s: the 99 %% interval's half width %g is above max(atol=%g, rtol=%g |E|) after %d "
                      "evaluations (max_evaluations %d)" % (caller, error, atol, rtol, total * r_count, limit),
                      grids.GridWarning, stacklevel=2)
    return QMCExpectation(value, error, standard_error, total, r_count, total * r_count, converged)
