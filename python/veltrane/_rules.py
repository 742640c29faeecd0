"""The rules: checked arguments in, one library call per rule, whole rules out.

Every argument goes to the library as the address of a double.  A count
reaches it as an exact integer-valued double, so the library's truncation
of counts never changes it.  Each function returns a Rule (nodes, weights)
with the nodes ascending and weights[..., i] the weight of nodes[..., i];
the fixed nodes of the Radau and Lobatto rules are part of the result.

Exponents may be arrays: they broadcast against each other and the result
holds one rule per element, of shape broadcast_shape + (number of nodes,),
each computed by its own library call, the same call a scalar request makes.

Storage of a single rule: one block of 2N doubles (N nodes in all), the
nodes in the first half and the weights in the second, the fixed nodes' and
fixed weights' slots included, so that the library writes the whole rule in
place.  The inputs (count and exponents) are put in the first slots of that
same block: the library reads every input before it writes an output, which
its header guarantees, so the block serves both and one allocation is made.
Each call has its own block, so threads never share one.
"""

import ctypes
import math

from . import _checks
from ._limits import MAX_COUNT
from . import _loader
from ._loader import library
from ._resolved import refuse
from ._rule import Rule, UnitRule

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["jacobi", "radau_jacobi", "lobatto_jacobi", "laguerre", "hermite", "gauss_master"]

_INF = math.inf
_addressof = ctypes.addressof
_byref = ctypes.byref
_frombuffer = _numpy.frombuffer if _numpy is not None else None
_blocks = {}  # number of doubles -> ctypes array type


def _block(size):
    kind = _blocks.get(size)
    if kind is None:
        kind = _blocks.setdefault(size, ctypes.c_double * size)
    return kind()


class _Kind:
    """What differs between the entry points: the number of input doubles,
    the fixed nodes (0: none, 1: node 0, 2: nodes 0 and 1) and the Rule
    type."""

    __slots__ = ("entry", "inputs", "fixed", "rule")

    def __init__(self, entry, inputs, fixed, rule):
        self.entry, self.inputs, self.fixed, self.rule = entry, inputs, fixed, rule


_JACOBI = _Kind("jacobi", 3, 0, UnitRule)
_RADAU = _Kind("radau_jacobi", 3, 1, UnitRule)
_LOBATTO = _Kind("lobatto_jacobi", 3, 2, UnitRule)
_LAGUERRE = _Kind("laguerre", 2, 0, Rule)
_HERMITE = _Kind("hermite", 2, 0, Rule)
_MASTER = _Kind("gauss_master", 4, 0, Rule)


def _call(kind, function, refs, xs, x, ws, w, N):
    """One library call: refs the addresses of the inputs; the whole rule's
    node slots from byte x of the ctypes object xs on, its weight slots
    from byte w of ws on.  Radau: node 0 and its weight are the first slots;
    Lobatto: node 1 and its weight the last slots as well."""
    fixed = kind.fixed
    if fixed == 0:
        function(*refs[:kind.inputs], _byref(xs, x), _byref(ws, w))
    elif fixed == 1:
        function(*refs[:3], _byref(xs, x + 8), _byref(ws, w + 8), _byref(ws, w))
    else:
        function(*refs[:3], _byref(xs, x + 8), _byref(ws, w + 8), _byref(ws, w), _byref(ws, w + 8 * N - 8))


