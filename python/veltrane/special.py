"""Drop-in replacements for scipy.special's Gauss quadrature roots.

    from veltrane.special import roots_jacobi   # instead of scipy.special's

Each function takes the same arguments as its scipy.special namesake and
returns the same thing: the tuple (x, w) of float64 arrays, the nodes and
weights of the Gauss rule of the same weight function on the same interval,
the weights summing to the weight's total mass, and with mu=True the tuple
(x, w, mu), mu that mass, of the type SciPy gives it (numpy.float64, or a
Python float where SciPy returns one).  Arguments are taken as SciPy takes
them (n = 2.0 is a count of 2; a one-element array is a number) and refused
as SciPy refuses them, with the same exception types: ValueError for a
value out of range (n < 1, a fractional n, an exponent out of range, NaN or
infinite, an array of several exponents), TypeError for a value that is not
a number (a string, None, a list), OverflowError for an integer beyond the
double range.  Where SciPy returns NaN (roots_genlaguerre with alpha = -1,
roots_gegenbauer with alpha = -0.5, huge exponents) these raise ValueError.

The rules are Veltrane's, probability-normalised, times the mass:

    roots_jacobi(n, alpha, beta)   (1-x)**alpha (1+x)**beta on [-1, 1]
    roots_legendre(n)              1 on [-1, 1]
    roots_chebyt(n)                (1-x*x)**-0.5 on [-1, 1]
    roots_chebyu(n)                (1-x*x)**0.5 on [-1, 1]
    roots_chebyc(n)                (1-x*x/4)**-0.5 on [-2, 2]
    roots_chebys(n)                (1-x*x/4)**0.5 on [-2, 2]
    roots_gegenbauer(n, alpha)     (1-x*x)**(alpha-0.5) on [-1, 1], alpha > -0.5
    roots_genlaguerre(n, alpha)    x**alpha exp(-x) on [0, inf)
    roots_laguerre(n)              exp(-x) on [0, inf)
    roots_hermite(n)               exp(-x*x) on the real line
    roots_hermitenorm(n)           exp(-x*x/2) on the real line
    roots_sh_legendre(n)           1 on [0, 1]
    roots_sh_chebyt(n)             (x-x*x)**-0.5 on [0, 1]
    roots_sh_chebyu(n)             (x-x*x)**0.5 on [0, 1]
    roots_sh_jacobi(n, p1, q1)     (1-x)**(p1-q1) x**(q1-1) on [0, 1]

Every rule that is symmetric about 0 (Legendre, both Chebyshev kinds and
their [-2, 2] forms, Gegenbauer, Jacobi with alpha == beta, both Hermite
forms) comes from the library's symmetric construction in s = x*x: x[i] ==
-x[n-1-i] and w[i] == w[n-1-i] bit for bit, the middle node of an odd rule
exactly 0, and nodes near 0 accurate relative to their own size.  The other
Jacobi rules are the library's rule of [0, 1] moved by x = 2t - 1; the
shifted rules are the library's rules of [0, 1] as they are.

The weights are the probability weights times mass / fsum(weights), so that
they sum to mu as SciPy's do: the factor differs from the mass by the
library's rounding of the weights' sum.  Against mpmath, over the rules of
SciPy's own tests and a few longer ones, the rescaling moves a rule's worst
weight error by at most 36 ulps either way and puts no weight over the
library's usual bound (bench/python_scipy_evidence.py).  Where the gamma function would overflow, the
masses of the Jacobi and Gegenbauer weights come from Stirling's series,
so that large exponents keep finite, accurate weights.

>>> from veltrane.special import roots_legendre
>>> x, w = roots_legendre(3)
>>> x.tolist()
[-0.7745966692414834, 0.0, 0.7745966692414834]
"""

import functools
import inspect
import math

from . import _modules
from . import _status

numpy = _modules.numpy_for(__name__)

