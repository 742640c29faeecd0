"""The rules: checked arguments in, one library call, the whole rule out.

Every argument goes to the library as the address of a double.  A count
reaches it as an exact integer-valued double, so the library's truncation
of counts never changes it.  Each function returns (nodes, weights) with
the nodes ascending and weights[i] the weight of nodes[i]; the fixed nodes
of the Radau and Lobatto rules are part of the result.
"""

import ctypes

from . import _checks
from ._arrays import Buffer
from ._loader import library

__all__ = ["jacobi", "radau_jacobi", "lobatto_jacobi", "laguerre", "hermite", "gauss_master"]


def _in(value):
    return ctypes.byref(ctypes.c_double(value))


def jacobi(n, alpha=0.0, beta=0.0):
    """Gauss-Jacobi rule on [0, 1]: n nodes, all of them free.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights sum to 1.  The rule is exact for
    every polynomial of degree up to 2n - 1.

    n: the number of nodes, an integer >= 0 (0 gives empty arrays).
    alpha, beta: real, finite, greater than -1.
    Returns (nodes, weights), each of length n.
    """
    n = _checks.count(n, "jacobi")
    a = _checks.exponent(alpha, "jacobi", "alpha")
    b = _checks.exponent(beta, "jacobi", "beta")
    lib = library()
    x, w = Buffer(n), Buffer(n)
    lib.jacobi(_in(n), _in(a), _in(b), x.at(0), w.at(0))
    return x.result(), w.result()


def radau_jacobi(n, alpha=0.0, beta=0.0):
    """Gauss-Radau-Jacobi rule on [0, 1] with the fixed node 0.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights, that of node 0 included, sum to
    1.  The rule is exact for every polynomial of degree up to 2n.

    n: the number of FREE nodes, an integer >= 0; the rule has n + 1 nodes
    (n = 0 gives the single node 0 with weight 1).
    alpha, beta: real, finite, greater than -1.
    Returns (nodes, weights), each of length n + 1: node 0 and its weight w0
    first, then the n free nodes in (0, 1) and their weights.
    """
    n = _checks.count(n, "radau_jacobi")
    a = _checks.exponent(alpha, "radau_jacobi", "alpha")
    b = _checks.exponent(beta, "radau_jacobi", "beta")
    lib = library()
    x, w = Buffer(n + 1), Buffer(n + 1)
    x[0] = 0.0
    lib.radau_jacobi(_in(n), _in(a), _in(b), x.at(1), w.at(1), w.at(0))
    return x.result(), w.result()


def lobatto_jacobi(n, alpha=0.0, beta=0.0):
    """Gauss-Lobatto-Jacobi rule on [0, 1] with the fixed nodes 0 and 1.

    Weight function t**alpha * (1 - t)**beta on [0, 1], divided by its mass
    B(alpha + 1, beta + 1), so the weights, those of nodes 0 and 1 included,
    sum to 1.  The rule is exact for every polynomial of degree up to 2n + 1.

    n: the number of INTERIOR nodes, an integer >= 0; the rule has n + 2
    nodes (n = 0 gives the nodes 0 and 1 with the weights
    (beta + 1)/(alpha + beta + 2) and (alpha + 1)/(alpha + beta + 2)).
    alpha, beta: real, finite, greater than -1.
    Returns (nodes, weights), each of length n + 2: node 0 first, the n
    interior nodes, node 1 last.
    """
    n = _checks.count(n, "lobatto_jacobi")
    a = _checks.exponent(alpha, "lobatto_jacobi", "alpha")
    b = _checks.exponent(beta, "lobatto_jacobi", "beta")
    lib = library()
    x, w = Buffer(n + 2), Buffer(n + 2)
    x[0] = 0.0
    x[n + 1] = 1.0
    lib.lobatto_jacobi(_in(n), _in(a), _in(b), x.at(1), w.at(1), w.at(0), w.at(n + 1))
    return x.result(), w.result()


def laguerre(n, alpha=0.0):
    """Gauss-Laguerre rule on [0, inf): n nodes.

    Weight function t**alpha * exp(-t) on [0, inf), divided by its mass
    Gamma(alpha + 1), so the weights sum to 1.  The rule is exact for every
    polynomial of degree up to 2n - 1.  The weights of the largest nodes
    fall off like exp(-t): for large n some are subnormal or 0.

    n: the number of nodes, an integer >= 0.
    alpha: real, finite, greater than -1.
    Returns (nodes, weights), each of length n.
    """
    n = _checks.count(n, "laguerre")
    a = _checks.exponent(alpha, "laguerre", "alpha")
    lib = library()
    x, w = Buffer(n), Buffer(n)
    lib.laguerre(_in(n), _in(a), x.at(0), w.at(0))
    return x.result(), w.result()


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
    -1).
    Returns (nodes, weights), each of length n.
    """
    n = _checks.count(n, "hermite")
    a = _checks.hermite_exponent(alpha, "hermite")
    lib = library()
    x, w = Buffer(n), Buffer(n)
    lib.hermite(_in(n), _in(a), x.at(0), w.at(0))
    return x.result(), w.result()


def gauss_master(n, alpha, beta, family):
    """The library's raw Gauss solver: n nodes and weights, as it leaves them.

    family selects the weight:
      0 or "jacobi" (any case): t**alpha * (1 - t)**beta on [0, 1], divided by
        B(alpha + 1, beta + 1); the nodes are returned in the transformed
        variable x = t/(1 - t) on [0, inf) (t = x/(1 + x) maps them back).
      any other integer, or "laguerre" (any case): x**alpha * exp(-x) on [0, inf),
        divided by Gamma(alpha + 1); beta is not used.
    The weights sum to 1 and the rule is exact for every polynomial of
    degree up to 2n - 1 (in t for the Jacobi mode, in x for the Laguerre
    mode).

    No exponent is checked: this entry has no guard in the library, which
    fills nodes and weights with NaN when an exponent it uses is -1 or
    less, NaN or infinite.  Only n is checked (an integer in 0 ..
    MAX_COUNT), and alpha and beta must be real numbers.
    Returns (nodes, weights), each of length n.
    """
    n = _checks.count(n, "gauss_master")
    a = _checks.real(alpha, "gauss_master", "alpha")
    b = _checks.real(beta, "gauss_master", "beta")
    flag = _checks.family(family, "gauss_master")
    lib = library()
    x, w = Buffer(n), Buffer(n)
    lib.gauss_master(_in(n), _in(a), _in(b), _in(flag), x.at(0), w.at(0))
    return x.result(), w.result()
