"""The library's statuses as Python exceptions.

Every rule function of the by-value interface returns a status; the
package raises for anything but success, with the library's own words for
it (veltrane_strerror), the function as the user called it and the
arguments as they reached the library.  Every status is a ValueError: the
arguments had the right types (those are checked in Python, as TypeError)
and the values were refused.  Which argument was refused the library's
refusal record says (veltrane_rule_check, asked only once a call has
failed); the message names it as the package's function does, and where it
was the exponent derived from the argument that the library refused, that
exponent as the family table writes it.
"""

import ctypes

from . import _families
from . import _loader

__all__ = ["OK", "EBADCOUNT", "EBADEXPONENT", "EUNRESOLVED", "ETOOMANY", "ENULL", "EBADFAMILY", "text", "error",
           "count_error", "pinned_count_error", "refusal_words", "shown_count", "EBADMETHOD"]

# The statuses of veltrane_rules.h.
OK = 0
EBADCOUNT = 1
EBADEXPONENT = 2
EUNRESOLVED = 3
ETOOMANY = 4
ENULL = 5
EBADFAMILY = 6
EBADMETHOD = 43

_texts = {}


def text(status):
    """The library's words for a status."""
    words = _texts.get(status)
    if words is None:
        words = _texts.setdefault(status, _loader.library().strerror(status).decode("ascii"))
    return words


def refusal_words(exception):
    """What a ValueError of error() says without the caller and the
    arguments ("n: count is above ..."), so that a function built on the
    package's rules (the SciPy drop-ins) can say it under its own name and
    with its own arguments; None for any other exception."""
    return getattr(exception, "_veltrane_words", None)


def shown_count(n):
    """n for a message: a whole number as it is, unless it has more digits
    than a double holds (a count given as 1e300), which is shown as that
    double."""
    return repr(float(n)) if abs(n) >= 2**63 else repr(n)


def error(status, caller, n, names, values, index=None, family=None):
    """The ValueError for a status other than OK from caller's request;
    family is the family table's row (_families) where the request was one
    of a rule family."""
    shown = ["n=" + shown_count(n)] + ["%s=%r" % item for item in zip(names, values)]
    if index is not None:
        shown.append("index=%r" % (index,))
    words = text(status)
    if status == EBADEXPONENT and family is not None:
        _, refusal = _families.refusal(family, n, values)
        k = refusal.argument - 1  # argument 0 is the count
        if 0 <= k < len(names):
            words = "%s: %s" % (names[k], words)
            if refusal.derived:
                words += " (%s rounds to %.17g)" % (family.derived[k].decode("ascii"), refusal.derived_value)
    elif status in (EBADCOUNT, ETOOMANY):
        words = "n: " + words
    refused = ValueError("%s: %s (%s)" % (caller, words, ", ".join(shown)))
    refused._veltrane_words = words  # a plain ValueError, as the user expects; the words for refusal_words
    return refused


def count_error(n, caller, names=(), values=()):
    """The ValueError for a count outside 0 ... MAX_LARGE_COUNT, with the status
    that the library gives for it (negative: a bad count; larger: too many)."""
    clipped = float(max(-1, min(n, 2**60)))
    status = _loader.library().count_from_double(clipped, ctypes.byref(ctypes.c_size_t()))
    return error(status, caller, n, names, values)


def pinned_count_error(n, caller, names=(), values=()):
    """The ValueError for a count outside 0 ... MAX_COUNT of the pinned
    solver alone (the raw solver): too many above it, a bad count below 0."""
    if n > 0:
        return error(ETOOMANY, caller, n, names, values)
    return count_error(n, caller, names, values)