from ._rules import hermite, jacobi, laguerre, symmetric

__all__ = ["roots_jacobi", "roots_legendre", "roots_chebyt", "roots_chebyu", "roots_chebyc", "roots_chebys",
           "roots_gegenbauer", "roots_genlaguerre", "roots_laguerre", "roots_hermite", "roots_hermitenorm",
           "roots_sh_legendre", "roots_sh_chebyt", "roots_sh_chebyu", "roots_sh_jacobi"]


def __dir__():
    return _modules.public_dir(globals())


_LN2 = math.log(2.0)
_GAMMA_LIMIT = 171.0  # math.gamma overflows beyond about 171.6
_FLOAT64 = numpy.float64


def _drop_in(function):
    """function, with the library's refusals said under its own name and
    with its own arguments, as scipy.special's functions name theirs: the
    rule it is built on has other names (symmetric, jacobi with the
    exponents swapped), which the caller never wrote."""
    signature = inspect.signature(function)

    @functools.wraps(function)
    def call(*args, **kwargs):
        try:
            return function(*args, **kwargs)
        except ValueError as refusal:
            words = _status.refusal_words(refusal)
            if words is None:
                raise
            arguments = signature.bind(*args, **kwargs).arguments
            shown = ", ".join("%s=%s" % (name, _status.shown_count(v) if name == "n" else repr(v))
                              for name, v in arguments.items() if name != "mu")
            if not words.startswith("n: "):
                words = words.split(": ", 1)[-1]  # the rule's own exponent name
            raise ValueError("%s: %s (%s)" % (function.__name__, words, shown)) from None

    return call


def _order(n):
    """n as scipy.special takes it: int(n), which must equal n and be at least 1
    (a string or None raises TypeError, NaN ValueError, as in SciPy)."""
    m = int(n)
    if n < 1 or n != m:
        raise ValueError("n must be a positive integer.")
    return m


def _real(v, name, least, text):
    """v as a float greater than least, refused as SciPy refuses it: the
    comparison raises TypeError for a string, None, a list or a complex
    number and ValueError for an array of several values; float() raises
    OverflowError for an integer beyond the double range."""
    above = v > least
    if not above:
        raise ValueError(text)
    value = float(v)
    if not math.isfinite(value):
        raise ValueError("%s must be finite." % name)
    return value


def _mu(z):
    """log Gamma(z) - ((z - 1/2) log z - z + log(2 pi)/2), Stirling's series;
    for z >= 15 its first omitted term is below 4e-18."""
    r = 1.0 / z
    r2 = r * r
    return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 * (1.0 / 1188 - r2 * (691.0 / 360360))))))


_STIRLING_FROM = 15.0


def _jacobi_mass(p, q):
    """2**(p+q-1) B(p, q), the mass of (1-x)**(q-1) (1+x)**(p-1) on [-1, 1],
    as (None, mass) or, where it is beyond the double range, (log mass, None).

    From math.gamma where p + q < 171 (a few ulps).  Beyond, the gamma
    functions overflow and their logarithms cancel, so the logarithm of the
    mass is formed from Stirling's series in terms that stay as small as the
    result: with d = (p - q)/(p + q),
      both p, q >= 15:  (p - 1/2) log1p(d) + (q - 1/2) log1p(-d) + log(2 pi/(p + q))/2
                        + mu(p) + mu(q) - mu(p + q),
      q < 15 <= p:      (p + q - 1) log 2 + log Gamma(q) - (p - 1/2) log1p(q/p)
                        - q log(p + q) + q + mu(p) - mu(p + q),
    whose rounding error is that of the logarithm itself, a few ulps of
    |log mass|: the error that rounding p and q to doubles already causes."""
    if p + q < _GAMMA_LIMIT:
        return None, math.pow(2.0, (p + q) - 1.0) * (math.gamma(p) / math.gamma(p + q) * math.gamma(q))
    if q > p:
        p, q = q, p
    s = p + q
    if q >= _STIRLING_FROM:
        d = (p - q) / s
        terms = [(p - 0.5) * math.log1p(d), (q - 0.5) * math.log1p(-d), 0.5 * math.log(2.0 * math.pi / s),
                 _mu(p), _mu(q), -_mu(s)]
    else:
        terms = [(s - 1.0) * _LN2, math.lgamma(q), -(p - 0.5) * math.log1p(q / p), -q * math.log(s), q,
                 _mu(p), -_mu(s)]
    return math.fsum(terms), None


