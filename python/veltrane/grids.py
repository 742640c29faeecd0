"""Expectations in several dimensions: product rules, Smolyak sparse grids,
the multivariate normal, and expectations raised to a tolerance.

The laws of the dimensions, in scipy.stats' parameters (X = loc + scale * Y):

    beta(a, b, loc=0, scale=1)    gamma(a, loc=0, scale=1)    norm(loc=0, scale=1)
    uniform(loc=0, scale=1)       expon(loc=0, scale=1)       chi2(df, loc=0, scale=1)

The grids, each a Grid(nodes, weights): nodes an (N, d) array, one row per
node, weights N values summing to 1 (a sparse grid's weights may be
negative):

    product(laws, n)              the tensor product, n[k] nodes in dimension k
    smolyak(laws, level)          the Heiss-Winschel sparse grid of level L (or
                                  a level per dimension), exact for every
                                  polynomial of total degree <= 2L - 1
    smolyak(laws, level, rule="nested")   over each law's nested rules: level
                                  L's nodes contain level L - 1's
    mvnorm(mean, cov, level=..)   N(mean, cov) through the Cholesky factor of
    mvnorm(mean, cov, n=..)       cov, sparse (level) or product (n nodes each)

    size(laws, level, kind="smolyak")   before building: GridSize(rows, array_bytes,
    size(laws, n, kind="product")       work_bytes, bytes), the rows at most and the
                                  memory the build takes

product and smolyak refuse a grid of more than max_nodes rows (by default
2**28, which every grid whose arrays fit in 4 GiB stays under) before
allocating anything, naming its size and bytes.

    expect(f, laws, rtol=1e-10, atol=0.0, rule="nested", adaptive=True,
           max_evaluations=None, executor=None, progress=False)
        E[f(X)]: f takes the (N, d) array of a step's new nodes and returns
        N values, once per distinct node of the run; nested rules and
        dimension-adaptive refinement by default.  Returns
        Expectation(value, error, converged, evaluations, f_min, f_max,
        level, steps, reason), and a GridWarning saying why when it did not
        converge.  executor= sends batches of nodes to any
        concurrent.futures.Executor (a process pool, a Dask cluster), with
        the serial run's bits.
    qmc_expect(f, laws, rtol=1e-3, ...)
        randomised quasi-Monte Carlo with a 99 % interval from independent
        randomisations, for integrands no grid resolves.

All of it is the library's (veltrane_grids.h, which documents the
construction, the node order and how equal nodes merge); the bits are the
C interface's, the same as from C++ and R.
"""

import ctypes
import math
from typing import NamedTuple

from . import _modules

numpy = _modules.numpy_for(__name__)

from . import _checks
from ._loader import library
from ._qmc import QMCExpectation, qmc_expect

__all__ = ["beta", "gamma", "norm", "uniform", "expon", "chi2", "Law", "Grid", "Expectation", "GridWarning",
           "GridSize", "size", "product", "smolyak", "mvnorm", "expect", "expect_bytes", "qmc_expect",
           "QMCExpectation"]


def __dir__():
    return _modules.public_dir(globals())


# veltrane_grids.h
_LAW_KINDS = {"beta": 1, "gamma": 2, "norm": 3, "uniform": 4, "expon": 5, "chi2": 6}
_PRODUCT, _SMOLYAK = 1, 2
_SMOLYAK_NESTED = 3
_RULES = {"gauss": _SMOLYAK, "nested": _SMOLYAK_NESTED}
_OK, _BADLAW = 0, 18
_MAX_DIMENSION = 64
_MAX_COUNT = 100000
# Rows above 2**28 take at least 2**28 * (d + 1) * 8 >= 2**32 bytes of nodes
# and weights: every grid that fits in 4 GiB is under the default.
MAX_NODES = 2 ** 28


class Law(NamedTuple):
    """One dimension's law: its name, shapes a and b, loc and scale."""
    kind: str
    a: float = 0.0
    b: float = 0.0
    loc: float = 0.0
    scale: float = 1.0


