"""Rule: a quadrature rule as a value, (nodes, weights) with expect and mapped.

A Rule is a named tuple, so ``x, w = veltrane.jacobi(5)`` unpacks it.  The
nodes and weights are numpy float64 arrays (lists of floats where numpy is
not installed) of shape ``shape + (number of nodes,)``: one rule for scalar
parameters, an array of rules for array parameters.

A rule knows where it lives by its type, which each rule function gives
it: UnitRule on [0, 1] (the Jacobi family), SymmetricRule on [-1, 1]
mirrored exactly (symmetric), HalfLineRule on [0, inf) (laguerre) and
LineRule on the real line mirrored exactly (hermite).  Every one of them
can be moved (mapped); a plain Rule, such as a moved rule, a law's rule or
gauss_master's, cannot.  All of them print as Rule(...).
"""

import math
from typing import Any, NamedTuple

from . import _checks
from ._mirror import mirror, two_sum

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["Rule", "UnitRule", "SymmetricRule", "HalfLineRule", "LineRule"]

_NOT_MOVABLE = ("mapped: this rule does not say where it lives, so it cannot be moved (only the rules of jacobi, "
                "radau_jacobi, lobatto_jacobi and symmetric move to [lo, hi], those of laguerre and hermite take "
                "loc and scale; a rule of veltrane.laws takes loc and scale in its own call)")


def _value(v, nodes_shape, array_shape):
    """f's value at one node as a float, or the error that says what f gave."""
    if type(v) is float:
        return v
    shape = getattr(v, "shape", None)
    if shape is None and isinstance(v, (list, tuple)):
        shape = (len(v),)
    if shape is not None and shape != ():
        said = "" if array_shape is None else (
            "f(nodes) returned shape %s for the nodes' shape %s, and " % (array_shape, nodes_shape))
        raise ValueError("expect: f must give one value per node: %sf(x) of one node returned shape %s, "
                         "not a single number" % (said, shape))
    try:
        return float(v)
    except (TypeError, ValueError):
        raise TypeError("expect: f(x) of one node must be a real number, not %s" % type(v).__name__) from None


class Rule(NamedTuple):
    """nodes and weights; weights[..., i] is the weight of nodes[..., i]."""

    nodes: Any
    weights: Any

    def expect(self, f):
        """sum_i weights[i] * f(nodes[i]), E[f(X)] for the rule's law.

        f is called once with the whole array of nodes and must return an
        array of the nodes' shape (or a scalar); where it does not map an
        array elementwise (math.exp, a function with an if), it is called
        once per node with a float instead, and must return one number.
        For an array of rules the result has the rules' shape.

        >>> import math, veltrane
        >>> round(veltrane.hermite(10).expect(math.cos), 12)  # E cos(T) = exp(-1/4), T ~ N(0, 1/2)
        0.778800783071
        """
        nodes, weights = self
        if _numpy is None or not isinstance(nodes, _numpy.ndarray):
            return math.fsum(w * _value(f(x), (len(nodes),), None) for x, w in zip(nodes, weights))
        values = None
        try:
            raw = f(nodes)
            if raw is not None:  # numpy would read None as NaN
                values = _numpy.asarray(raw, dtype=_numpy.float64)
        except (TypeError, ValueError):
            pass
        if values is None or values.shape != nodes.shape and values.ndim != 0:
            got = None if values is None else values.shape
            flat = [_value(f(x), nodes.shape, got) for x in nodes.ravel().tolist()]
            values = _numpy.array(flat, dtype=_numpy.float64).reshape(nodes.shape)
        result = _numpy.sum(weights * values, axis=-1)
        return float(result) if result.ndim == 0 else result

    def mapped(self, *where, **named):
        """The rule moved to another place, the weights unchanged (the
        rules are normalised, so moving them scales nothing).

        A rule of a bounded support moves to an interval, mapped(lo, hi):
          jacobi, radau_jacobi, lobatto_jacobi (on [0, 1]): nodes
            lo + (hi - lo)*t, so that the weight t**alpha (1 - t)**beta
            becomes (x - lo)**alpha (hi - x)**beta;
          symmetric (on [-1, 1]): nodes c + h*x about the centre
            c = (lo + hi)/2, h = (hi - lo)/2, the upper half the mirror
            images of the lower half's about the exact centre (summed in
            twice the working precision and rounded once), the weights
            still equal in pairs bit for bit; mapped(-1, 1) is the rule
            itself.
        A rule of an unbounded support takes mapped(loc=0, scale=1), scale
        > 0, nodes loc + scale*t: laguerre (on [0, inf)), and hermite (on
        the real line), whose upper half stays the mirror image of its
        lower half about loc.  The moved rule is a plain Rule.

        SciPy's order: our Jacobi weight t**alpha (1 - t)**beta on [0, 1]
        is, moved to [-1, 1], SciPy's (1 - x)**beta (1 + x)**alpha: the
        exponents swap places, so jacobi(n, a, b).mapped(-1, 1) has the
        nodes of scipy.special.roots_jacobi(n, b, a), and
        veltrane.special.roots_jacobi(n, alpha, beta) takes SciPy's order
        and SciPy's weights.

        >>> import veltrane
        >>> veltrane.jacobi(1).mapped(2.0, 4.0).nodes.tolist()
        [3.0]
        >>> veltrane.symmetric(3).mapped(0.0, 1.0).nodes.tolist()
        [0.1127016653792583, 0.5, 0.8872983346207417]
        >>> veltrane.laguerre(1).mapped(loc=1.0, scale=2.0).nodes.tolist()
        [3.0]
        """
        raise ValueError(_NOT_MOVABLE)