def _scaled(rule, log_mass, mass, mu, kind=_FLOAT64):
    """(x, w) or (x, w, mass): the probability weights times mass / fsum(weights),
    the mass given as a log where it is beyond the double range; kind is
    the type SciPy gives mu.

    The factor divides out the rounding of the library's weights, which sum
    to 1 within VELTRANE_WEIGHT_SUM_BOUND, so that w sums to the mass as
    SciPy's weights do; one factor for all weights keeps a symmetric rule's
    weights equal in pairs.  Where the mass overflows or underflows, each
    weight is formed as exp(log(weight) + log_mass), as large as it is."""
    nodes, weights = rule
    total = math.fsum(weights.tolist())
    if mass is None:
        mass = math.exp(log_mass) if log_mass < 709.0 else math.inf
        if not (mass > 2.2250738585072014e-308 and math.isfinite(mass)):
            with numpy.errstate(divide="ignore", over="ignore"):
                weights = numpy.exp(numpy.log(weights / total) + log_mass)
            return (nodes, weights, kind(mass)) if mu else (nodes, weights)
    weights = weights * (mass / total)
    return (nodes, weights, kind(mass)) if mu else (nodes, weights)


def _interval(rule):
    """Nodes t of [0, 1] as x = 2t - 1 on [-1, 1]."""
    nodes, weights = rule
    return 2.0 * nodes - 1.0, weights


@_drop_in
def roots_jacobi(n, alpha, beta, mu=False):
    """Gauss-Jacobi rule of (1-x)**alpha (1+x)**beta on [-1, 1]; alpha, beta > -1.

    With alpha == beta the library's symmetric rule; otherwise its rule of
    [0, 1] moved by x = 2t - 1.

    >>> x, w, mu = roots_jacobi(2, 1.0, 1.0, mu=True)
    >>> x.tolist(), w.tolist(), mu
    ([-0.4472135954999579, 0.4472135954999579], [0.6666666666666666, 0.6666666666666666], 1.3333333333333333)
    """
    m = _order(n)
    text = "alpha and beta must be greater than -1."
    alpha = _real(alpha, "alpha", -1.0, text)
    beta = _real(beta, "beta", -1.0, text)
    log_mass, mass = _jacobi_mass(alpha + 1.0, beta + 1.0)
    if alpha == beta:
        return _scaled(symmetric(m, alpha), log_mass, mass, mu)
    # x = 2t - 1: (1-x)**alpha (1+x)**beta = 2**(alpha+beta) (1-t)**alpha t**beta,
    # mass 2**(alpha+beta+1) B(alpha+1, beta+1).
    return _scaled(_interval(jacobi(m, beta, alpha)), log_mass, mass, mu)


@_drop_in
def roots_legendre(n, mu=False):
    """Gauss-Legendre rule on [-1, 1]; the weights sum to 2.

    >>> x, w = roots_legendre(2)
    >>> x.tolist(), w.tolist()
    ([-0.5773502691896257, 0.5773502691896257], [1.0, 1.0])
    """
    return _scaled(symmetric(_order(n), 0.0), None, 2.0, mu, float)


@_drop_in
def roots_chebyt(n, mu=False):
    """Gauss-Chebyshev rule of the first kind, (1-x*x)**-0.5 on [-1, 1]; mass pi.

    >>> x, w = roots_chebyt(3)
    >>> x[1], w.sum()
    (0.0, 3.141592653589793)
    """
    return _scaled(symmetric(_order(n), -0.5), None, math.pi, mu, float)