class Grid(NamedTuple):
    """nodes: (N, d) float64 array; weights: N float64 values."""
    nodes: numpy.ndarray
    weights: numpy.ndarray

    def expect(self, f):
        """sum of weights[i] * f(nodes)[i], f vectorised over the rows: it
        returns one value per row, an (N, 1) column of them, or a scalar."""
        values = numpy.asarray(f(self.nodes), dtype=numpy.float64)
        count = self.weights.shape[0]
        if values.shape == (count, 1):
            values = values[:, 0]  # as a column it would broadcast against the N weights into N*N terms
        if values.shape not in ((count,), ()):
            raise ValueError("expect: f must give one value per row: %d values for the nodes of shape %s, "
                             "got shape %s" % (count, self.nodes.shape, values.shape))
        # numpy.sum adds in one fixed order on every CPU; numpy.dot hands the
        # sum to whatever BLAS is installed, whose kernels differ by CPU.
        return float(numpy.sum(self.weights * values))


class GridSize(NamedTuple):
    """What a build takes: rows, the library's count bound (the term nodes
    before equal nodes merge, so the rows at most; len(weights) <= rows);
    array_bytes, the nodes and weights allocated at that bound,
    rows * (d + 1) * 8; work_bytes, the workspace as allocated (rounded up
    to whole doubles); bytes, their sum."""
    rows: int
    array_bytes: int
    work_bytes: int
    bytes: int


class GridWarning(RuntimeWarning):
    """The expectation reached its last level without agreement."""


class _CLaw(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("a", ctypes.c_double), ("b", ctypes.c_double), ("loc", ctypes.c_double),
                ("scale", ctypes.c_double)]


_FUNCTION = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_size_t,
                             ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double))
_SIZE_P = ctypes.POINTER(ctypes.c_size_t)
_DOUBLE_P = ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {
    "veltrane_xgrid_size": (ctypes.c_size_t, ctypes.POINTER(_CLaw), _SIZE_P, ctypes.c_int, _SIZE_P, _SIZE_P),
    "veltrane_xgrid": (ctypes.c_size_t, ctypes.POINTER(_CLaw), _SIZE_P, ctypes.c_int, _DOUBLE_P, _DOUBLE_P,
                       ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t, _SIZE_P),
    "veltrane_xgrid_mvnorm": (ctypes.c_size_t, _DOUBLE_P, _DOUBLE_P, _DOUBLE_P, ctypes.c_size_t, _DOUBLE_P),
    "veltrane_xgrid_mvnorm_singular": (ctypes.c_size_t, _DOUBLE_P, _DOUBLE_P, _DOUBLE_P, _SIZE_P, ctypes.c_size_t,
                                       _DOUBLE_P),
    "veltrane_strerror": (ctypes.c_int,),
}
_functions = {}


def _c(name):
    function = _functions.get(name)
    if function is None:
        function = getattr(library().handle, name)
        function.argtypes = _SIGNATURES[name]
        function.restype = ctypes.c_char_p if name == "veltrane_strerror" else ctypes.c_int
        _functions[name] = function
    return function


def _raise(status, caller):
    if status != _OK:
        raise ValueError("%s: %s" % (caller, _c("veltrane_strerror")(status).decode()))


# ---------------------------------------------------------------- laws

def _real(v, caller, name):
    value = _checks.real(v, caller, name)
    if not math.isfinite(value):
        raise ValueError("%s: %s must be finite, got %r" % (caller, name, v))
    return value


def _positive(v, caller, name):
    value = _real(v, caller, name)
    if not value > 0.0:
        raise ValueError("%s: %s must be greater than 0, got %r" % (caller, name, v))
    return value


def _shape(v, caller, name, exponent):
    """A shape above 0 whose rule exponent, exponent(value) as the library
    forms it, stays above -1 (a shape below about 5.6e-17 rounds it to -1)."""
    value = _positive(v, caller, name)
    if not exponent(value) > -1.0:
        raise ValueError("%s: %s must be large enough that the rule's exponent stays above -1 in double "
                         "precision (at least about 5.6e-17), got %r" % (caller, name, v))
    return value


def _law(kind, caller, a=0.0, b=0.0, loc=0.0, scale=1.0):
    loc, scale = _real(loc, caller, "loc"), _positive(scale, caller, "scale")
    if kind in ("beta", "uniform") and not math.isfinite(loc + scale):
        raise ValueError("%s: the upper end loc + scale must be finite, got loc=%r, scale=%r" % (caller, loc, scale))
    return Law(kind, a, b, loc, scale)


