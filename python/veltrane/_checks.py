"""Argument checks, made before the library is called.

The library's only reaction to a bad exponent is to print a line and end
the whole process, so every value that would reach its guard is refused
here with a ValueError or TypeError instead.  The checks are made on the
doubles that will actually be passed, in double arithmetic, because that is
what the library's guard sees.
"""

import math
import numbers
import operator

__all__ = ["MAX_COUNT", "count", "real", "exponent", "hermite_exponent", "family"]

# The largest count accepted.  The solver's cost grows as n squared (about
# 0.7 s for 3000 Jacobi nodes), so this only refuses requests that could
# never be meant: it keeps the arrays to a few megabytes and the count far
# inside the library's int32 range.
MAX_COUNT = 10**6


def count(n, caller):
    """n as a Python int in [0, MAX_COUNT].

    bool is refused although it is an int: jacobi(True) is a mistake, not a
    one-node rule.  numpy integers are accepted (they register as Integral);
    floats are refused even when integral, as the library would truncate.
    """
    if isinstance(n, bool) or not isinstance(n, numbers.Integral):
        raise TypeError("%s: n must be an integer, not %s" % (caller, type(n).__name__))
    value = operator.index(n)
    if value < 0:
        raise ValueError("%s: n must be 0 or more, got %d" % (caller, value))
    if value > MAX_COUNT:
        raise ValueError("%s: n must be at most %d, got %d" % (caller, MAX_COUNT, value))
    return value


def real(v, caller, name):
    """v as a float; any real number (int, float, numpy floating), not bool."""
    if isinstance(v, bool) or not isinstance(v, numbers.Real):
        raise TypeError("%s: %s must be a real number, not %s" % (caller, name, type(v).__name__))
    try:
        return float(v)
    except OverflowError:  # an int or Fraction beyond the double range
        raise ValueError("%s: %s must be finite, got %r" % (caller, name, v)) from None


def exponent(v, caller, name):
    """v as a float that is finite and greater than -1."""
    value = real(v, caller, name)
    if not math.isfinite(value):
        raise ValueError("%s: %s must be finite, got %r" % (caller, name, value))
    if not value > -1.0:
        raise ValueError("%s: %s must be greater than -1, got %r" % (caller, name, value))
    return value


def hermite_exponent(v, caller):
    """alpha for the Hermite rule: an exponent whose (alpha - 1)/2 > -1 too.

    The Hermite rule is a Laguerre rule in s = t*t with exponent
    (alpha - 1)/2, which the library guards again.  For alpha = -1 + 2**-53,
    the least double above -1, alpha - 1 rounds to exactly -2, so that second
    exponent is -1 and would stop the process; every larger alpha is safe.
    """
    value = exponent(v, caller, "alpha")
    if not (value - 1.0) / 2.0 > -1.0:
        raise ValueError(
            "%s: alpha must be greater than -1 + 2**-53, got %r: (alpha - 1)/2 rounds to -1" % (caller, value)
        )
    return value


def family(f, caller):
    """The solver mode as the flag double: 0.0 Jacobi, 1.0 Laguerre.

    Accepted: the strings "jacobi" and "laguerre" (any case), or an integer,
    0 for the Jacobi mode and any other value for the Laguerre mode, as the
    library reads its flag.  A nonzero integer is passed as 1.0, so that no
    value is lost to the library's int32 truncation of the flag.
    """
    if isinstance(f, str):
        key = f.lower()
        if key == "jacobi":
            return 0.0
        if key == "laguerre":
            return 1.0
        raise ValueError('%s: family must be "jacobi" or "laguerre", got %r' % (caller, f))
    if isinstance(f, bool) or not isinstance(f, numbers.Integral):
        raise TypeError("%s: family must be an integer or a string, not %s" % (caller, type(f).__name__))
    return 0.0 if operator.index(f) == 0 else 1.0
