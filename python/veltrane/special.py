"""Drop-in replacements for scipy.special's Gauss quadrature roots.

    from veltrane.special import roots_jacobi   # instead of scipy.special's

Each function takes the same arguments as its scipy.special namesake and
returns the same thing: the nodes and weights of the Gauss rule of the same
weight function on the same interval, the weights summing to the weight's
total mass, and with mu=True that mass as a third result.  The rules are
Veltrane's (probability-normalised) times the mass; where the gamma
function would overflow, the masses of the Jacobi and Gegenbauer weights
come from the log-gamma function (Stirling's series), so that large
exponents keep finite, accurate weights.  Without mu the result is a Rule, which unpacks as (x, w).

    roots_jacobi(n, alpha, beta)   (1-x)**alpha (1+x)**beta on [-1, 1]
    roots_legendre(n)              1 on [-1, 1]
    roots_chebyt(n)                (1-x*x)**-0.5 on [-1, 1]
    roots_chebyu(n)                (1-x*x)**0.5 on [-1, 1]
    roots_gegenbauer(n, alpha)     (1-x*x)**(alpha-0.5) on [-1, 1], alpha > -0.5
    roots_genlaguerre(n, alpha)    x**alpha exp(-x) on [0, inf)
    roots_laguerre(n)              exp(-x) on [0, inf)
    roots_hermite(n)               exp(-x*x) on the real line
    roots_hermitenorm(n)           exp(-x*x/2) on the real line
"""

import math

import numpy

from ._rule import Rule
from ._rules import hermite, jacobi, laguerre

__all__ = ["roots_jacobi", "roots_legendre", "roots_chebyt", "roots_chebyu", "roots_gegenbauer",
           "roots_genlaguerre", "roots_laguerre", "roots_hermite", "roots_hermitenorm"]

_LN2 = math.log(2.0)
_GAMMA_LIMIT = 171.0  # math.gamma overflows beyond about 171.6


def _order(n):
    """n as scipy.special takes it: a positive integer, an integral float included."""
    m = int(n)
    if n < 1 or n != m:
        raise ValueError("n must be a positive integer.")
    return m


def _real(v, name, least, text):
    value = float(v)
    if not value > least:
        raise ValueError(text)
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


def _scaled(rule, log_mass, mass, mu):
    """(nodes, weights * mass[, mass]); mass is exp(log_mass) where given as a log.

    Where the mass itself is beyond the double range the weights are formed
    as exp(log(weight) + log_mass), each as large as it is."""
    nodes, weights = rule
    if mass is None:
        mass = math.exp(log_mass) if log_mass < 709.0 else math.inf
        if not (mass > 2.2250738585072014e-308 and math.isfinite(mass)):
            with numpy.errstate(divide="ignore", over="ignore"):
                weights = numpy.exp(numpy.log(weights) + log_mass)
            return (nodes, weights, mass) if mu else Rule(nodes, weights)
    weights = weights * mass
    return (nodes, weights, mass) if mu else Rule(nodes, weights)


def _interval(rule):
    """Nodes t of [0, 1] as x = 2t - 1 on [-1, 1]."""
    nodes, weights = rule
    return Rule(2.0 * nodes - 1.0, weights)


def roots_jacobi(n, alpha, beta, mu=False):
    """Gauss-Jacobi rule of (1-x)**alpha (1+x)**beta on [-1, 1]; alpha, beta > -1."""
    m = _order(n)
    if not (float(alpha) > -1 and float(beta) > -1):
        raise ValueError("alpha and beta must be greater than -1.")
    alpha = _real(alpha, "alpha", -1.0, "alpha and beta must be greater than -1.")
    beta = _real(beta, "beta", -1.0, "alpha and beta must be greater than -1.")
    # x = 2t - 1: (1-x)**alpha (1+x)**beta = 2**(alpha+beta) (1-t)**alpha t**beta,
    # mass 2**(alpha+beta+1) B(alpha+1, beta+1).
    rule = _interval(jacobi(m, beta, alpha))
    log_mass, mass = _jacobi_mass(alpha + 1.0, beta + 1.0)
    return _scaled(rule, log_mass, mass, mu)


def roots_legendre(n, mu=False):
    """Gauss-Legendre rule on [-1, 1]; the weights sum to 2."""
    return _scaled(_interval(jacobi(_order(n), 0.0, 0.0)), None, 2.0, mu)


def roots_chebyt(n, mu=False):
    """Gauss-Chebyshev rule of the first kind, (1-x*x)**-0.5 on [-1, 1]; mass pi."""
    return _scaled(_interval(jacobi(_order(n), -0.5, -0.5)), None, math.pi, mu)


def roots_chebyu(n, mu=False):
    """Gauss-Chebyshev rule of the second kind, (1-x*x)**0.5 on [-1, 1]; mass pi/2."""
    return _scaled(_interval(jacobi(_order(n), 0.5, 0.5)), None, math.pi / 2.0, mu)


def roots_gegenbauer(n, alpha, mu=False):
    """Gauss-Gegenbauer rule of (1-x*x)**(alpha-0.5) on [-1, 1]; alpha > -0.5.

    Mass sqrt(pi) Gamma(alpha + 1/2) / Gamma(alpha + 1).  (scipy.special
    also accepts alpha = -0.5, where the weight has no finite mass.)"""
    m = _order(n)
    alpha = _real(alpha, "alpha", -0.5, "alpha must be greater than -0.5.")
    exponent = alpha - 0.5
    if not exponent > -1.0:
        raise ValueError("alpha must be greater than -0.5.")
    # (1-x*x)**(alpha-1/2): the Jacobi weight with both exponents alpha - 1/2;
    # its mass 2**(2 alpha) B(alpha+1/2, alpha+1/2) = sqrt(pi) Gamma(alpha+1/2)/Gamma(alpha+1).
    rule = _interval(jacobi(m, exponent, exponent))
    log_mass, mass = _jacobi_mass(alpha + 0.5, alpha + 0.5)
    return _scaled(rule, log_mass, mass, mu)


def roots_genlaguerre(n, alpha, mu=False):
    """Gauss-Laguerre rule of x**alpha exp(-x) on [0, inf); alpha > -1; mass Gamma(alpha + 1)."""
    m = _order(n)
    alpha = _real(alpha, "alpha", -1.0, "alpha must be greater than -1.")
    rule = laguerre(m, alpha)
    if alpha + 1.0 < _GAMMA_LIMIT:
        return _scaled(rule, None, math.gamma(alpha + 1.0), mu)
    return _scaled(rule, math.lgamma(alpha + 1.0), None, mu)


def roots_laguerre(n, mu=False):
    """Gauss-Laguerre rule of exp(-x) on [0, inf); the weights sum to 1."""
    return _scaled(laguerre(_order(n), 0.0), None, 1.0, mu)


def roots_hermite(n, mu=False):
    """Gauss-Hermite rule of exp(-x*x) on the real line (physicists'); mass sqrt(pi)."""
    return _scaled(hermite(_order(n), 0.0), None, math.sqrt(math.pi), mu)


def roots_hermitenorm(n, mu=False):
    """Gauss-Hermite rule of exp(-x*x/2) on the real line (probabilists'); mass sqrt(2 pi)."""
    nodes, weights = hermite(_order(n), 0.0)
    return _scaled(Rule(math.sqrt(2.0) * nodes, weights), None, math.sqrt(2.0 * math.pi), mu)