def beta(a, b, loc=0.0, scale=1.0):
    """Beta(a, b) on [loc, loc + scale] (a == b: the exactly symmetric rule)."""
    return _law("beta", "beta", _shape(a, "beta", "a", lambda v: v - 1.0), _shape(b, "beta", "b", lambda v: v - 1.0),
                loc, scale)


def gamma(a, loc=0.0, scale=1.0):
    """Gamma of shape a and the given scale, shifted by loc."""
    return _law("gamma", "gamma", _shape(a, "gamma", "a", lambda v: v - 1.0), 0.0, loc, scale)


def norm(loc=0.0, scale=1.0):
    """The normal law N(loc, scale^2)."""
    return _law("norm", "norm", 0.0, 0.0, loc, scale)


def uniform(loc=0.0, scale=1.0):
    """The uniform law on [loc, loc + scale]."""
    return _law("uniform", "uniform", 0.0, 0.0, loc, scale)


def expon(loc=0.0, scale=1.0):
    """The exponential law of mean scale, shifted by loc."""
    return _law("expon", "expon", 0.0, 0.0, loc, scale)


def chi2(df, loc=0.0, scale=1.0):
    """The chi-squared law of df degrees of freedom (gamma(df/2) times 2)."""
    return _law("chi2", "chi2", _shape(df, "chi2", "df", lambda v: v / 2.0 - 1.0), 0.0, loc, scale)


# Each kind's constructor, which checks a Law built by hand as it checks its
# own arguments.
_CONSTRUCTORS = {"beta": lambda l: beta(l.a, l.b, l.loc, l.scale), "gamma": lambda l: gamma(l.a, l.loc, l.scale),
                 "norm": lambda l: norm(l.loc, l.scale), "uniform": lambda l: uniform(l.loc, l.scale),
                 "expon": lambda l: expon(l.loc, l.scale), "chi2": lambda l: chi2(l.a, l.loc, l.scale)}


def _laws(laws, caller):
    """The laws as a ctypes array; one Law stands for one dimension."""
    if isinstance(laws, Law):
        laws = [laws]
    laws = list(laws)
    if not 1 <= len(laws) <= _MAX_DIMENSION:
        raise ValueError("%s: between 1 and %d laws are needed, got %d" % (caller, _MAX_DIMENSION, len(laws)))
    for law in laws:
        if not isinstance(law, Law):
            raise TypeError("%s: each law must be a grids.Law (grids.beta(...), ...), not %s"
                            % (caller, type(law).__name__))
        if law.kind not in _CONSTRUCTORS:
            raise ValueError("%s: unknown law %r (one of %s)" % (caller, law.kind, ", ".join(_CONSTRUCTORS)))
        _CONSTRUCTORS[law.kind](law)
    array = (_CLaw * len(laws))()
    for k, law in enumerate(laws):
        array[k] = _CLaw(_LAW_KINDS[law.kind], law.a, law.b, law.loc, law.scale)
    return array


def _levels(v, d, caller, name):
    """One count for every dimension, or a sequence of d counts, each a
    whole number as _checks.count takes it, from 1 to the largest rule."""
    if isinstance(v, (list, tuple)) or isinstance(v, numpy.ndarray) and v.ndim > 0:
        v = list(v)
        if len(v) != d:
            raise ValueError("%s: %s must be one integer or %d of them, got %d" % (caller, name, d, len(v)))
        counts = [_checks.count(x, caller, name) for x in v]
    else:
        counts = [_checks.count(v, caller, name)] * d
    for x in counts:
        if not 1 <= x <= _MAX_COUNT:
            raise ValueError("%s: %s must be from 1 to %d, got %d" % (caller, name, _MAX_COUNT, x))
    return (ctypes.c_size_t * d)(*counts)


# ---------------------------------------------------------------- grids

def _overflowing_law(laws, levels, caller):
    """After the checks before a build passed, VELTRANE_EBADLAW from it
    means a law's farthest node overflows; that node is in the law's
    largest rule, so the law is found by building that rule alone."""
    for k in range(len(laws)):
        try:
            _build((_CLaw * 1)(laws[k]), (ctypes.c_size_t * 1)(levels[k]), _PRODUCT, caller, alone=True)
        except ValueError:
            law = laws[k]
            name = next(key for key, code in _LAW_KINDS.items() if code == law.kind)
            raise ValueError("%s: law %d, %s(loc=%r, scale=%r), has nodes beyond the double range at %d nodes"
                             % (caller, k, name, law.loc, law.scale, levels[k])) from None


