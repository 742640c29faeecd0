"""The rules: one call of the library's by-value interface per rule.

Each function returns a Rule (nodes, weights) with the nodes ascending and
weights[..., i] the weight of nodes[..., i]; the fixed nodes of the Radau
and Lobatto rules are part of the result, as the interface stores them.

Every rule is one call of the library for the family of the library's
family table that the function names (_families).  What Python checks is what the
interface cannot say: the types (a count is
an integer and not a bool, an exponent a real number or an array of them),
and a count that a size_t cannot carry or that would have the package
allocate more than the largest rule (its status still comes from the
library, through veltrane_count_from_double).  Every value the interface
can judge goes to it, and a status other than success becomes a ValueError
in the library's words (_status); no value can reach the guard that ends
the process, since the interface refuses before any builder runs.

Exponents may be arrays: they broadcast against each other and the result
holds one rule per element, of shape broadcast_shape + (number of nodes,),
each computed by its own library call, the same call a scalar request makes.

Every function also takes method= ("auto", "pinned" or "fast") and
log_weights=True (a LogRule with ln w beside w), through _methods.

Storage of a single rule: one block of 2N doubles (N nodes in all, the
fixed ones included, as the library's family table counts them), the nodes
in the first half and the weights in the second, so that the library writes
the whole rule in place and numpy views of the block are the result.  Each
call has its own block, so threads never share one.
"""

import ctypes

from . import _checks
from . import _families
from . import _loader
from . import _methods
from . import _status
from ._limits import MAX_COUNT, MAX_LARGE_COUNT
from ._loader import library
from ._rule import HalfLineRule, LineRule, Rule, SymmetricRule, UnitRule

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["jacobi", "radau_jacobi", "lobatto_jacobi", "laguerre", "hermite", "symmetric", "gauss_master"]

_byref = ctypes.byref
_frombuffer = _numpy.frombuffer if _numpy is not None else None
_blocks = {}  # number of doubles -> ctypes array type


def _block_type(size):
    return _blocks.setdefault(size, ctypes.c_double * size)


def _block(size):
    return (_blocks.get(size) or _block_type(size))()


class _Kind:
    """What the package adds to a row of the library's family table: the
    caller's name, the table's name of the family, the parameters' names as
    the package's functions spell them, and the Rule type.  The family's
    number and its fixed nodes (stored beside the n requested ones) are the
    table's, read on the first call."""

    __slots__ = ("caller", "family", "names", "rule")

    def __init__(self, caller, family, names, rule):
        self.caller, self.family, self.names, self.rule = caller, family, names, rule


_JACOBI = _Kind("jacobi", "jacobi", ("alpha", "beta"), UnitRule)
_RADAU = _Kind("radau_jacobi", "radau", ("alpha", "beta"), UnitRule)
_LOBATTO = _Kind("lobatto_jacobi", "lobatto", ("alpha", "beta"), UnitRule)
_LAGUERRE = _Kind("laguerre", "laguerre", ("alpha",), HalfLineRule)
_HERMITE = _Kind("hermite", "hermite", ("alpha",), LineRule)
_SYMMETRIC = _Kind("symmetric", "symmetric", ("a",), SymmetricRule)


def _single(kind):
    """The single-rule function of kind, (n, exponent...) -> Rule, its
    constants bound as locals: this is the call every scalar request makes,
    so it does no more than allocate, call, test the status and wrap.  The
    family's row and its call (_families.entry: the family's own by-value
    function) are looked up once, on the first call."""
    rule, caller, names = kind.rule, kind.caller, kind.names
    new = tuple.__new__
    function = fixed = info = None

    def bind():
        nonlocal function, fixed, info
        row = _families.find(kind.family)
        function, fixed, info = _families.entry(row), row.fixed_nodes, row

    if len(names) == 2:
        def one(n, a, b):
            if function is None:
                bind()
            N = n + fixed
            size = N + N
            block = (_blocks.get(size) or _block_type(size))()
            status = function(n, a, b, block, _byref(block, 8 * N))
            if status:
                raise _status.error(status, caller, n, names, (a, b), family=info)
            whole = _frombuffer(block) if _frombuffer is not None else block[:]
            return new(rule, (whole[:N], whole[N:]))
    else:
        def one(n, a):
            if function is None:
                bind()
            N = n + fixed
            size = N + N
            block = (_blocks.get(size) or _block_type(size))()
            status = function(n, a, block, _byref(block, 8 * N))
            if status:
                raise _status.error(status, caller, n, names, (a,), family=info)
            whole = _frombuffer(block) if _frombuffer is not None else block[:]
            return new(rule, (whole[:N], whole[N:]))
    return one


