"""Gauss-type quadrature rules, normalised as probability measures.

A ctypes binding of libveltrane.  Each rule comes back as a Rule, the named
tuple (nodes, weights), numpy float64 arrays when numpy can be imported,
lists of floats otherwise, with the weights summing to 1:

    jacobi(n, alpha, beta)          t**alpha (1-t)**beta on [0, 1]
    radau_jacobi(n, alpha, beta)    the same, fixed node 0
    lobatto_jacobi(n, alpha, beta)  the same, fixed nodes 0 and 1
    laguerre(n, alpha)              t**alpha exp(-t) on [0, inf)
    hermite(n, alpha)               |t|**alpha exp(-t*t) on the real line
    symmetric(n, a)                 (1-x*x)**a on [-1, 1], mirrored exactly
    gauss_master(n, alpha, beta, family)   the raw solver

Counts go up to MAX_LARGE_COUNT: below FAST_FROM nodes the pinned Newton
solver builds the rule (the bits it always had), from there on a fast O(n)
method (bits of its own, the same on every platform); method="pinned" or
"fast" asks for one.  log_weights=True returns a LogRule (nodes, weights,
log_weights), log_weights = ln(weights) finite where weights underflow.

rule.expect(f) is sum(weights * f(nodes)); rule.mapped(lo, hi) moves a rule
of a bounded support to [lo, hi] (the symmetric one mirrored exactly about
the new centre), rule.mapped(loc, scale) one of laguerre or hermite.  Exponents may be numpy arrays (numpy
needed): they broadcast, and the result holds one rule per element.

veltrane.laws: the rules of scipy.stats' beta, gamma, norm, uniform, expon
and chi2 laws, in SciPy's parameters, of its truncated, heavy-tailed and
skewed laws (truncnorm, lognorm, t, logistic, weibull_min, ...), and of
laws you describe (from_recurrence, from_pdf, discrete, mixture).  veltrane.special: drop-in
replacements for scipy.special.roots_jacobi and its relatives.
veltrane.grids: product rules and sparse grids over several laws, the
multivariate normal, and expectations to a tolerance.

The rules come from the library's by-value interface, which returns a
status for every request it refuses: a bad count or exponent, or a rule
that double precision does not resolve (huge exponents), raises ValueError
in the library's words; an argument of the wrong type raises TypeError.
The library is loaded on the first call (see veltrane._loader for where it
is looked for, and VELTRANE_LIBRARY).  Calls release the GIL
and the library keeps no state, so threads may call at once.
"""

from . import _modules
from ._limits import FAST_FROM, MAX_COUNT, MAX_LARGE_COUNT, UNRESOLVED_TEXT, WEIGHT_SUM_BOUND
from ._methods import LogRule
from ._rule import Rule
from ._rules import gauss_master, hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi, symmetric

__version__ = "1.0.0"

__all__ = ["jacobi", "radau_jacobi", "lobatto_jacobi", "laguerre", "hermite", "symmetric", "gauss_master", "Rule",
           "LogRule", "MAX_COUNT", "MAX_LARGE_COUNT", "FAST_FROM", "WEIGHT_SUM_BOUND", "UNRESOLVED_TEXT", "laws", "special", "grids"]


def __dir__():
    return _modules.public_dir(globals())


def __getattr__(name):
    # laws, special and grids need numpy; they are imported when first
    # used, so that the rules themselves work without it.
    if name in ("laws", "special", "grids"):
        import importlib
        return importlib.import_module("." + name, __name__)
    raise AttributeError("module 'veltrane' has no attribute %r" % name)