def _work_doubles(work):
    return work // 8 + 1  # float64 scratch: aligned for double, never empty


def _size(laws, levels, kind, caller):
    d = len(laws)
    bound, work = ctypes.c_size_t(), ctypes.c_size_t()
    _raise(_c("veltrane_xgrid_size")(d, laws, levels, kind, ctypes.byref(bound), ctypes.byref(work)), caller)
    rows, work_bytes = bound.value, _work_doubles(work.value) * 8
    array_bytes = rows * (d + 1) * 8
    return GridSize(rows, array_bytes, work_bytes, array_bytes + work_bytes)


def _max_nodes(v, caller):
    if v is None:
        return None
    value = _checks.count(v, caller, "max_nodes")
    if value < 1:
        raise ValueError("%s: max_nodes must be 1 or more, got %d" % (caller, value))
    return value


def _limit(rows, nbytes, what, max_nodes, caller):
    if max_nodes is not None and rows > max_nodes:
        raise ValueError("%s: the grid has up to %d rows, %.1f MB (%s); max_nodes is %d"
                         % (caller, rows, nbytes / 1e6, what, max_nodes))


def _build(laws, levels, kind, caller, alone=False, max_nodes=None):
    d = len(laws)
    need = _size(laws, levels, kind, caller)
    _limit(need.rows, need.bytes, "nodes, weights and workspace", max_nodes, caller)
    nodes = numpy.empty((need.rows, d), dtype=numpy.float64)
    weights = numpy.empty(need.rows, dtype=numpy.float64)
    scratch = numpy.empty(need.work_bytes // 8, dtype=numpy.float64)
    count = ctypes.c_size_t()
    status = _c("veltrane_xgrid")(d, laws, levels, kind, nodes.ctypes.data_as(_DOUBLE_P),
                                  weights.ctypes.data_as(_DOUBLE_P), need.rows,
                                  scratch.ctypes.data_as(ctypes.c_void_p), scratch.nbytes, ctypes.byref(count))
    if status == _BADLAW and not alone:
        _overflowing_law(laws, levels, caller)
    _raise(status, caller)
    # Shrunk in place to the rows written (realloc: no second copy of the
    # grid, whose arrays were allocated at the count bound).
    del scratch
    n = count.value
    nodes.resize((n, d), refcheck=False)
    weights.resize(n, refcheck=False)
    return Grid(nodes, weights)


_KINDS = {"product": (_PRODUCT, "n"), "smolyak": (_SMOLYAK, "level"), "nested": (_SMOLYAK_NESTED, "level")}


def size(laws, level, kind="smolyak"):
    """GridSize(rows, array_bytes, work_bytes, bytes) of smolyak(laws, level)
    (kind="smolyak"), smolyak(laws, level, rule="nested") (kind="nested") or
    product(laws, level) (kind="product"), from the
    library's size query alone: nothing is built or allocated.  A grid
    whose count bound exceeds 2**32 - 1 is refused (ValueError) at once."""
    if kind not in _KINDS:
        raise ValueError("size: kind must be \"smolyak\", \"nested\" or \"product\", got %r" % (kind,))
    code, name = _KINDS[kind]
    claws = _laws(laws, "size")
    return _size(claws, _levels(level, len(claws), "size", name), code, "size")


def product(laws, n, max_nodes=MAX_NODES):
    """The product of the Gauss rules of the laws, n[k] nodes in dimension k
    (one integer: the same n everywhere).  Rows in lexicographic order.
    More than max_nodes rows (None: no limit) are refused before anything
    is allocated."""
    claws = _laws(laws, "product")
    limit = _max_nodes(max_nodes, "product")
    return _build(claws, _levels(n, len(claws), "product", "n"), _PRODUCT, "product", max_nodes=limit)


def smolyak(laws, level, max_nodes=MAX_NODES, rule="gauss"):
    """The Smolyak sparse grid of the laws at level L (an integer, or one per
    dimension for an anisotropic grid), from the Gauss rules with l nodes at
    level l (rule="gauss"): exact for total degree <= 2L - 1.  rule="nested"
    takes each law's nested sequence instead (Genz-Keister for norm, Gauss-
    Patterson for uniform, Fejer points for beta, weighted Leja points for
    gamma, expon and chi2): level L's nodes contain level L - 1's, for more
    nodes at a level.
    Weights may be negative.  A grid of up to more than max_nodes rows
    (None: no limit) is refused before anything is allocated."""
    if rule not in _RULES:
        raise ValueError("smolyak: rule must be \"gauss\" or \"nested\", got %r" % (rule,))
    claws = _laws(laws, "smolyak")
    limit = _max_nodes(max_nodes, "smolyak")
    return _build(claws, _levels(level, len(claws), "smolyak", "level"), _RULES[rule], "smolyak", max_nodes=limit)


def mvnorm(mean, cov, level=None, n=None, allow_singular=False):
    """The grid of N(mean, cov): the sparse grid of level L (level=) or the
    product of n nodes per dimension (n=) of standard normals, moved by the
    lower Cholesky factor C of cov, x = mean + C z.  cov must be exactly
    symmetric and positive definite.

    With allow_singular=True cov may be positive semi-definite of rank r:
    the grid is one of r standard normals (one level or n for all), moved by
    a d x r factor L of cov = L L^T from a pivoted Cholesky factorisation; a
    pivot not above d * eps * max(diag(cov)) counts as zero.  Rank 0 gives
    the single node mean."""
    mean = numpy.ascontiguousarray(mean, dtype=numpy.float64)
    cov = numpy.ascontiguousarray(cov, dtype=numpy.float64)
    if mean.ndim != 1 or cov.shape != (mean.size, mean.size):
        raise ValueError("mvnorm: mean must be a vector of d values and cov a d x d matrix, got shapes %s and %s"
                         % (mean.shape, cov.shape))
    if (level is None) == (n is None):
        raise TypeError("mvnorm: give exactly one of level (a sparse grid) and n (a product)")
    for j, m in enumerate(mean):
        if not math.isfinite(m):
            raise ValueError("mvnorm: mean[%d] must be finite, got %r" % (j, float(m)))
    d = mean.size
    if allow_singular:
        return _mvnorm_singular(mean, cov, level, n)
    laws = [norm()] * d
    grid = smolyak(laws, level) if n is None else product(laws, n)
    nodes = numpy.ascontiguousarray(grid.nodes)
    chol = numpy.empty((d, d), dtype=numpy.float64)
    _raise(_c("veltrane_xgrid_mvnorm")(d, mean.ctypes.data_as(_DOUBLE_P), cov.ctypes.data_as(_DOUBLE_P),
                                       chol.ctypes.data_as(_DOUBLE_P), nodes.shape[0],
                                       nodes.ctypes.data_as(_DOUBLE_P)), "mvnorm")
    return Grid(nodes, grid.weights)


def _mvnorm_singular(mean, cov, level, n):
    """mvnorm's allow_singular: the rank r from a call with no rows, then the
    grid of r standard normals widened in place to d values per row."""
    if numpy.ndim(level if n is None else n) != 0:
        raise TypeError("mvnorm: allow_singular takes one level (or n) for every dimension")
    d = mean.size
    factor = numpy.empty((d, d), dtype=numpy.float64)
    rank = ctypes.c_size_t(0)
    call = _c("veltrane_xgrid_mvnorm_singular")

    def widen(count, nodes):
        _raise(call(d, mean.ctypes.data_as(_DOUBLE_P), cov.ctypes.data_as(_DOUBLE_P),
                    factor.ctypes.data_as(_DOUBLE_P), ctypes.byref(rank), count,
                    None if nodes is None else nodes.ctypes.data_as(_DOUBLE_P)), "mvnorm")

    widen(0, None)
    r = rank.value
    if r == 0:
        weights = numpy.ones(1)
        z = numpy.empty((1, 0))
    else:
        laws = [norm()] * r
        grid = smolyak(laws, level) if n is None else product(laws, n)
        weights, z = grid.weights, grid.nodes
    # The rows of r values widen in place: z grown to count * d doubles
    # (realloc, no second copy of the grid), its first count * r the rows.
    count = z.shape[0]
    nodes = z
    nodes.resize(count * d, refcheck=False)
    widen(count, nodes)
    return Grid(nodes.reshape(count, d), weights)


# ---------------------------------------------------------------- expectations

# After everything above: _expect reads this module's helpers.
from ._expect import Expectation, expect, expect_bytes  # noqa: E402