def _single(kind):
    """The single-rule function of kind, its constants bound as locals.

    Storage: one ctypes block of 2N doubles (N nodes in all), the nodes in
    the first half and the weights in the second, the fixed nodes' and fixed
    weights' slots included, so that the library writes the whole rule in
    place and numpy views of the block are the result.

    The library itself checks every rule it computes (nodes finite and
    strictly ascending inside the support, weights summing to 1 within
    WEIGHT_SUM_BOUND) and writes NaN into every output where that fails;
    a NaN first weight is therefore the whole test of the result."""
    entry, k, fixed, rule = kind.entry, kind.inputs, kind.fixed, kind.rule
    new = tuple.__new__

    def one(n, inputs, names):
        N = n + fixed
        # The inputs go into the block's first slots: the library reads
        # every input before it writes an output (its header says so).
        block = _block(N + N if N + N > k else k)
        block[0] = n
        block[1] = inputs[0]
        if k > 2:
            block[2] = inputs[1]
            if k > 3:
                block[3] = inputs[2]
        function = getattr(_loader._library or library(), entry)
        if fixed == 0:
            if k == 3:
                function(block, _byref(block, 8), _byref(block, 16), block, _byref(block, 8 * N))
            elif k == 2:
                function(block, _byref(block, 8), block, _byref(block, 8 * N))
            else:
                function(block, _byref(block, 8), _byref(block, 16), _byref(block, 24), block, _byref(block, 8 * N))
        else:
            _call(kind, function, (block, _byref(block, 8), _byref(block, 16)), block, 0, block, 8 * N, N)
            block[0] = 0.0
            if fixed == 2:
                block[N - 1] = 1.0
        if _frombuffer is not None:
            whole = _frombuffer(block)
            nodes = whole[:N]
            weights = whole[N:N + N]
        else:
            whole = block[:]
            nodes = whole[:N]
            weights = whole[N:N + N]
        # The library writes NaN into every output of a rule it does not
        # resolve, so the first weight (a fixed weight where there is one)
        # tells: NaN is the one double unequal to itself.
        if N and block[N] != block[N]:
            raise refuse(entry, n=n, **dict(zip(names, inputs)))
        return new(rule, (nodes, weights))

    return one


def _many(kind, n, inputs, names):
    """An array of rules, one library call per element of the broadcast inputs."""
    arrays = _numpy.broadcast_arrays(*[_numpy.asarray(v, dtype=_numpy.float64) for v in inputs])
    shape = arrays[0].shape
    N = n + kind.fixed
    count = int(_numpy.prod(shape, dtype=_numpy.int64))
    nodes = _numpy.empty(shape + (N,))
    weights = _numpy.empty(shape + (N,))
    # ctypes views of the two arrays' memory, for byref() with an offset
    xs = (ctypes.c_double * nodes.size).from_address(nodes.ctypes.data)
    ws = (ctypes.c_double * weights.size).from_address(weights.ctypes.data)
    x = w = 0
    columns = [a.ravel().tolist() for a in arrays]
    k = kind.inputs
    values = tuple(ctypes.c_double() for _ in range(k))
    refs = tuple(_byref(v) for v in values)
    values[0].value = n
    function = getattr(library(), kind.entry)
    step = 8 * N
    for row in zip(*columns):
        for value, v in zip(values[1:], row):
            value.value = v
        _call(kind, function, refs, xs, x, ws, w, N)
        x += step
        w += step
    fixed = kind.fixed
    if fixed:
        nodes[..., 0] = 0.0
        if fixed == 2:
            nodes[..., N - 1] = 1.0
    if N:
        # As for one rule: the library leaves NaN in every output of a rule
        # it does not resolve; the first one refused is named.
        unresolved = _numpy.flatnonzero(_numpy.isnan(weights.reshape(count, N)[:, 0]))
        if unresolved.size:
            index = int(unresolved[0])
            at = tuple(int(j) for j in _numpy.unravel_index(index, shape))
            raise refuse(kind.entry, n=n, index=at, **{name: column[index] for name, column in zip(names, columns)})
    return tuple.__new__(kind.rule, (nodes, weights))


_ONE = {kind: _single(kind) for kind in (_JACOBI, _RADAU, _LOBATTO, _LAGUERRE, _HERMITE, _MASTER)}


def _rules(kind, n, inputs, names):
    if all(type(v) is float for v in inputs):
        return _ONE[kind](n, inputs, names)
    return _many(kind, n, inputs, names)


_jacobi_one = _ONE[_JACOBI]
_radau_one = _ONE[_RADAU]
_lobatto_one = _ONE[_LOBATTO]
_laguerre_one = _ONE[_LAGUERRE]
_hermite_one = _ONE[_HERMITE]
# The least double above -1 is refused for hermite ((alpha - 1)/2 rounds
# to -1 there); every larger alpha passes both of the library's guards.
_HERMITE_LEAST = -1.0 + 2.0**-53


