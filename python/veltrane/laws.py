"""The Gauss rules of the usual probability laws, in scipy.stats' parameters.

Each function takes the law's parameters under the names and in the order
scipy.stats gives them, and returns a Rule whose weights sum to 1 and whose
expect(f) is E[f(X)], exact for every polynomial of degree up to 2n - 1
(the Radau rules 2n - 2, the Lobatto rules 2n - 3, with n nodes in all):

    beta(n, a, b, loc=0, scale=1, kind="gauss", end="lower")
    gamma(n, a, loc=0, scale=1)
    norm(n, loc=0, scale=1)
    uniform(n, loc=0, scale=1, kind="gauss", end="lower")
    expon(n, loc=0, scale=1)
    chi2(n, df, loc=0, scale=1)

and those of veltrane._named (truncnorm, lognorm, t, logistic,
weibull_min, laplace, gumbel_r, gumbel_l, invgamma, truncexpon, truncgamma,
truncbeta, halfnorm, rayleigh, chi: the library's law table; recurrence,
their recurrence coefficients in double-double) and veltrane._userlaws (from_recurrence, from_pdf, discrete, mixture).

n is the number of nodes of the whole rule, fixed nodes included.  kind
"radau" fixes one node at the lower end of the support (end="upper": at
the upper end, by reflection), "lobatto" fixes both ends.  Every parameter
may be an array; they broadcast, and the result holds one rule per element,
shape broadcast_shape + (n,), each row equal bit for bit to the rule of
that element's scalar call.  X = loc + scale * Y, with Y the standard law:

    beta     Y ~ t**(a-1) (1-t)**(b-1) on [0, 1]   Gauss-Jacobi, exponents a - 1, b - 1
    gamma    Y ~ t**(a-1) exp(-t) on [0, inf)      Gauss-Laguerre, exponent a - 1
    norm     Y ~ exp(-t*t/2) on the real line      Gauss-Hermite, nodes times sqrt(2)
    uniform  beta with a = b = 1
    expon    gamma with a = 1
    chi2     gamma with a = df/2, nodes times 2

Laws symmetric about their centre c = loc + scale/2 (uniform, beta with
a == b; the Gauss and Lobatto kinds) get symmetric rules: weights[i] ==
weights[n-1-i] exactly, and the nodes of the upper half placed as the
mirror images of the lower half's.  The lower half's nodes are
loc + scale*t, t the library's nodes of [0, 1], whose small values keep
their relative accuracy, so the nodes near loc are those of the plain rule,
bit for bit (in the Gauss kind, the nodes nearer the centre than a quarter
of the support come from the symmetric rule's x as c + (scale/2)*x about
the exact centre c, which keeps their accuracy relative to the centre);
the upper half's are the mirror images of those doubles about
the exact centre, 2*loc + scale - lower summed in twice the working
precision and rounded: the mirror itself wherever it is a double,
otherwise within an ulp of it (bench/python_laws_symmetry.py measures
it).  The Gauss weights are the library's
symmetric rule's (built in s = x*x, closer to the exact weights than the
rule of [0, 1]); the Lobatto weights are its lower half's, mirrored.
norm is placed in the same way about loc from the Hermite rule, which is
exactly symmetric already.

>>> from veltrane import laws
>>> rule = laws.uniform(3, loc=2.0, scale=4.0)
>>> rule.nodes.tolist(), rule.weights[0] == rule.weights[2]
([2.450806661517033, 4.0, 5.549193338482967], True)
"""

import math

from . import _modules

numpy = _modules.numpy_for(__name__)

from . import _checks
from ._mirror import mirror as _mirror, two_sum as _two_sum
from ._rule import Rule
from ._rules import hermite, jacobi, laguerre, lobatto_jacobi, radau_jacobi, symmetric
from ._named import (chi, gumbel_l, gumbel_r, halfnorm, invgamma, laplace, logistic, lognorm, rayleigh, recurrence, t,
                     truncbeta, truncexpon, truncgamma, truncnorm, weibull_min)
from ._userlaws import discrete, from_pdf, from_recurrence, mixture
from . import _named

__all__ = ["beta", "gamma", "norm", "uniform", "expon", "chi2"] + _named.__all__ + [
    "from_recurrence", "from_pdf", "discrete", "mixture"]


def __dir__():
    return _modules.public_dir(globals())


_SQRT2 = math.sqrt(2.0)