@_drop_in
def roots_chebyu(n, mu=False):
    """Gauss-Chebyshev rule of the second kind, (1-x*x)**0.5 on [-1, 1]; mass pi/2.

    >>> x, w = roots_chebyu(1)
    >>> x.tolist(), w.tolist()
    ([0.0], [1.5707963267948966])
    """
    return _scaled(symmetric(_order(n), 0.5), None, math.pi / 2.0, mu, float)


@_drop_in
def roots_chebyc(n, mu=False):
    """Gauss-Chebyshev rule of the first kind on [-2, 2], (1-x*x/4)**-0.5; mass 2 pi.

    >>> x, w = roots_chebyc(2)
    >>> x.tolist()
    [-1.4142135623730951, 1.4142135623730951]
    """
    x, w = symmetric(_order(n), -0.5)
    return _scaled((2.0 * x, w), None, 2.0 * math.pi, mu, float)


@_drop_in
def roots_chebys(n, mu=False):
    """Gauss-Chebyshev rule of the second kind on [-2, 2], (1-x*x/4)**0.5; mass pi.

    >>> x, w = roots_chebys(2)
    >>> x.tolist()
    [-1.0, 1.0]
    """
    x, w = symmetric(_order(n), 0.5)
    return _scaled((2.0 * x, w), None, math.pi, mu, float)


@_drop_in
def roots_gegenbauer(n, alpha, mu=False):
    """Gauss-Gegenbauer rule of (1-x*x)**(alpha-0.5) on [-1, 1]; alpha > -0.5.

    Mass sqrt(pi) Gamma(alpha + 1/2) / Gamma(alpha + 1).  (scipy.special
    also takes alpha = -0.5, where the weight has no finite mass, and
    returns NaN; this refuses it.)

    >>> x, w = roots_gegenbauer(3, 1.0)
    >>> x.tolist()
    [-0.7071067811865476, 0.0, 0.7071067811865476]
    """
    m = _order(n)
    alpha = _real(alpha, "alpha", -0.5, "alpha must be greater than -0.5.")
    # (1-x*x)**(alpha-1/2): the symmetric rule of exponent alpha - 1/2, mass
    # 2**(2 alpha) B(alpha+1/2, alpha+1/2) = sqrt(pi) Gamma(alpha+1/2)/Gamma(alpha+1).
    exponent = alpha - 0.5
    if not exponent > -1.0:  # alpha - 0.5 rounds to -1 just above -0.5
        raise ValueError("alpha must be greater than -0.5.")
    log_mass, mass = _jacobi_mass(alpha + 0.5, alpha + 0.5)
    return _scaled(symmetric(m, exponent), log_mass, mass, mu)


@_drop_in
def roots_genlaguerre(n, alpha, mu=False):
    """Gauss-Laguerre rule of x**alpha exp(-x) on [0, inf); alpha > -1; mass Gamma(alpha + 1).

    >>> x, w = roots_genlaguerre(1, 2.0)
    >>> x.tolist(), w.tolist()
    ([3.0], [2.0])
    """
    m = _order(n)
    alpha = _real(alpha, "alpha", -1.0, "alpha must be greater than -1.")
    rule = laguerre(m, alpha)
    if alpha + 1.0 < _GAMMA_LIMIT:
        return _scaled(rule, None, math.gamma(alpha + 1.0), mu)
    return _scaled(rule, math.lgamma(alpha + 1.0), None, mu)


@_drop_in
def roots_laguerre(n, mu=False):
    """Gauss-Laguerre rule of exp(-x) on [0, inf); the weights sum to 1.

    >>> x, w = roots_laguerre(1)
    >>> x.tolist(), w.tolist()
    ([1.0], [1.0])
    """
    return _scaled(laguerre(_order(n), 0.0), None, 1.0, mu)


