"""Gauss-type quadrature rules, normalised as probability measures.

A ctypes binding of libveltrane (standard library only).  Each rule comes
back as (nodes, weights), numpy float64 arrays when numpy can be imported,
lists of floats otherwise, with the weights summing to 1:

    jacobi(n, alpha, beta)          t**alpha (1-t)**beta on [0, 1]
    radau_jacobi(n, alpha, beta)    the same, fixed node 0
    lobatto_jacobi(n, alpha, beta)  the same, fixed nodes 0 and 1
    laguerre(n, alpha)              t**alpha exp(-t) on [0, inf)
    hermite(n, alpha)               |t|**alpha exp(-t*t) on the real line
    gauss_master(n, alpha, beta, family)   the raw solver

Arguments are checked before the library is called (TypeError, ValueError),
because the library ends the whole process on an exponent of -1 or less.
The library is loaded on the first call; set VELTRANE_LIBRARY to its path
to choose the file (see veltrane._loader for the places searched).  Calls
release the GIL and the library keeps no state, so threads may call at once.
"""

from ._checks import MAX_COUNT
from ._rules import gauss_master, hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi

__version__ = "1.0.0"

__all__ = ["jacobi", "radau_jacobi", "lobatto_jacobi", "laguerre", "hermite", "gauss_master", "MAX_COUNT"]