def _nodes(n, caller, least):
    n = _checks.count(n, caller)
    if n < least:
        raise ValueError("%s: n must be at least %d for this kind of rule, got %d" % (caller, least, n))
    return n


def _positive(v, caller, name):
    """A shape parameter or scale: finite and greater than 0."""
    return _checks.exponent(v, caller, name, least=0.0)


def _finite(v, caller, name):
    value = _checks.parameter(v, caller, name)
    if type(value) is float:
        if not math.isfinite(value):
            raise ValueError("%s: %s must be finite, got %r" % (caller, name, value))
        return value
    if not numpy.all(numpy.isfinite(value)):
        raise ValueError("%s: %s must be finite, got %r" % (caller, name, value))
    return value


def _minus_one(shape, caller, name):
    """shape - 1, the exponent of the weight; refused where it rounds to -1."""
    exponent = shape - 1.0
    if not numpy.all(exponent > -1.0):
        raise ValueError("%s: %s is too small for double precision: %s - 1 rounds to -1" % (caller, name, name))
    return exponent


def _placed(rule, loc, scale, factor=None):
    """X = loc + scale * Y (Y = factor * standard node where a factor is given),
    the weights broadcast to the shape of the nodes."""
    nodes, weights = rule
    if factor is not None:
        nodes = factor * nodes
    loc = numpy.asarray(loc, dtype=numpy.float64)[..., None]
    scale = numpy.asarray(scale, dtype=numpy.float64)[..., None]
    placed = loc + scale * nodes
    if weights.shape != placed.shape:
        weights = numpy.array(numpy.broadcast_to(weights, placed.shape))
    return Rule(placed, weights)


# Up to this many nodes in a half, one rule's mirror images are summed in
# Python floats (the same operations as the array form, the same doubles),
# which costs less than a dozen numpy calls on short arrays.
_FEW = 12


def _about_centre(loc, scale, x):
    """loc + scale*(1 + x)/2 as c + (scale/2)*x about the exact centre:
    c = loc + scale/2 is split by TwoSum into its double and its rounding
    error, which joins the small term before the one last rounding."""
    half = scale * 0.5
    c, c_error = _two_sum(loc, half)
    return c + (half * x + c_error)  # grouping fixed: the small terms first


def _mirrored_placed(rule, weights, loc, scale, centre=0.5, inner=None):
    """The symmetric rule of a law symmetric about loc + scale*centre, from
    a standard rule symmetric about centre (0.5 for a rule of [0, 1], 0 for
    the normal law's), the weights (symmetric already) broadcast to the
    nodes' shape.

    The lower half's nodes are loc + scale*y, as for any law.  With inner,
    the nodes x of the same rule on [-1, 1] from the symmetric construction
    (accurate relative to their distance from the centre), the lower half's
    nodes with x >= -1/2 are placed from them instead, as c + (scale/2)*x
    about the exact centre c = loc + scale/2 (_about_centre): those near loc
    keep loc + scale*y and its relative accuracy there, those near the
    centre gain it about a centre of 0 and lose nothing elsewhere.  The upper
    half's are the mirror images of those doubles about the exact centre,
    2*loc + 2*scale*centre - lower, summed in twice the working precision
    (two TwoSums; 2*loc and 2*scale*centre are exact) and then rounded: the
    mirror itself wherever it is a double (the error terms then add up to
    a double exactly), and otherwise within an ulp of it.  The middle node
    of an odd rule is loc + scale*centre, the centre rounded once.  The
    whole rule's shape is that of rule's nodes broadcast with loc and
    scale."""
    y = rule.nodes
    N = y.shape[-1]
    m = N // 2
    if y.ndim == 1 and type(loc) is float and type(scale) is float:
        # One rule: the same operations, on one row, in fewer numpy calls.
        # Where 2*loc or 2*scale*centre is 0 the mirror is one subtraction,
        # rounded once; the two TwoSums give that same double there.
        lower = loc + scale * y[:m]
        if inner is not None:
            lower = numpy.where(inner[:m] < -0.5, lower, _about_centre(loc, scale, inner[:m]))
        twice, span = loc + loc, scale * (centre + centre)
        if twice == 0.0 or span == 0.0:
            upper = (twice + span) - lower
        elif m <= _FEW:
            upper = numpy.array([_mirror(twice, span, v) for v in lower.tolist()])
        else:
            upper = _mirror(twice, span, lower)
        nodes = numpy.empty(N)
        nodes[:m] = lower
        nodes[N - m:] = upper[::-1]
        if N % 2:
            nodes[m] = loc + scale * centre
        return Rule(nodes, weights)
    loc = numpy.asarray(loc, dtype=numpy.float64)[..., None]
    scale = numpy.asarray(scale, dtype=numpy.float64)[..., None]
    lower = loc + scale * y[..., :m]
    if inner is not None:
        lower = numpy.where(inner[..., :m] < -0.5, lower, _about_centre(loc, scale, inner[..., :m]))
    upper = _mirror(loc + loc, scale * (centre + centre), lower)
    shape = numpy.broadcast_shapes(y.shape, loc.shape, scale.shape)
    halves = shape[:-1] + (m,)
    parts = [numpy.broadcast_to(lower, halves), numpy.broadcast_to(upper[..., ::-1], halves)]
    if N % 2:
        parts.insert(1, numpy.broadcast_to(loc + scale * centre, shape[:-1] + (1,)))
    nodes = numpy.concatenate(parts, axis=-1)
    if weights.shape != shape:
        weights = numpy.array(numpy.broadcast_to(weights, shape))
    return Rule(nodes, weights)


