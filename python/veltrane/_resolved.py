"""Refusing rules that double precision does not resolve.

A rule is resolved when its nodes, fixed ones included, are finite and
strictly ascending inside the support (an end of the support that is not a
fixed node may carry a free node) and its weights, fixed-node weights
included, sum to 1 within WEIGHT_SUM_BOUND.  The library checks exactly
this for every rule it computes and writes NaN into every output of a call
whose rule fails it, so the package needs to look only for that NaN; it
raises ValueError with the header's message.
"""

from ._limits import UNRESOLVED_TEXT

__all__ = ["refuse"]


def refuse(caller, **parameters):
    """The ValueError for an unresolved rule, naming the parameters."""
    shown = ", ".join("%s=%r" % item for item in parameters.items())
    return ValueError("%s: %s (%s)" % (caller, UNRESOLVED_TEXT, shown))
