"""Refusing rules that double precision does not resolve.

A rule is resolved when its free nodes are strictly ascending inside the
open support (which also makes them finite and not NaN: every comparison
with a NaN is false) and its weights, fixed-node weights included, sum to 1
within WEIGHT_SUM_BOUND.  The library writes NaN into every output of a
call whose rule fails this; the package checks the same conditions itself
and raises ValueError with the header's message.

The check works on lists of floats: for the rule sizes where a call is
cheap, a few list operations cost less than one numpy reduction.
"""

import math
from operator import lt

from ._limits import UNRESOLVED_TEXT, WEIGHT_SUM_BOUND

__all__ = ["resolved", "refuse"]


def resolved(free_nodes, weights, lo, hi):
    """True when the free nodes (a list) are strictly ascending in (lo, hi)
    and the weights (a list, the whole rule's) sum to 1 within the bound.
    An empty rule (a count of 0) passes."""
    if free_nodes and not (lo < free_nodes[0] and free_nodes[-1] < hi and all(map(lt, free_nodes, free_nodes[1:]))):
        return False
    if not weights:  # the empty rule of a count of 0
        return True
    try:
        return abs(math.fsum(weights) - 1.0) <= WEIGHT_SUM_BOUND
    except (ValueError, OverflowError):  # inf - inf, or a sum beyond the double range
        return False


def refuse(caller, **parameters):
    """The ValueError for an unresolved rule, naming the parameters."""
    shown = ", ".join("%s=%r" % item for item in parameters.items())
    return ValueError("%s: %s (%s)" % (caller, UNRESOLVED_TEXT, shown))
