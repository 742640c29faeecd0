"""The library's statuses as Python exceptions.

Every rule function of the by-value interface returns a status; the
package raises for anything but success, with the library's own words for
it (veltrane_strerror), the function as the user called it and the
arguments as they reached the library.  Every status is a ValueError: the
arguments had the right types (those are checked in Python, as TypeError)
and the values were refused.  Which exponent was refused the status does
not say; the message names the first one outside the range the library
admits, worked out here only once a call has failed.
"""

import ctypes

from . import _loader

__all__ = ["OK", "EBADCOUNT", "EBADEXPONENT", "EUNRESOLVED", "ETOOMANY", "text", "error", "count_error"]

# The statuses of veltrane_rules.h.
OK = 0
EBADCOUNT = 1
EBADEXPONENT = 2
EUNRESOLVED = 3
ETOOMANY = 4

_texts = {}


def text(status):
    """The library's words for a status."""
    words = _texts.get(status)
    if words is None:
        words = _texts.setdefault(status, _loader.library().strerror(status).decode("ascii"))
    return words


def _admissible(v, hermite):
    # The status says only that some exponent is refused; put to the
    # library alone, in a rule of no node (which computes and writes
    # nothing), each exponent shows whether it was this one. The Hermite
    # rule also refuses an alpha whose (alpha - 1)/2 rounds to -1.
    lib = _loader.library()
    rule = lib.hermite if hermite else lib.laguerre
    return rule(0, v, None, None) == OK


def error(status, caller, n, names, values, index=None):
    """The ValueError for a status other than OK from caller's request."""
    shown = ["n=%r" % n] + ["%s=%r" % item for item in zip(names, values)]
    if index is not None:
        shown.append("index=%r" % (index,))
    words = text(status)
    if status == EBADEXPONENT:
        bad = [name for name, v in zip(names, values) if not _admissible(v, caller == "hermite")]
        if bad:
            words = "%s: %s" % (bad[0], words)
            if caller == "hermite" and _admissible(values[0], False):
                words += " ((alpha - 1)/2 rounds to -1)"
    elif status in (EBADCOUNT, ETOOMANY):
        words = "n: " + words
    return ValueError("%s: %s (%s)" % (caller, words, ", ".join(shown)))


def count_error(n, caller, names=(), values=()):
    """The ValueError for a count outside 0 ... MAX_COUNT, with the status
    that the library gives for it (negative: a bad count; larger: too many)."""
    clipped = float(max(-1, min(n, 2**60)))
    status = _loader.library().count_from_double(clipped, ctypes.byref(ctypes.c_size_t()))
    return error(status, caller, n, names, values)