def _mirror_weights(weights):
    """The lower half's weights (and a middle one) mirrored onto the upper half."""
    N = weights.shape[-1]
    m = N // 2
    mirrored = weights.copy()
    mirrored[..., N - m:] = weights[..., :m][..., ::-1]
    return mirrored


def _symmetric_kind(n, alpha, beta_, kind, end, caller, loc, scale):
    """_jacobi_kind placed at loc, scale, with the symmetric construction
    for every element whose exponents are equal (Gauss and Lobatto kinds):
    the Gauss kind takes the weights and the inner nodes of the library's
    symmetric rule, the Lobatto kind its lower half's weights mirrored."""
    if kind not in ("gauss", "lobatto"):
        return _placed(_jacobi_kind(n, alpha, beta_, kind, end, caller), loc, scale)
    rule = _jacobi_kind(n, alpha, beta_, kind, end, caller)
    N = rule.nodes.shape[-1]
    if isinstance(alpha, float) and isinstance(beta_, float):
        if alpha != beta_:
            return _placed(rule, loc, scale)
        if kind == "lobatto":
            return _mirrored_placed(rule, _mirror_weights(rule.weights), loc, scale)
        x, w = symmetric(N, alpha)
        return _mirrored_placed(rule, w, loc, scale, inner=x)
    # Arrays of exponents: each element as its scalar call would give it.
    a, b = numpy.broadcast_arrays(numpy.asarray(alpha, dtype=numpy.float64), numpy.asarray(beta_, dtype=numpy.float64))
    equal = a == b
    if not equal.any():
        return _placed(rule, loc, scale)
    weights = rule.weights.copy()
    inner = None
    if kind == "lobatto":
        weights[equal] = _mirror_weights(rule.weights[equal])
    else:
        inner = numpy.full(rule.nodes.shape, -1.0)  # rows with a != b: no inner nodes used
        inner[equal], weights[equal] = symmetric(N, a[equal])
    plain = _placed(rule, loc, scale)
    mirrored = _mirrored_placed(Rule(rule.nodes, weights), weights, loc, scale, inner=inner)
    where = equal[..., None]
    return Rule(numpy.where(where, mirrored.nodes, plain.nodes), numpy.where(where, mirrored.weights, plain.weights))


def _jacobi_kind(n, alpha, beta_, kind, end, caller):
    """The Gauss, Radau or Lobatto rule of t**alpha (1-t)**beta_ with n nodes in all."""
    if kind == "gauss":
        return jacobi(_nodes(n, caller, 0), alpha, beta_)
    if kind == "lobatto":
        return lobatto_jacobi(_nodes(n, caller, 2) - 2, alpha, beta_)
    if kind != "radau":
        raise ValueError('%s: kind must be "gauss", "radau" or "lobatto", got %r' % (caller, kind))
    free = _nodes(n, caller, 1) - 1
    if end == "lower":
        return radau_jacobi(free, alpha, beta_)
    if end != "upper":
        raise ValueError('%s: end must be "lower" or "upper", got %r' % (caller, end))
    # The fixed node at 1: the lower-end rule of the reflected weight
    # t**beta_ (1-t)**alpha, its nodes t -> 1 - t and the order reversed.
    nodes, weights = radau_jacobi(free, beta_, alpha)
    return Rule(1.0 - nodes[..., ::-1], numpy.ascontiguousarray(weights[..., ::-1]))