def _many(kind, n, inputs):
    """An array of rules, one library call per element of the broadcast inputs."""
    arrays = _numpy.broadcast_arrays(*[_numpy.asarray(v, dtype=_numpy.float64) for v in inputs])
    shape = arrays[0].shape
    info = _families.find(kind.family)
    N = n + info.fixed_nodes
    nodes = _numpy.empty(shape + (N,))
    weights = _numpy.empty(shape + (N,))
    x, w, step = nodes.ctypes.data, weights.ctypes.data, 8 * N
    function = _families.entry(info)
    for k, row in enumerate(zip(*[a.ravel().tolist() for a in arrays])):
        status = function(n, *row, x, w)
        if status:
            at = tuple(int(j) for j in _numpy.unravel_index(k, shape))
            raise _status.error(status, kind.caller, n, kind.names, row, index=at, family=info)
        x += step
        w += step
    return tuple.__new__(kind.rule, (nodes, weights))


_ONE = {kind: _single(kind) for kind in (_JACOBI, _RADAU, _LOBATTO, _LAGUERRE, _HERMITE, _SYMMETRIC)}


def _checked(kind, n, values):
    """A request that missed the fast path: types checked here, values by the library."""
    caller, names = kind.caller, kind.names
    n = _checks.count(n, caller)
    values = [_checks.parameter(v, caller, name) for v, name in zip(values, names)]
    if not 0 <= n <= MAX_LARGE_COUNT:
        raise _status.count_error(n, caller, names, values)
    if type(values[0]) is float and type(values[-1]) is float:
        return _ONE[kind](n, *values)
    return _many(kind, n, values)


_jacobi_one = _ONE[_JACOBI]
_radau_one = _ONE[_RADAU]
_lobatto_one = _ONE[_LOBATTO]
_laguerre_one = _ONE[_LAGUERRE]
_hermite_one = _ONE[_HERMITE]
_symmetric_one = _ONE[_SYMMETRIC]


def jacobi(n, alpha=0.0, beta=0.0, *, log_weights=False, method=None):
    """Gauss-Jacobi rule on [0, 1]: n nodes, all of them free.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights sum to 1.  The rule is exact for
    every polynomial of degree up to 2n - 1.

    n: the number of nodes, an integer >= 0 (0 gives empty arrays).
    alpha, beta: real, finite, greater than -1; numbers or arrays.
    Returns Rule(nodes, weights), each of shape shape + (n,).

    >>> import veltrane
    >>> x, w = veltrane.jacobi(3)
    >>> x
    array([0.11270167, 0.5       , 0.88729833])
    >>> w
    array([0.27777778, 0.44444444, 0.27777778])
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _jacobi_one(n, alpha, beta)
    if log_weights is not False or method is not None:
        return _methods.rule(_JACOBI, n, (alpha, beta), log_weights, method)
    return _checked(_JACOBI, n, (alpha, beta))


def radau_jacobi(n, alpha=0.0, beta=0.0, *, log_weights=False, method=None):
    """Gauss-Radau-Jacobi rule on [0, 1] with the fixed node 0.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights, that of node 0 included, sum to
    1.  The rule is exact for every polynomial of degree up to 2n.

    n: the number of FREE nodes, an integer >= 0; the rule has n + 1 nodes
    (n = 0 gives the single node 0 with weight 1).
    alpha, beta: real, finite, greater than -1; numbers or arrays.
    Returns Rule(nodes, weights), each of shape shape + (n + 1,): node 0 and
    its weight first, then the n free nodes in (0, 1) and their weights.

    >>> import veltrane
    >>> veltrane.radau_jacobi(1).nodes
    array([0.        , 0.66666667])
    >>> veltrane.radau_jacobi(1).weights
    array([0.25, 0.75])
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _radau_one(n, alpha, beta)
    if log_weights is not False or method is not None:
        return _methods.rule(_RADAU, n, (alpha, beta), log_weights, method)
    return _checked(_RADAU, n, (alpha, beta))