def jacobi(n, alpha=0.0, beta=0.0):
    """Gauss-Jacobi rule on [0, 1]: n nodes, all of them free.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights sum to 1.  The rule is exact for
    every polynomial of degree up to 2n - 1.

    n: the number of nodes, an integer >= 0 (0 gives empty arrays).
    alpha, beta: real, finite, greater than -1; numbers or arrays.
    Returns Rule(nodes, weights), each of shape shape + (n,).
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_COUNT
            and -1.0 < alpha < _INF and -1.0 < beta < _INF):
        return _jacobi_one(n, (alpha, beta), ("alpha", "beta"))
    n = _checks.count(n, "jacobi")
    a = _checks.exponent(alpha, "jacobi", "alpha")
    b = _checks.exponent(beta, "jacobi", "beta")
    return _rules(_JACOBI, n, (a, b), ("alpha", "beta"))


def radau_jacobi(n, alpha=0.0, beta=0.0):
    """Gauss-Radau-Jacobi rule on [0, 1] with the fixed node 0.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights, that of node 0 included, sum to
    1.  The rule is exact for every polynomial of degree up to 2n.

    n: the number of FREE nodes, an integer >= 0; the rule has n + 1 nodes
    (n = 0 gives the single node 0 with weight 1).
    alpha, beta: real, finite, greater than -1; numbers or arrays.
    Returns Rule(nodes, weights), each of shape shape + (n + 1,): node 0 and
    its weight first, then the n free nodes in (0, 1) and their weights.
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_COUNT
            and -1.0 < alpha < _INF and -1.0 < beta < _INF):
        return _radau_one(n, (alpha, beta), ("alpha", "beta"))
    n = _checks.count(n, "radau_jacobi")
    a = _checks.exponent(alpha, "radau_jacobi", "alpha")
    b = _checks.exponent(beta, "radau_jacobi", "beta")
    return _rules(_RADAU, n, (a, b), ("alpha", "beta"))


def lobatto_jacobi(n, alpha=0.0, beta=0.0):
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
    """
    if (type(n) is int and type(alpha) is float and type(beta) is float and 0 <= n <= MAX_COUNT
            and -1.0 < alpha < _INF and -1.0 < beta < _INF):
        return _lobatto_one(n, (alpha, beta), ("alpha", "beta"))
    n = _checks.count(n, "lobatto_jacobi")
    a = _checks.exponent(alpha, "lobatto_jacobi", "alpha")
    b = _checks.exponent(beta, "lobatto_jacobi", "beta")
    return _rules(_LOBATTO, n, (a, b), ("alpha", "beta"))


def laguerre(n, alpha=0.0):
    """Gauss-Laguerre rule on [0, inf): n nodes.

    Weight function t**alpha * exp(-t) on [0, inf), divided by its mass
    Gamma(alpha + 1), so the weights sum to 1.  The rule is exact for every
    polynomial of degree up to 2n - 1.  The weights of the largest nodes
    fall off like exp(-t): for large n some are subnormal or 0.

    n: the number of nodes, an integer >= 0.
    alpha: real, finite, greater than -1; a number or an array.
    Returns Rule(nodes, weights), each of shape shape + (n,).
    """
    if type(n) is int and type(alpha) is float and 0 <= n <= MAX_COUNT and -1.0 < alpha < _INF:
        return _laguerre_one(n, (alpha,), ("alpha",))
    n = _checks.count(n, "laguerre")
    a = _checks.exponent(alpha, "laguerre", "alpha")
    return _rules(_LAGUERRE, n, (a,), ("alpha",))


def hermite(n, alpha=0.0):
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
    """
    if type(n) is int and type(alpha) is float and 0 <= n <= MAX_COUNT and _HERMITE_LEAST < alpha < _INF:
        return _hermite_one(n, (alpha,), ("alpha",))
    n = _checks.count(n, "hermite")
    a = _checks.hermite_exponent(alpha, "hermite")
    return _rules(_HERMITE, n, (a,), ("alpha",))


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

    The exponents the mode uses must be finite and greater than -1, as for
    the other rules (the library's raw entry has no guard of its own and
    would return NaN).  Returns Rule(nodes, weights), each of length n.
    """
    n = _checks.count(n, "gauss_master")
    flag = _checks.family(family, "gauss_master")
    a = _checks.exponent(alpha, "gauss_master", "alpha")
    b = _checks.parameter(beta, "gauss_master", "beta") if flag else _checks.exponent(beta, "gauss_master", "beta")
    return _rules(_MASTER, n, (a, b, flag), ("alpha", "beta", "family"))
