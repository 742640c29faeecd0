"""The limits the hosts share, read from the library's header veltrane.h.

VELTRANE_WEIGHT_SUM_BOUND, VELTRANE_UNRESOLVED_TEXT, VELTRANE_MAX_COUNT (the
pinned solver's largest count), VELTRANE_MAX_LARGE_COUNT (the rules' largest
count) and VELTRANE_FAST_FROM (the automatic method's crossover) are defined
once, in the header; this module parses them out of it when the
package is imported, so that a change there reaches the package without an
edit here.  The header is the repository's include/veltrane.h when the
package sits in its source tree, and otherwise the copy that the build
placed in the package folder (pip install, cmake --install).
"""

import os
import re

__all__ = ["WEIGHT_SUM_BOUND", "UNRESOLVED_TEXT", "MAX_COUNT", "MAX_LARGE_COUNT", "FAST_FROM", "HEADER"]

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
_SOURCE_HEADER = os.path.join(os.path.dirname(os.path.dirname(_PACKAGE_DIR)), "include", "veltrane.h")
_PACKAGE_HEADER = os.path.join(_PACKAGE_DIR, "veltrane.h")

# One #define per limit: a number, or a single string literal without escapes.
_DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+(VELTRANE_[A-Z_]+)[ \t]+("[^"\\\n]*"|[-+0-9.eE]+)[ \t]*$', re.M)


def _header():
    for path in (_SOURCE_HEADER, _PACKAGE_HEADER):
        if os.path.isfile(path):
            return path
    raise ImportError("veltrane: the library header veltrane.h is in neither %s nor %s; "
                      "reinstall the package (pip install ./python from the repository)" % (_SOURCE_HEADER, _PACKAGE_HEADER))


def parse(text):
    """The three limits from the text of veltrane.h: (bound, message text, largest count)."""
    return parse_all(text)[:3]


def parse_all(text):
    """The limits from the text of veltrane.h: (bound, message text, the
    pinned solver's largest count, the rules' largest count, the crossover)."""
    found = dict(_DEFINE.findall(text))
    try:
        bound = float(found["VELTRANE_WEIGHT_SUM_BOUND"])
        message = found["VELTRANE_UNRESOLVED_TEXT"][1:-1]
        count = int(found["VELTRANE_MAX_COUNT"])
        large = int(found["VELTRANE_MAX_LARGE_COUNT"])
        crossover = int(found["VELTRANE_FAST_FROM"])
    except (KeyError, ValueError) as error:
        raise ImportError("veltrane: veltrane.h does not define the host limits as expected (%s)" % error) from None
    return bound, message, count, large, crossover


HEADER = _header()
with open(HEADER, encoding="utf-8") as _file:
    WEIGHT_SUM_BOUND, UNRESOLVED_TEXT, MAX_COUNT, MAX_LARGE_COUNT, FAST_FROM = parse_all(_file.read())
