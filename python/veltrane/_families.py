"""The library's family table, as the package reads it.

Every rule family is a row of the table in libveltrane (veltrane_family):
its name, its parameters and the exponents derived from them, and the
number of fixed nodes its rules carry beside the n requested ones.  The
package takes a family's number and length from there, and asks
veltrane_rule_check which argument a refused request was about, so that
neither is written down a second time here.
"""

import ctypes

from . import _loader

__all__ = ["FamilyInfo", "Refusal", "find", "entry", "refusal"]

_MAX_PARAMETERS = 2  # VELTRANE_MAX_PARAMETERS


class FamilyInfo(ctypes.Structure):
    """veltrane_family_info."""
    _fields_ = [("family", ctypes.c_int), ("name", ctypes.c_char_p), ("parameter_count", ctypes.c_size_t),
                ("parameter_names", ctypes.c_char_p * _MAX_PARAMETERS), ("derived", ctypes.c_char_p * _MAX_PARAMETERS),
                ("fixed_nodes", ctypes.c_size_t), ("fixed_lower", ctypes.c_int), ("fixed_upper", ctypes.c_int),
                ("lower", ctypes.c_double), ("upper", ctypes.c_double)]


class Refusal(ctypes.Structure):
    """veltrane_refusal: the refused argument's position in the family's
    by-value function (0 the count, k the k-th parameter), whether it was
    the exponent derived from it, and the values."""
    _fields_ = [("argument", ctypes.c_int), ("derived", ctypes.c_int), ("value", ctypes.c_double),
                ("derived_value", ctypes.c_double)]


_rows = {}  # name -> FamilyInfo


def find(name):
    """The table's row of the family of that name (a KeyError if none)."""
    row = _rows.get(name)
    if row is None:
        lib = _loader.library()
        family = 0
        while True:
            info = lib.family(family)
            if not info:
                break
            _rows[info.contents.name.decode("ascii")] = info.contents
            family += 1
        row = _rows[name]
    return row


def entry(info):
    """The call of the family's rule, (n, parameter..., x, w) -> status: the
    family's own by-value function (veltrane_<name>), typed, where the
    library has one, which is the cheapest call ctypes makes; otherwise
    veltrane_rule with the parameters in an array."""
    lib = _loader.library()
    count = info.parameter_count
    function = getattr(lib.handle, "veltrane_" + info.name.decode("ascii"), None)
    if function is not None:
        function.argtypes = (ctypes.c_size_t,) + (ctypes.c_double,) * count + (ctypes.c_void_p, ctypes.c_void_p)
        function.restype = ctypes.c_int
        return function
    rule, family, array = lib.rule, info.family, ctypes.c_double * count

    def call(n, *arguments):
        return rule(family, n, array(*arguments[:count]), arguments[count], arguments[count + 1], None)
    return call


def refusal(info, n, values):
    """(status, Refusal) of the library's checks on the family's count and
    parameters, computing nothing."""
    parameters = (ctypes.c_double * _MAX_PARAMETERS)(*values)
    record = Refusal()
    status = _loader.library().rule_check(info.family, n, parameters, ctypes.byref(record))
    return status, record
