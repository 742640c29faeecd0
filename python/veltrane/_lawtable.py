"""The library's law table and the rules of its laws, as the package reads them.

Every named law is a row of the table in libveltrane (veltrane_law_table): its
scipy.stats name, its parameters' names in scipy.stats' order (shape
parameters, then loc and scale), their defaults, their ranges in words and,
for a law whose moments run out, the limit on n.  The package takes all of
that from the row, so that a law's parameters are written down once, in the
library; what it adds is Python's types, numpy's broadcasting (one library
call per element, each the call a scalar request makes) and the messages.

A rule is one call of veltrane_law_rule with the caller's storage: the
nodes and weights, and the scratch block of veltrane_law_workspace_size(n)
bytes that the discretization of a law without closed-form coefficients
works in.
"""

import ctypes
import math
from typing import Any, NamedTuple

from . import _checks
from . import _loader
from . import _modules
from ._rule import Rule

numpy = _modules.numpy_for(__name__)

__all__ = ["law_rule", "law_recurrence", "row", "message", "Recurrence"]

_MAX_PARAMETERS = 6  # VELTRANE_LAW_MAX_PARAMETERS
_SIZE = ctypes.c_size_t
_ADDRESS = ctypes.c_void_p

# Statuses of veltrane_laws.h.
ENOMOMENT = 36
EDISCRETIZATION = 37
EDENSITY = 38
EOVERFLOW = 39


class LawInfo(ctypes.Structure):
    """veltrane_law_info."""
    _fields_ = [("law", ctypes.c_int), ("name", ctypes.c_char_p), ("parameter_count", _SIZE),
                ("parameter_names", ctypes.c_char_p * _MAX_PARAMETERS),
                ("defaults", ctypes.c_double * _MAX_PARAMETERS), ("conditions", ctypes.c_char_p),
                ("moment_limit", ctypes.c_char_p), ("closed_form", ctypes.c_int),
                ("lower", ctypes.c_double), ("upper", ctypes.c_double)]


class LawReport(ctypes.Structure):
    """veltrane_law_report: the refused parameter (-2 the count, -1 none)
    and the discretization's work."""
    _fields_ = [("parameter", ctypes.c_int), ("value", ctypes.c_double), ("levels", ctypes.c_int),
                ("points", _SIZE), ("agreement", ctypes.c_double), ("max_count", _SIZE)]


class Recurrence(NamedTuple):
    """The monic recurrence p_{k+1}(x) = (x - alpha[k]) p_k(x) - beta[k] p_{k-1}(x),
    beta[0] = 1, each coefficient alpha[k] + alpha_lo[k] in double-double."""

    alpha: Any
    beta: Any
    alpha_lo: Any
    beta_lo: Any


class _Bound:
    """The law functions of the loaded library, typed once."""

    def __init__(self):
        handle = _loader.library().handle
        self.law = handle.veltrane_law_table
        self.law.argtypes = (ctypes.c_int,)
        self.law.restype = ctypes.POINTER(LawInfo)
        self.workspace_size = handle.veltrane_law_workspace_size
        self.workspace_size.argtypes = (_SIZE,)
        self.workspace_size.restype = _SIZE
        self.rule = handle.veltrane_law_rule
        self.rule.argtypes = (ctypes.c_int, _SIZE, _ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS, _SIZE,
                              ctypes.POINTER(LawReport))
        self.rule.restype = ctypes.c_int
        self.max_count = handle.veltrane_law_max_count
        self.max_count.argtypes = (ctypes.c_int, _ADDRESS, ctypes.POINTER(_SIZE))
        self.max_count.restype = ctypes.c_int
        self.coefficients = handle.veltrane_law_coefficients
        self.coefficients.argtypes = (ctypes.c_int, _SIZE) + (_ADDRESS,) * 6 + (_SIZE, ctypes.POINTER(LawReport))
        self.coefficients.restype = ctypes.c_int
        self.density_rule = handle.veltrane_density_rule
        self.density_rule.restype = ctypes.c_int


_bound = None
_rows = {}  # name -> LawInfo


def bound():
    global _bound
    if _bound is None:
        _bound = _Bound()
    return _bound


def row(name):
    """The law table's row of the law of that scipy.stats name (KeyError if none)."""
    info = _rows.get(name)
    if info is None:
        lib = bound()
        law = 1  # the laws are numbered from 1
        while True:
            found = lib.law(law)
            if not found:
                break
            _rows[found.contents.name.decode("ascii")] = found.contents
            law += 1
        info = _rows[name]
    return info


def names(info):
    return [info.parameter_names[k].decode("ascii") for k in range(info.parameter_count)]