def lobatto_jacobi(n, alpha=0.0, beta=0.0, *, log_weights=False, method=None):
    """Gauss-Lobatto-Jacobi rule on [0, 1] with the fixed nodes 0 and 1.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights, those of nodes 0 and 1 included,
    sum to 1.  The rule is exact for every polynomial of degree up to 2n + 1.

    n: the number of INTERIOR nodes, an integer >= 0; the rule has n + 2
    nodes (n = 0 gives the nodes 0 and 1 with the weights
    (beta + 1)/(alpha + beta + 2) and (alpha + 1)/(alpha + beta + 2)).
    alpha, beta: real, finite, greater than -1; numbers or arrays.
    Returns Rule(nodes, weights), each of shape shape + (n + 2,): node 0
    first, the n interior nodes, node 1 last.

    >>> import veltrane
    >>> veltrane.lobatto_jacobi(1)
    Rule(nodes=array([0. , 0.5, 1. ]), weights=array([0.16666667, 0.66666667, 0.16666667]))
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _lobatto_one(n, alpha, beta)
    if log_weights is not False or method is not None:
        return _methods.rule(_LOBATTO, n, (alpha, beta), log_weights, method)
    return _checked(_LOBATTO, n, (alpha, beta))


def laguerre(n, alpha=0.0, *, log_weights=False, method=None):
    """Gauss-Laguerre rule on [0, inf): n nodes.

    Weight function t**alpha * exp(-t) on [0, inf), divided by its mass
    Gamma(alpha + 1), so the weights sum to 1.  The rule is exact for every
    polynomial of degree up to 2n - 1.  The weights of the largest nodes
    fall off like exp(-t): for large n some are subnormal or 0.

    n: the number of nodes, an integer >= 0.
    alpha: real, finite, greater than -1; a number or an array.
    Returns Rule(nodes, weights), each of shape shape + (n,).

    >>> import veltrane
    >>> round(veltrane.laguerre(4, 1.5).expect(lambda t: t * t), 12)  # (alpha + 1)(alpha + 2)
    8.75
    """
    if (type(n) is int and type(alpha) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _laguerre_one(n, alpha)
    if log_weights is not False or method is not None:
        return _methods.rule(_LAGUERRE, n, (alpha,), log_weights, method)
    return _checked(_LAGUERRE, n, (alpha,))


def hermite(n, alpha=0.0, *, log_weights=False, method=None):
    """Generalised Gauss-Hermite rule on the real line: n nodes in all.

    Weight function |t|**alpha * exp(-t*t), divided by its mass
    Gamma((alpha + 1)/2), so the weights sum to 1 (for alpha = 0: the
    classical Gauss-Hermite weights divided by sqrt(pi)).  The rule is exact
    for every polynomial of degree up to 2n - 1.  It is symmetric:
    nodes[i] == -nodes[n-1-i] and weights[i] == weights[n-1-i] exactly, and
    an odd rule has the middle node 0.

    n: the TOTAL number of nodes, an integer >= 0, the middle node 0 of an
    odd rule included.
    alpha: real, finite, greater than -1 + 2**-53 (for that one double,
    (alpha - 1)/2, the exponent of the underlying Laguerre rule, rounds to
    -1); a number or an array.
    Returns Rule(nodes, weights), each of shape shape + (n,).

    >>> import veltrane
    >>> veltrane.hermite(3).nodes
    array([-1.22474487,  0.        ,  1.22474487])
    """
    if (type(n) is int and type(alpha) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _hermite_one(n, alpha)
    if log_weights is not False or method is not None:
        return _methods.rule(_HERMITE, n, (alpha,), log_weights, method)
    return _checked(_HERMITE, n, (alpha,))


def symmetric(n, a=0.0, *, log_weights=False, method=None):
    """Symmetric Gauss rule of (1 - x*x)**a on [-1, 1]: n nodes.

    The Gauss-Jacobi rule with both exponents a in the variable of [-1, 1]
    (Legendre for a = 0, Chebyshev for a = -1/2 and 1/2, Gegenbauer lambda
    for a = lambda - 1/2), its weights summing to 1.  The library builds it
    in s = x*x, so nodes[i] == -nodes[n-1-i] and weights[i] ==
    weights[n-1-i] bit for bit, the middle node of an odd rule is exactly 0,
    and nodes near 0 keep their relative accuracy.  Exact for every
    polynomial of degree up to 2n - 1.

    n: the number of nodes, an integer >= 0.
    a: real, finite, greater than -1; a number or an array.
    Returns Rule(nodes, weights), each of shape shape + (n,).

    >>> import veltrane
    >>> x, w = veltrane.symmetric(2)
    >>> x.tolist(), w.tolist()
    ([-0.5773502691896257, 0.5773502691896257], [0.5, 0.5])
    """
    if (type(n) is int and type(a) is float and 0 <= n <= MAX_LARGE_COUNT
            and log_weights is False and method is None):
        return _symmetric_one(n, a)
    if log_weights is not False or method is not None:
        return _methods.rule(_SYMMETRIC, n, (a,), log_weights, method)
    return _checked(_SYMMETRIC, n, (a,))


def gauss_master(n, alpha, beta, family):
    """The library's raw Gauss solver: n nodes and weights, as it leaves them.

    family selects the weight:
      0 or "jacobi" (any case): t**alpha * (1 - t)**beta on [0, 1], divided by
        B(alpha + 1, beta + 1); the nodes are returned in the transformed
        variable x = t/(1 - t) on [0, inf) (t = x/(1 + x) maps them back).
      any other integer, or "laguerre" (any case): x**alpha * exp(-x) on [0, inf),
        divided by Gamma(alpha + 1); beta is not used (any real number).
    The weights sum to 1 and the rule is exact for every polynomial of
    degree up to 2n - 1 (in t for the Jacobi mode, in x for the Laguerre
    mode).

    The raw solver has no by-value counterpart and no guard of its own (it
    would return NaN), so the exponents the mode uses are checked here:
    finite and greater than -1, as for the other rules.  Returns
    Rule(nodes, weights), each of length n (of shape shape + (n,) for array
    exponents).

    >>> import veltrane
    >>> veltrane.gauss_master(1, 0.0, 0.0, "jacobi")  # t = 1/2 is x = 1
    Rule(nodes=array([1.]), weights=array([1.]))
    """
    caller = "gauss_master"
    n = _checks.count(n, caller)
    flag = _checks.family(family, caller)
    a = _checks.exponent(alpha, caller, "alpha")
    b = _checks.parameter(beta, caller, "beta") if flag else _checks.exponent(beta, caller, "beta")
    if not 0 <= n <= MAX_COUNT:
        raise _status.pinned_count_error(n, caller, ("alpha", "beta", "family"), (a, b, flag))
    function = library().gauss_master
    values = [ctypes.c_double(v) for v in (n, 0.0, 0.0, flag)]
    refs = [_byref(v) for v in values]

    def call(alpha_, beta_, x, w):
        values[1].value, values[2].value = alpha_, beta_
        function(*refs[:3], refs[3], x, w)

    if isinstance(a, float) and isinstance(b, float):
        block = _block(n + n)
        call(a, b, block, _byref(block, 8 * n))
        nodes, weights = _single_result(block, n)
        if n and weights[0] != weights[0]:  # the library's NaN: not resolved
            raise _status.error(_status.EUNRESOLVED, caller, n, ("alpha", "beta", "family"), (a, b, flag))
        return tuple.__new__(Rule, (nodes, weights))
    arrays = _numpy.broadcast_arrays(_numpy.asarray(a, dtype=_numpy.float64), _numpy.asarray(b, dtype=_numpy.float64))
    shape = arrays[0].shape
    nodes, weights = _numpy.empty(shape + (n,)), _numpy.empty(shape + (n,))
    if n == 0:
        return tuple.__new__(Rule, (nodes, weights))
    flat_x, flat_w = nodes.reshape(-1, n), weights.reshape(-1, n)
    for k, (alpha_, beta_) in enumerate(zip(arrays[0].ravel().tolist(), arrays[1].ravel().tolist())):
        call(alpha_, beta_, flat_x[k].ctypes.data_as(ctypes.c_void_p), flat_w[k].ctypes.data_as(ctypes.c_void_p))
        if n and flat_w[k, 0] != flat_w[k, 0]:
            at = tuple(int(j) for j in _numpy.unravel_index(k, shape))
            raise _status.error(_status.EUNRESOLVED, caller, n, ("alpha", "beta", "family"), (alpha_, beta_, flag), index=at)
    return tuple.__new__(Rule, (nodes, weights))


def _single_result(block, N):
    whole = _frombuffer(block) if _frombuffer is not None else block[:]
    return whole[:N], whole[N:]
