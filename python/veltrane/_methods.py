"""Rules by a chosen method and with log-weights: veltrane_rule_method.

Every rule function takes two keyword arguments beside its exponents:

  method: None or "auto" (the default: the pinned Newton solver below
    FAST_FROM nodes, the fast O(n) method from there on), "pinned" (the
    pinned solver at any count up to MAX_COUNT, with the bits that count
    always had) or "fast" (the O(n) method at any count up to
    MAX_LARGE_COUNT, the same bits on every platform);
  log_weights: False (the default) or True, which returns a LogRule, the
    named tuple (nodes, weights, log_weights) with log_weights = ln(weights)
    finite also where a weight underflows to 0.

The checks are the scalar path's (_checks for the types, the library for
the values); a request is one library call per element of the broadcast
exponents, into numpy arrays of shape broadcast_shape + (number of nodes,).
"""

import ctypes
from typing import Any, NamedTuple

from . import _checks
from . import _families
from . import _status
from ._limits import MAX_LARGE_COUNT
from ._loader import library

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["LogRule", "METHODS", "method_value", "rule"]

# The names of VELTRANE_METHOD_AUTO, _PINNED and _FAST.
METHODS = {"auto": 0, "pinned": 1, "fast": 2}


class LogRule(NamedTuple):
    """nodes, weights and log_weights; log_weights[..., i] = ln weights[..., i],
    finite where the weight is a subnormal or 0."""

    nodes: Any
    weights: Any
    log_weights: Any


def method_value(method, caller):
    """The library's number of a method name (None is "auto")."""
    if method is None:
        return 0
    if type(method) is not str:
        raise TypeError("%s: method must be 'auto', 'pinned' or 'fast', not %s" % (caller, type(method).__name__))
    value = METHODS.get(method)
    if value is None:
        raise ValueError("%s: method must be 'auto', 'pinned' or 'fast', got %r" % (caller, method))
    return value


def _flag(log_weights, caller):
    if type(log_weights) is not bool:
        raise TypeError("%s: log_weights must be True or False, not %s" % (caller, type(log_weights).__name__))
    return log_weights


def rule(kind, n, values, log_weights, method):
    """kind's rule (a _rules._Kind) with the method and log-weights asked for."""
    caller, names = kind.caller, kind.names
    if _numpy is None:
        raise ImportError("%s: method and log_weights need numpy" % caller)
    n = _checks.count(n, caller)
    values = [_checks.parameter(v, caller, name) for v, name in zip(values, names)]
    logs = _flag(log_weights, caller)
    chosen = method_value(method, caller)
    if not 0 <= n <= MAX_LARGE_COUNT:
        raise _status.count_error(n, caller, names, values)
    arrays = _numpy.broadcast_arrays(*[_numpy.asarray(v, dtype=_numpy.float64) for v in values])
    shape = arrays[0].shape
    info = _families.find(kind.family)
    N = n + info.fixed_nodes
    nodes = _numpy.empty(shape + (N,))
    weights = _numpy.empty(shape + (N,))
    logw = _numpy.empty(shape + (N,)) if logs else None
    x, w, step = nodes.ctypes.data, weights.ctypes.data, 8 * N
    lw = logw.ctypes.data if logs else None
    call = library().rule_method
    parameters = (ctypes.c_double * 2)()
    for k, row in enumerate(zip(*[a.ravel().tolist() for a in arrays])):
        parameters[:len(row)] = row
        status = call(info.family, n, parameters, chosen, x, w, lw, None)
        if status:
            at = None if not shape else tuple(int(j) for j in _numpy.unravel_index(k, shape))
            raise _status.error(status, caller, n, names, row if shape else tuple(values), index=at, family=info)
        x += step
        w += step
        if logs:
            lw += step
    if logs:
        return LogRule(nodes, weights, logw)
    return tuple.__new__(kind.rule, (nodes, weights))
