"""Rule: a quadrature rule as a value, (nodes, weights) with expect and mapped.

A Rule is a named tuple, so ``x, w = veltrane.jacobi(5)`` unpacks it.  The
nodes and weights are numpy float64 arrays (lists of floats where numpy is
not installed) of shape ``shape + (number of nodes,)``: one rule for scalar
parameters, an array of rules for array parameters.  Rules of the Jacobi
family on [0, 1] are UnitRule, a Rule that can also be moved to another
interval.
"""

import math
from typing import Any, NamedTuple

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["Rule", "UnitRule"]


class Rule(NamedTuple):
    """nodes and weights; weights[..., i] is the weight of nodes[..., i]."""

    nodes: Any
    weights: Any

    def expect(self, f):
        """sum_i weights[i] * f(nodes[i]), E[f(X)] for the rule's law.

        f is called once with the whole array of nodes; where it does not
        map an array elementwise (math.exp, a function with an if), it is
        called once per node with a float instead.  For an array of rules
        the result has the rules' shape.

        >>> import math, veltrane
        >>> round(veltrane.hermite(10).expect(math.cos), 12)  # E cos(T) = exp(-1/4), T ~ N(0, 1/2)
        0.778800783071
        """
        nodes, weights = self
        if _numpy is None or not isinstance(nodes, _numpy.ndarray):
            return math.fsum(w * f(x) for x, w in zip(nodes, weights))
        values = None
        try:
            values = _numpy.asarray(f(nodes), dtype=_numpy.float64)
        except (TypeError, ValueError):
            pass
        if values is None or values.shape != nodes.shape and values.ndim != 0:
            flat = [float(f(x)) for x in nodes.ravel().tolist()]
            values = _numpy.array(flat, dtype=_numpy.float64).reshape(nodes.shape)
        result = _numpy.sum(weights * values, axis=-1)
        return float(result) if result.ndim == 0 else result

    def mapped(self, lo, hi):
        """The rule moved from [0, 1] to [lo, hi]: nodes lo + (hi - lo)*t.

        Only rules of the Jacobi family live on [0, 1]; the weights are
        unchanged, as the rules are normalised.

        >>> import veltrane
        >>> veltrane.jacobi(1).mapped(2.0, 4.0).nodes.tolist()
        [3.0]
        """
        raise ValueError("mapped: only a rule of the Jacobi family on [0, 1] can be moved to another interval")


class UnitRule(Rule):
    """A Rule on [0, 1] (Jacobi, Radau-Jacobi, Lobatto-Jacobi)."""

    __slots__ = ()

    def __repr__(self):
        return "Rule(nodes=%r, weights=%r)" % self

    def mapped(self, lo, hi):
        nodes, weights = self
        lo, hi = float(lo), float(hi)
        if not (math.isfinite(lo) and math.isfinite(hi) and lo < hi):
            raise ValueError("mapped: lo and hi must be finite with lo < hi, got %r and %r" % (lo, hi))
        width = hi - lo
        if _numpy is None or not isinstance(nodes, _numpy.ndarray):
            return Rule([lo + width * t for t in nodes], list(weights))
        return Rule(lo + width * nodes, weights.copy())
