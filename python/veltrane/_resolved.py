"""Refusing rules that double precision does not resolve.

A rule is resolved when its nodes, fixed ones included, are strictly
ascending inside the support (which also makes them finite and not NaN:
every comparison with a NaN is false; an end of the support that is not a
fixed node may carry a free node, as the library allows) and its weights, fixed-node weights included, sum to 1
within WEIGHT_SUM_BOUND.  The library writes NaN into every output of a
call whose rule fails this; the package checks the same conditions itself
and raises ValueError with the header's message.
"""

import math
from operator import lt

try:
    import numpy as _numpy
except ImportError:
    _numpy = None

from ._limits import UNRESOLVED_TEXT, WEIGHT_SUM_BOUND

__all__ = ["resolved", "refuse"]


_LIST_CHECK_UP_TO = 32  # nodes; beyond, numpy's fixed cost is the smaller


def resolved(whole, N, lo, hi):
    """The check of one rule of N >= 1 nodes: whole holds its N nodes and
    then its N weights (a float64 array, or a list without numpy).  The
    nodes strictly ascending with the first above lo and the last below hi,
    every comparison with a NaN false; the weights' exact sum (math.fsum)
    within the bound of 1.  Small rules are checked on a list (a few list
    operations cost less than one numpy call), large ones with numpy; both
    ask the same comparisons of the same doubles."""
    if N <= _LIST_CHECK_UP_TO or _numpy is None:
        listed = whole.tolist() if _numpy is not None else whole
        nodes_ok = lo < listed[0] and listed[N - 1] < hi and all(map(lt, listed, listed[1:N]))
        weights = listed[N:N + N]
    else:
        nodes = whole[:N]
        nodes_ok = bool(lo < nodes[0] and nodes[N - 1] < hi and (nodes[1:] > nodes[:-1]).all())
        weights = whole[N:N + N].tolist()
    if not nodes_ok:
        return False
    try:
        return abs(math.fsum(weights) - 1.0) <= WEIGHT_SUM_BOUND
    except (ValueError, OverflowError):  # inf - inf, or a sum beyond the double range
        return False


def refuse(caller, **parameters):
    """The ValueError for an unresolved rule, naming the parameters."""
    shown = ", ".join("%s=%r" % item for item in parameters.items())
    return ValueError("%s: %s (%s)" % (caller, UNRESOLVED_TEXT, shown))