def beta(n, a, b, loc=0.0, scale=1.0, kind="gauss", end="lower"):
    """The rule of scipy.stats.beta(a, b, loc, scale): support [loc, loc + scale].

    a, b > 0.  kind "gauss" (exact to degree 2n - 1), "radau" (a node fixed
    at loc, or at loc + scale with end="upper"; degree 2n - 2) or "lobatto"
    (nodes fixed at both ends; degree 2n - 3).
    
    >>> from veltrane import laws
    >>> round(laws.beta(3, 2.0, 5.0).expect(lambda x: x), 15)  # a / (a + b)
    0.285714285714286
    """
    a = _positive(a, "beta", "a")
    b = _positive(b, "beta", "b")
    loc, scale = _finite(loc, "beta", "loc"), _positive(scale, "beta", "scale")
    return _symmetric_kind(n, _minus_one(a, "beta", "a"), _minus_one(b, "beta", "b"), kind, end, "beta", loc, scale)


def uniform(n, loc=0.0, scale=1.0, kind="gauss", end="lower"):
    """The rule of scipy.stats.uniform(loc, scale): support [loc, loc + scale].

    kind as for beta: "gauss" (Gauss-Legendre), "radau" or "lobatto".
    
    >>> from veltrane import laws
    >>> laws.uniform(2).weights.tolist()
    [0.5, 0.5]
    """
    loc, scale = _finite(loc, "uniform", "loc"), _positive(scale, "uniform", "scale")
    return _symmetric_kind(n, 0.0, 0.0, kind, end, "uniform", loc, scale)


def gamma(n, a, loc=0.0, scale=1.0):
    """The rule of scipy.stats.gamma(a, loc, scale): density of (x - loc)/scale
    proportional to y**(a-1) exp(-y), y > 0; a > 0.
    >>> from veltrane import laws
    >>> round(laws.gamma(4, 3.0, scale=2.0).expect(lambda x: x), 13)  # a * scale
    6.0
    """
    a = _positive(a, "gamma", "a")
    loc, scale = _finite(loc, "gamma", "loc"), _positive(scale, "gamma", "scale")
    return _placed(laguerre(_nodes(n, "gamma", 0), _minus_one(a, "gamma", "a")), loc, scale)


def expon(n, loc=0.0, scale=1.0):
    """The rule of scipy.stats.expon(loc, scale): the gamma law with a = 1.
    >>> from veltrane import laws
    >>> laws.expon(1).nodes.tolist()
    [1.0]
    """
    loc, scale = _finite(loc, "expon", "loc"), _positive(scale, "expon", "scale")
    return _placed(laguerre(_nodes(n, "expon", 0), 0.0), loc, scale)


def chi2(n, df, loc=0.0, scale=1.0):
    """The rule of scipy.stats.chi2(df, loc, scale): the gamma law with
    a = df/2 and scale 2*scale; df > 0.
    >>> from veltrane import laws
    >>> round(laws.chi2(3, 4.0).expect(lambda x: x * x), 12)  # df (df + 2)
    24.0
    """
    df = _positive(df, "chi2", "df")
    loc, scale = _finite(loc, "chi2", "loc"), _positive(scale, "chi2", "scale")
    return _placed(laguerre(_nodes(n, "chi2", 0), _minus_one(df / 2.0, "chi2", "df/2")), loc, scale, factor=2.0)


def norm(n, loc=0.0, scale=1.0):
    """The rule of scipy.stats.norm(loc, scale): mean loc, standard deviation scale.
    >>> from veltrane import laws
    >>> rule = laws.norm(3, loc=10.0, scale=2.0)
    >>> rule.nodes.tolist(), round(rule.expect(lambda x: (x - 10.0) ** 2), 13)
    ([6.535898384862246, 10.0, 13.464101615137753], 4.0)
    """
    loc, scale = _finite(loc, "norm", "loc"), _positive(scale, "norm", "scale")
    nodes, weights = hermite(_nodes(n, "norm", 0), 0.0)
    return _mirrored_placed(Rule(_SQRT2 * nodes, weights), weights, loc, scale, centre=0.0)
