"""The Gauss rules of the named laws beyond the classical families.

Each function takes the law's parameters under scipy.stats' names and in
its order, X = loc + scale * Y for the standard law Y, and returns a Rule
whose weights sum to 1 and whose expect(f) is E[f(X)], exact for every
polynomial of degree up to 2n - 1.  Every parameter may be an array: they
broadcast, and the result holds one rule per element, shape
broadcast_shape + (n,), each row the rule of that element's scalar call.

The library computes the law's recurrence coefficients to double-double
precision (in closed form for the lognormal law, by a discretized
Stieltjes procedure on the density in double-double otherwise) and the
rule from them: nodes within 32 ulps and weights within 8n ulps of the
exact rule (docs/laws.md has the measurements).  A parameter out of its
range, or an n beyond the last rule a law with finitely many moments has
(t: n < (df + 1)/2, invgamma: n < (a + 1)/2), raises ValueError naming the
law, the parameter and its value.
"""

import inspect

from ._lawtable import law_recurrence, law_rule

__all__ = ["recurrence", "truncnorm", "lognorm", "t", "logistic", "weibull_min", "laplace", "gumbel_r", "gumbel_l", "invgamma",
           "truncexpon", "truncgamma", "truncbeta", "halfnorm", "rayleigh", "chi"]


def truncnorm(n, a, b, loc=0.0, scale=1.0):
    """scipy.stats.truncnorm(a, b, loc, scale): the normal law N(loc, scale**2)
    restricted to [loc + a*scale, loc + b*scale]; a < b in standard units,
    either may be infinite (not both on the same side).

    >>> from veltrane import laws
    >>> round(laws.truncnorm(5, 0.0, float("inf")).expect(lambda x: x * x), 14)  # the half-normal's E X^2
    1.0
    """
    return law_rule("truncnorm", n, (a, b, loc, scale))


def lognorm(n, s, loc=0.0, scale=1.0):
    """scipy.stats.lognorm(s, loc, scale): loc + scale * exp(s Z), Z standard
    normal; s > 0.  The coefficients are in closed form.  Its largest nodes
    grow like exp(2 n s**2): beyond a double's range the call is refused.

    >>> from veltrane import laws
    >>> round(laws.lognorm(5, 0.5).expect(lambda x: x), 12)  # exp(s**2 / 2)
    1.133148453067
    """
    return law_rule("lognorm", n, (s, loc, scale))


def t(n, df, loc=0.0, scale=1.0):
    """scipy.stats.t(df, loc, scale): Student's t with df > 0 degrees of
    freedom.  Its moments of order df and above are infinite, so a Gauss
    rule exists for n < (df + 1)/2 only; a larger n is refused.

    >>> from veltrane import laws
    >>> round(laws.t(3, 30.0).expect(lambda x: x * x), 12)  # df / (df - 2)
    1.071428571429
    """
    return law_rule("t", n, (df, loc, scale))


def logistic(n, loc=0.0, scale=1.0):
    """scipy.stats.logistic(loc, scale): density e^-y / (1 + e^-y)**2 of y = (x - loc)/scale.

    >>> from veltrane import laws
    >>> round(laws.logistic(4).expect(lambda x: x * x), 12)  # pi**2 / 3
    3.289868133696
    """
    return law_rule("logistic", n, (loc, scale))


def weibull_min(n, c, loc=0.0, scale=1.0):
    """scipy.stats.weibull_min(c, loc, scale): density c y**(c-1) exp(-y**c), y > 0; c > 0.

    >>> from veltrane import laws
    >>> round(laws.weibull_min(4, 1.5).expect(lambda x: x), 12)  # Gamma(1 + 1/c)
    0.902745292951
    """
    return law_rule("weibull_min", n, (c, loc, scale))


def laplace(n, loc=0.0, scale=1.0):
    """scipy.stats.laplace(loc, scale): density exp(-|y|)/2.

    >>> from veltrane import laws
    >>> round(laws.laplace(3).expect(lambda x: x * x), 12)  # 2 scale**2
    2.0
    """
    return law_rule("laplace", n, (loc, scale))


def gumbel_r(n, loc=0.0, scale=1.0):
    """scipy.stats.gumbel_r(loc, scale): density exp(-y - exp(-y)), the law of maxima.

    >>> from veltrane import laws
    >>> round(laws.gumbel_r(3).expect(lambda x: x), 12)  # Euler's gamma
    0.577215664902
    """
    return law_rule("gumbel_r", n, (loc, scale))


def gumbel_l(n, loc=0.0, scale=1.0):
    """scipy.stats.gumbel_l(loc, scale): density exp(y - exp(y)), the law of minima.

    >>> from veltrane import laws
    >>> round(laws.gumbel_l(3).expect(lambda x: x), 12)  # minus Euler's gamma
    -0.577215664902
    """
    return law_rule("gumbel_l", n, (loc, scale))