class _Placed(Rule):
    """A Rule whose type says where it lives; it prints as a Rule."""

    __slots__ = ()

    def __repr__(self):
        return "Rule(nodes=%r, weights=%r)" % self


def _interval(lo, hi):
    lo, hi = _checks.real(lo, "mapped", "lo"), _checks.real(hi, "mapped", "hi")
    if not (math.isfinite(lo) and math.isfinite(hi)):
        raise ValueError("mapped: lo and hi must be finite, got %r and %r" % (lo, hi))
    if not lo < hi:
        raise ValueError("mapped: lo must be less than hi, got %r and %r (to swap the ends of the Jacobi weight, "
                         "swap its exponents: jacobi(n, a, b).mapped(-1, 1) is SciPy's roots_jacobi(n, b, a), "
                         "and veltrane.special.roots_jacobi takes SciPy's order)" % (lo, hi))
    if not math.isfinite(hi - lo):
        raise ValueError("mapped: hi - lo must be finite, got %r and %r" % (lo, hi))
    return lo, hi


def _loc_scale(loc, scale):
    loc, scale = _checks.real(loc, "mapped", "loc"), _checks.real(scale, "mapped", "scale")
    if not (math.isfinite(loc) and math.isfinite(scale) and scale > 0.0):
        raise ValueError("mapped: loc must be finite and scale finite and greater than 0, got %r and %r"
                         % (loc, scale))
    return loc, scale


def _lined(nodes, weights, place):
    """place(t) of every node, the weights copied."""
    if _numpy is None or not isinstance(nodes, _numpy.ndarray):
        return Rule([place(t) for t in nodes], list(weights))
    return Rule(place(nodes), weights.copy())


def _mirrored(nodes, weights, place, image):
    """A symmetric rule moved: place(x) for the lower half and a middle
    node, image(lower) of those placed doubles for the upper half, in the
    mirrored order; the weights, equal in pairs already, copied."""
    N = len(nodes) if _numpy is None or not isinstance(nodes, _numpy.ndarray) else nodes.shape[-1]
    m = N // 2
    if _numpy is None or not isinstance(nodes, _numpy.ndarray):
        lower = [place(x) for x in nodes[:N - m]]
        return Rule(lower + [image(v) for v in reversed(lower[:m])], list(weights))
    lower = place(nodes[..., :N - m])
    upper = image(lower[..., :m])[..., ::-1]
    return Rule(_numpy.concatenate([lower, upper], axis=-1), weights.copy())


class UnitRule(_Placed):
    """A Rule on [0, 1] (Jacobi, Radau-Jacobi, Lobatto-Jacobi): mapped(lo, hi)."""

    __slots__ = ()

    def mapped(self, lo, hi):
        lo, hi = _interval(lo, hi)
        width = hi - lo
        return _lined(*self, lambda t: lo + width * t)

    mapped.__doc__ = Rule.mapped.__doc__


class SymmetricRule(_Placed):
    """A Rule on [-1, 1] mirrored exactly (symmetric): mapped(lo, hi)."""

    __slots__ = ()

    def mapped(self, lo, hi):
        lo, hi = _interval(lo, hi)
        # The exact centre as a double and its rounding error (halving is
        # exact for every finite lo and hi but the smallest subnormals).
        centre, error = two_sum(0.5 * lo, 0.5 * hi)
        half = 0.5 * (hi - lo)
        return _mirrored(*self, lambda x: centre + (half * x + error),  # grouping fixed: the small terms first
                         lambda lower: mirror(lo, hi, lower))

    mapped.__doc__ = Rule.mapped.__doc__


class HalfLineRule(_Placed):
    """A Rule on [0, inf) (Laguerre): mapped(loc=0, scale=1)."""

    __slots__ = ()

    def mapped(self, loc=0.0, scale=1.0):
        loc, scale = _loc_scale(loc, scale)
        return _lined(*self, lambda t: loc + scale * t)

    mapped.__doc__ = Rule.mapped.__doc__


class LineRule(_Placed):
    """A Rule on the real line mirrored exactly about 0 (Hermite): mapped(loc=0, scale=1)."""

    __slots__ = ()

    def mapped(self, loc=0.0, scale=1.0):
        loc, scale = _loc_scale(loc, scale)
        twice = loc + loc
        # 2*loc - lower, one rounding: the mirror image about loc.
        return _mirrored(*self, lambda t: loc + scale * t, lambda lower: twice - lower)

    mapped.__doc__ = Rule.mapped.__doc__