def work(size):
    """Scratch of size bytes, aligned for double: (the block, its address)."""
    block = (ctypes.c_double * max(1, (size + 7) // 8))()
    return block, ctypes.addressof(block)


def message(status, caller, n, shown, report, info=None):
    """The words of a refused law call: the parameter the report names (or
    n), the library's words, and what the row says of the range."""
    from . import _status
    words = _status.text(status)
    if status == ENOMOMENT and info is not None:
        limit = info.moment_limit.decode("ascii") if info.moment_limit else ""
        return "%s: n = %d: %s (%s: the largest n here is %d)" % (caller, n, words, limit, report.max_count)
    if status == EDISCRETIZATION:
        return "%s: %s (the last two levels agreed to %.3g units of 2**-53, %d points)" % (
            caller, words, report.agreement, report.points)
    if report.parameter >= 0 and info is not None and report.parameter < info.parameter_count:
        name = info.parameter_names[report.parameter].decode("ascii")
        conditions = info.conditions.decode("ascii") if info.conditions else ""
        return "%s: %s = %r: %s%s" % (caller, name, report.value, words, " (%s)" % conditions if conditions else "")
    if report.parameter == -2:
        return "%s: n = %d: %s" % (caller, n, words)
    return "%s: %s (%s)" % (caller, words, shown)


def _one(info, n, values, caller, at=None):
    lib = bound()
    parameters = (ctypes.c_double * _MAX_PARAMETERS)(*values)
    size = lib.workspace_size(n)
    block, address = work(size)
    x, w = numpy.empty(n), numpy.empty(n)
    report = LawReport()
    status = lib.rule(info.law, n, ctypes.addressof(parameters), x.ctypes.data if n else None,
                      w.ctypes.data if n else None, address, size, ctypes.byref(report))
    if status:
        shown = ", ".join("%s=%r" % item for item in zip(names(info), values))
        if at is not None:
            shown += ", index=%r" % (at,)
        text = message(status, caller, n, shown, report, info)
        if at is not None and "index=" not in text:
            text += " (index=%r)" % (at,)
        raise ValueError(text)
    return x, w


def law_rule(name, n, values):
    """The n-node rule of the law of that name with these parameter values
    (in the row's order; floats or arrays, which broadcast)."""
    caller = name
    info = row(name)
    n = _checks.count(n, caller)
    from ._limits import MAX_COUNT
    if not 0 <= n <= MAX_COUNT:
        from . import _status
        raise _status.count_error(n, caller, names(info), values)
    values = [_checks.parameter(v, caller, k) for v, k in zip(values, names(info))]
    if all(type(v) is float for v in values):
        return Rule(*_one(info, n, values, caller))
    arrays = numpy.broadcast_arrays(*[numpy.asarray(v, dtype=numpy.float64) for v in values])
    shape = arrays[0].shape
    nodes, weights = numpy.empty(shape + (n,)), numpy.empty(shape + (n,))
    flat_x, flat_w = nodes.reshape(-1, n), weights.reshape(-1, n)
    for k, element in enumerate(zip(*[a.ravel().tolist() for a in arrays])):
        at = tuple(int(j) for j in numpy.unravel_index(k, shape))
        flat_x[k], flat_w[k] = _one(info, n, list(element), caller, at)
    return Rule(nodes, weights)


def law_recurrence(name, n, values):
    """The first n recurrence coefficients of the law of that name with
    these scalar parameter values (in the row's order), as a Recurrence."""
    caller = "recurrence"
    info = row(name)
    n = _checks.count(n, caller)
    from ._limits import MAX_COUNT
    if not 0 <= n <= MAX_COUNT:
        from . import _status
        raise _status.count_error(n, caller, names(info), values)
    values = [_checks.real(v, caller, k) for v, k in zip(values, names(info))]
    lib = bound()
    parameters = (ctypes.c_double * _MAX_PARAMETERS)(*values)
    size = lib.workspace_size(n)
    block, address = work(size)
    out = [numpy.empty(n) for _ in range(4)]
    report = LawReport()
    status = lib.coefficients(info.law, n, ctypes.addressof(parameters),
                              *[a.ctypes.data if n else None for a in out], address, size, ctypes.byref(report))
    if status:
        shown = ", ".join("%s=%r" % item for item in zip(names(info), values))
        raise ValueError(message(status, "%s(%s)" % (caller, name), n, shown, report, info))
    return Recurrence(*out)


def max_count(name, values):
    """The largest n of a rule of the law with these scalar parameters."""
    info = row(name)
    parameters = (ctypes.c_double * _MAX_PARAMETERS)(*[float(v) for v in values])
    out = _SIZE()
    status = bound().max_count(info.law, ctypes.addressof(parameters), ctypes.byref(out))
    if status:
        from . import _status
        raise ValueError("%s: %s" % (name, _status.text(status)))
    return out.value