@_drop_in
def roots_hermite(n, mu=False):
    """Gauss-Hermite rule of exp(-x*x) on the real line (physicists'); mass sqrt(pi).

    >>> x, w = roots_hermite(2)
    >>> x.tolist()
    [-0.7071067811865476, 0.7071067811865476]
    """
    return _scaled(hermite(_order(n), 0.0), None, math.sqrt(math.pi), mu)


@_drop_in
def roots_hermitenorm(n, mu=False):
    """Gauss-Hermite rule of exp(-x*x/2) on the real line (probabilists'); mass sqrt(2 pi).

    >>> x, w = roots_hermitenorm(3)
    >>> x.tolist()
    [-1.7320508075688772, 0.0, 1.7320508075688772]
    """
    nodes, weights = hermite(_order(n), 0.0)
    return _scaled((math.sqrt(2.0) * nodes, weights), None, math.sqrt(2.0 * math.pi), mu)


@_drop_in
def roots_sh_legendre(n, mu=False):
    """Gauss-Legendre rule on [0, 1]; the weights sum to 1.

    >>> x, w = roots_sh_legendre(1)
    >>> x.tolist(), w.tolist()
    ([0.5], [1.0])
    """
    return _scaled(jacobi(_order(n), 0.0, 0.0), None, 1.0, mu, float)


@_drop_in
def roots_sh_chebyt(n, mu=False):
    """Gauss-Chebyshev rule of the first kind on [0, 1], (x-x*x)**-0.5; mass pi.

    >>> x, w = roots_sh_chebyt(1)
    >>> x.tolist(), w.tolist()
    ([0.5], [3.141592653589793])
    """
    return _scaled(jacobi(_order(n), -0.5, -0.5), None, math.pi, mu, float)


@_drop_in
def roots_sh_chebyu(n, mu=False):
    """Gauss-Chebyshev rule of the second kind on [0, 1], (x-x*x)**0.5; mass pi/8.

    >>> x, w = roots_sh_chebyu(1)
    >>> x.tolist(), w.tolist()
    ([0.5], [0.39269908169872414])
    """
    return _scaled(jacobi(_order(n), 0.5, 0.5), None, math.pi / 8.0, mu)


@_drop_in
def roots_sh_jacobi(n, p1, q1, mu=False):
    """Gauss-Jacobi rule of (1-x)**(p1-q1) x**(q1-1) on [0, 1]; p1 - q1 > -1, q1 > 0.

    Mass B(q1, p1 - q1 + 1).

    >>> x, w, mu = roots_sh_jacobi(1, 3.0, 2.0, mu=True)
    >>> x.tolist(), mu
    ([0.5], 0.16666666666666666)
    """
    m = _order(n)
    text = "(p - q) must be greater than -1, and q must be greater than 0."
    p1 = _real(p1, "p1", -math.inf, text)
    q1 = _real(q1, "q1", 0.0, text)
    exponent = p1 - q1
    if not exponent > -1.0:
        raise ValueError(text)
    # B(q1, p1 - q1 + 1) = Gamma(q1) Gamma(p1 - q1 + 1) / Gamma(p1 + 1), both
    # arguments above are below p1 + 1; beyond the gamma function's range it
    # is 2**-p1 times the mass of (1-x)**(p1-q1) (1+x)**(q1-1) on [-1, 1].
    if p1 + 1.0 < _GAMMA_LIMIT:
        log_mass, mass = None, math.gamma(q1) * math.gamma(exponent + 1.0) / math.gamma(p1 + 1.0)
    else:
        log_mass, mass = _jacobi_mass(q1, exponent + 1.0)
        log_mass, mass = log_mass - p1 * _LN2, None
    return _scaled(jacobi(m, q1 - 1.0, exponent), log_mass, mass, mu)
