"""Argument checks that the library's interface cannot make: Python's types.

The by-value interface judges every count and exponent it is given and
returns a status, so the rules check only what a C double and size_t
cannot carry: a count is a whole number (an integer, or a float or 0-d
array holding one; not a bool), a parameter a real number or an array of
them (anything numpy turns into an array of numbers).  exponent() checks values too, for the two callers that have no
interface to ask: the raw solver (its by-reference entry has no guard) and
the laws, whose parameters have ranges of their own.
"""

import math
import numbers
import operator


try:
    import numpy as _numpy
except ImportError:
    _numpy = None

__all__ = ["count", "real", "exponent", "family", "parameter", "is_scalar"]


def count(n, caller, name="n"):
    """n as a Python int, taken as operator.index and numpy take a count.

    Accepted: an int or anything with __index__ (numpy integers, a 0-d
    integer array), and a real number that is a whole number (3.0,
    numpy.float64(3.0), a 0-d float array), as scipy.special takes it.
    Refused with ValueError: a real number that is not whole (2.5) or not
    finite; with TypeError: bool (jacobi(True) is a mistake, not a one-node
    rule), strings, None, arrays of more than one value.  The value is not
    checked here: a negative or too large count is refused with the
    library's status (_status.count_error).
    """
    if type(n) is int:
        return n
    if isinstance(n, bool) or (_numpy is not None and isinstance(n, (_numpy.bool_, _numpy.ndarray))
                               and _numpy.asarray(n).dtype.kind == "b"):
        raise TypeError("%s: %s must be an integer, not %s" % (caller, name, type(n).__name__))
    try:
        return operator.index(n)
    except TypeError:
        pass
    if _numpy is not None and isinstance(n, _numpy.ndarray):
        if n.ndim != 0 or n.dtype.kind != "f":
            raise TypeError("%s: %s must be one integer, not an array of %s of shape %s"
                            % (caller, name, n.dtype, n.shape))
        n = float(n)
    if isinstance(n, numbers.Real):
        try:
            value = float(n)
        except OverflowError:  # a Fraction beyond the double range, judged exactly
            value, finite = n, True
        else:
            finite = math.isfinite(value)
        if not (finite and value == math.floor(value)):
            raise ValueError("%s: %s must be a whole number, got %r" % (caller, name, n))
        return int(value)
    raise TypeError("%s: %s must be an integer, not %s" % (caller, name, type(n).__name__))


def is_scalar(v):
    """A single real value, as opposed to an array of them."""
    return isinstance(v, numbers.Real) or not (_numpy is not None and isinstance(v, (list, tuple, _numpy.ndarray)))


def real(v, caller, name):
    """v as a float; any real number (int, float, numpy floating), not bool."""
    if isinstance(v, bool) or not isinstance(v, numbers.Real):
        raise TypeError("%s: %s must be a real number, not %s" % (caller, name, type(v).__name__))
    try:
        return float(v)
    except OverflowError:  # an int or Fraction beyond the double range
        raise ValueError("%s: %s must be finite, got %r" % (caller, name, v)) from None


def parameter(v, caller, name):
    """v as a float, or as a float64 array when it is a list, tuple or array."""
    if type(v) is float:
        return v
    if is_scalar(v):
        return real(v, caller, name)
    array = _numpy.asarray(v)
    if array.dtype.kind not in "iuf":
        raise TypeError("%s: %s must hold real numbers, not %s" % (caller, name, array.dtype))
    return array.astype(_numpy.float64)


def first_bad(ok, values):
    """The first value (in C order) where the array ok is False."""
    index = int(_numpy.argmin(_numpy.broadcast_to(ok, values.shape)))
    return values.ravel()[index]


def exponent(v, caller, name, least=-1.0):
    """v (a float or array) finite and greater than least, as the library's guard needs."""
    value = parameter(v, caller, name)
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError("%s: %s must be finite, got %r" % (caller, name, value))
        if not value > least:
            raise ValueError("%s: %s must be greater than %r, got %r" % (caller, name, least, value))
        return value
    ok = _numpy.isfinite(value) & (value > least)
    if not ok.all():
        bad = float(first_bad(ok, value))
        exponent(bad, caller, name, least)  # raises the scalar message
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