def invgamma(n, a, loc=0.0, scale=1.0):
    """scipy.stats.invgamma(a, loc, scale): 1/G for G ~ gamma(a); a > 0.  Its
    moments of order a and above are infinite, so a Gauss rule exists for
    n < (a + 1)/2 only; a larger n is refused.

    >>> from veltrane import laws
    >>> round(laws.invgamma(3, 10.0).expect(lambda x: x), 12)  # 1 / (a - 1)
    0.111111111111
    """
    return law_rule("invgamma", n, (a, loc, scale))


def truncexpon(n, b, loc=0.0, scale=1.0):
    """scipy.stats.truncexpon(b, loc, scale): density exp(-y) / (1 - exp(-b)) on [0, b]; b > 0.

    >>> from veltrane import laws
    >>> round(laws.truncexpon(3, 1.0).expect(lambda x: x), 12)  # 1 - 1/(e - 1)
    0.418023293131
    """
    return law_rule("truncexpon", n, (b, loc, scale))


def truncgamma(n, a, lower, upper, loc=0.0, scale=1.0):
    """The gamma law scipy.stats.gamma(a, loc, scale) restricted to
    [loc + lower*scale, loc + upper*scale]: density of y proportional to
    y**(a-1) exp(-y) on [lower, upper]; a > 0, 0 <= lower < upper <= inf.

    >>> from veltrane import laws
    >>> round(laws.truncgamma(3, 2.0, 0.0, 1.0).expect(lambda x: x), 12)
    0.607788808823
    """
    return law_rule("truncgamma", n, (a, lower, upper, loc, scale))


def truncbeta(n, a, b, lower, upper, loc=0.0, scale=1.0):
    """The beta law scipy.stats.beta(a, b, loc, scale) restricted to
    [loc + lower*scale, loc + upper*scale]: density of y proportional to
    y**(a-1) (1-y)**(b-1) on [lower, upper]; a, b > 0, 0 <= lower < upper <= 1.

    >>> from veltrane import laws
    >>> round(laws.truncbeta(3, 2.0, 2.0, 0.0, 0.5).expect(lambda x: x), 12)
    0.3125
    """
    return law_rule("truncbeta", n, (a, b, lower, upper, loc, scale))


def halfnorm(n, loc=0.0, scale=1.0):
    """scipy.stats.halfnorm(loc, scale): |Z|, Z standard normal.

    >>> from veltrane import laws
    >>> round(laws.halfnorm(3).expect(lambda x: x * x), 12)
    1.0
    """
    return law_rule("halfnorm", n, (loc, scale))


def rayleigh(n, loc=0.0, scale=1.0):
    """scipy.stats.rayleigh(loc, scale): density y exp(-y**2/2), y > 0.

    >>> from veltrane import laws
    >>> round(laws.rayleigh(3).expect(lambda x: x * x), 12)  # 2 scale**2
    2.0
    """
    return law_rule("rayleigh", n, (loc, scale))


def chi(n, df, loc=0.0, scale=1.0):
    """scipy.stats.chi(df, loc, scale): the square root of a chi2(df) variable; df > 0.

    >>> from veltrane import laws
    >>> round(laws.chi(3, 3.0).expect(lambda x: x * x), 12)  # df
    3.0
    """
    return law_rule("chi", n, (df, loc, scale))


def recurrence(law, n, *args, **kwargs):
    """The first n recurrence coefficients of a named law, to double-double precision.

    law is the function of this module (truncnorm, lognorm, ...) or its
    name, and the parameters are that function's, scalars only:
    recurrence(truncnorm, 10, -1.0, 2.0) is the recurrence of
    truncnorm(10, -1.0, 2.0).  Returns Recurrence(alpha, beta, alpha_lo,
    beta_lo): the monic recurrence p_{k+1}(x) = (x - alpha[k]) p_k(x) -
    beta[k] p_{k-1}(x), beta[0] = 1, each coefficient alpha[k] + alpha_lo[k]
    to about 2**-100 relative; from_recurrence of all four gives the law's
    rule, as the orthogonal polynomials of a polynomial chaos expansion
    need them.

    >>> from veltrane import laws
    >>> r = laws.recurrence(laws.t, 3, 30.0)
    >>> r.beta.tolist()[:2], round(r.beta[2], 12)  # beta_1 = df / (df - 2)
    ([1.0, 1.0714285714285714], 2.39010989011)
    """
    name = law if isinstance(law, str) else getattr(law, "__name__", None)
    function = globals().get(name) if name in __all__ and name != "recurrence" else None
    if function is None:
        raise ValueError("recurrence: law must be one of %s, got %r" % (", ".join(__all__[1:]), law))
    bound = inspect.signature(function).bind(n, *args, **kwargs)
    bound.apply_defaults()
    values = [v for key, v in bound.arguments.items() if key != "n"]
    return law_recurrence(name, n, values)
